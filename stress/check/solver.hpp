// The solvers a check runs, by role: the program, the name its score file
// gets, and where it leaves its list.
#pragma once

#include <string>
#include <utility>

namespace quibbet::stress {

// How a solver is run: its program (an absolute path), the name its score
// file gets, and where its list is: a file it writes there, or (empty)
// its standard output.
struct solver {
    std::string program;
    std::string input;
    std::string output;
    std::string role;  // "fast solver", "brute-force solver", "reference"
};
// 7.in, 7.out; 1.in, standard output; a fast solver as the reference.
inline solver fast_solver(std::string program) { return {std::move(program), "7.in", "7.out", "fast solver"}; }
inline solver brute_solver(std::string program) { return {std::move(program), "1.in", "", "brute-force solver"}; }
inline solver reference_solver(std::string program) { return {std::move(program), "7.in", "7.out", "reference"}; }

}  // namespace quibbet::stress
