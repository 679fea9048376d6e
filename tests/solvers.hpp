// Runs both solvers' counting on score file text, in process.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "brute/solver.hpp"
#include "fast/solver.hpp"
#include "helpers.hpp"

namespace quibbet::testing {

struct outcome {
    std::string error;  // empty on success
    std::string list;   // the count list on success
};

inline outcome run_fast(const std::string& text) {
    std::FILE* in = stream_of(text);
    outcome o{fast::count(in), {}};
    std::fclose(in);
    if (o.error.empty()) {
        std::FILE* out = std::tmpfile();
        fast::put(out);
        o.list = contents(out);
        std::fclose(out);
    }
    return o;
}

inline outcome run_brute(const std::string& text) {
    static const auto tb = std::make_unique<brute::tables>();
    std::istringstream in(text);
    int n = 0;
    outcome o{brute::count(in, *tb, n), {}};
    if (o.error.empty()) {
        std::FILE* out = std::tmpfile();
        brute::put(*tb, n, out);
        o.list = contents(out);
        std::fclose(out);
    }
    return o;
}

}  // namespace quibbet::testing
