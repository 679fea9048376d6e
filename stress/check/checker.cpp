#include "stress/check/checker.hpp"

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "stress/errors.hpp"
#include "stress/system/find_program.hpp"

namespace quibbet::stress {

checker::checker(solver fast, solver reference, const folder& home, double timeout, double slow, long long memory,
                 long long bytes)
    : fast_(std::move(fast)),
      reference_(std::move(reference)),
      timeout_(timeout),
      slow_(slow),
      memory_(memory),
      bytes_(bytes),
      runner_(home, bytes),
      home_(runner_.home()) {}

run_result checker::start(const std::string& program, const std::string& role, const folder& here,
                          const run_limits& limits) {
    try {
        return runner_.run(program, here, limits);
    } catch (const user_error& e) {
        throw user_error("cannot run the " + role + " '" + program + "': " + e.what() + exec_hint(program, e.err),
                         e.err);
    }
}

outcome checker::run(const solver& s, const score_file& f, bool varied, bool on_stdin) {
    const std::string text = f.text();
    const long long bound = list_bound(f.n);
    run_limits limits;
    limits.cpu = &s == &fast_ ? timeout_ * margin_ : timeout_;
    limits.wall = wall_bound(timeout_);
    limits.varied = varied;
    if (on_stdin) limits.stdin_file = s.input;
    limits.memory = &s == &fast_ ? static_cast<long long>(static_cast<double>(memory_) * memory_margin_) : memory_;
    limits.largest_file = largest_file(text);
    if (s.output.empty()) limits.shown = static_cast<std::size_t>(bound) + 1;
    // A run that runs out of room here fails for want of it, not for a
    // fault of its own: room for all it may write, or no run.
    if (const long long room = home_.room();
        room >= 0 && room < limits.largest_file + 2 * static_cast<long long>(text.size()))
        throw_trouble(home_.path() + ": " + std::to_string(room) + " bytes free, where a run may write up to " +
                          std::to_string(limits.largest_file),
                      ENOSPC);
    const std::string name = std::to_string(++runs_);
    outcome o;
    {
        const folder here = home_.make(name);
        here.write(s.input, text);
        o.run = start(s.program, s.role, here, limits);
        if (!s.output.empty()) {
            // Read past its bound, up to a few lines: what a list too long
            // begins with is shown, and compared run by run.
            o.list = here.read(s.output, std::max(static_cast<std::size_t>(bound), std::size_t{4096}));
        }
    }
    // Everything goes, whatever the solver left there (or beside it).
    home_.clear();
    classify(o, s, limits, bound, bytes_);
    return o;
}

run_result checker::run_printing(const std::string& program, const std::vector<std::string>& args, long long most) {
    run_limits limits;
    limits.cpu = timeout_;
    limits.wall = wall_bound(timeout_);
    limits.memory = memory_;
    limits.largest_file = most + 1;
    limits.shown = static_cast<std::size_t>(most) + 1;
    limits.args = args;
    run_result r;
    {
        const folder here = home_.make(std::to_string(++runs_));
        r = start(program, "generator", here, limits);
    }
    home_.clear();
    return r;
}

verdict checker::check(const score_file& f) {
    // The reference first: a file it cannot take is no test of the other.
    const outcome b = run(reference_, f);
    if (b.what != verdict::kind::none) return compare(b, reference_, outcome{}, fast_, timeout_, slow_, margin_);
    return compare(b, reference_, run(fast_, f), fast_, timeout_, slow_, margin_);
}

}  // namespace quibbet::stress
