#include "stress/check/verdict.hpp"

#include <algorithm>
#include <cstdio>

namespace quibbet::stress {

namespace {

std::string seconds_text(double s) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", s);
    return t;
}

std::string where_name(int code, const char* output) {
    switch (code) {
        case in_output_file: return output;
        case in_standard_output: return "standard output";
        case in_standard_error: return "standard error";
        case in_its_folder: return "its folder, all its files together";
        default: return "a file";
    }
}

// A run that ends as its solver does: what one that left a process
// running had to do, which that process may have been about to.
constexpr const char* still_running = ": a process it started was still running as it exited";

// What a solver left under its output's name, where that is no file.
const char* kind_name(int code) {
    return code == at_link ? "a link" : code == at_folder ? "a folder" : "not a regular file";
}

}  // namespace

std::string mib(long long bytes) {
    char t[32];
    std::snprintf(t, sizeof t, "%.0f MiB", static_cast<double>(bytes) / (1 << 20));
    return t;
}

std::string took(double s) {
    char t[32];
    if (s >= 1)
        std::snprintf(t, sizeof t, "%.2f s", s);
    else
        std::snprintf(t, sizeof t, "%.*f ms", s < 0.01 ? 1 : 0, s * 1000);
    return t;
}

long long list_bound(int n) { return 12LL * n + 2; }

// A score of 11 characters at most, and a gap of 3 (runs of spaces) or a
// line end with a blank line after it; the header as long.
long long verdict::most_input(long long scores) { return 16 * (scores + 3) + 64; }

// Room for what one file may grow to, the score file twice over (its own
// and the list it gives), and a little.
long long verdict::folder_room(long long input) { return largest_file_of(input) + 2 * input + (1 << 20); }

double wall_bound(double timeout) { return std::max(5 * timeout, 2.0); }

namespace {

std::string waited_text(double cpu, double wall) {
    char t[96];
    std::snprintf(t, sizeof t, "used %.2f s of processor time in %.1f s: it waits for something", cpu, wall);
    return t;
}

}  // namespace

// No file a run writes may grow past this: room to copy its input a few
// times over, but not to fill the disk or the memory.
long long largest_file_of(long long input) { return std::max(1LL << 20, 4 * input); }
long long largest_file(const std::string& input) { return largest_file_of(static_cast<long long>(input.size())); }

std::string reference_name(const solver& reference) {
    if (reference.output.empty()) return "the " + reference.role;
    return "the " + reference.role + " of --large, '" + reference.program + "',";
}

std::string describe(const outcome& o, const solver& s, double timeout) {
    const std::string list = s.output.empty() ? "a list" : s.output;
    switch (o.what) {
        case verdict::kind::none: return "gives its list";
        case verdict::kind::status: return "exits with status " + std::to_string(o.code);
        case verdict::kind::signal: return "is ended by " + signal_name(o.code);
        case verdict::kind::no_output:
            return "exits 0 but writes no " + list + (o.run.left_running ? still_running : "");
        case verdict::kind::timeout: return "runs past the " + seconds_text(timeout) + " s timeout of processor time";
        case verdict::kind::waits: return waited_text(o.run.cpu_seconds, o.run.seconds);
        case verdict::kind::memory:
            return "uses more than " + mib(o.bound) + " of memory (" + mib(o.run.peak_memory) + " resident)";
        case verdict::kind::processes: return "has more than " + std::to_string(o.bound) + " processes at once";
        case verdict::kind::bad_output: return "leaves a " + list + " that is " + kind_name(o.code);
        case verdict::kind::too_much:
            return "writes more than " + std::to_string(o.bound) + " bytes to " +
                   where_name(o.code, s.output.empty() ? "standard output" : s.output.c_str());
        default: return "fails";
    }
}

std::string describe(const verdict& v, double timeout) {
    switch (v.what) {
        case verdict::kind::none: return "no finding";
        case verdict::kind::differ: return "the count lists differ";
        case verdict::kind::status: return "the fast solver exits with status " + std::to_string(v.code);
        case verdict::kind::signal: return "the fast solver is ended by " + signal_name(v.code);
        case verdict::kind::no_output:
            return std::string("the fast solver exits 0 but writes no 7.out") + (v.left_running ? still_running : "");
        case verdict::kind::timeout:
            return "the fast solver runs past the " + seconds_text(timeout) + " s timeout of processor time";
        case verdict::kind::waits: return "the fast solver " + waited_text(v.fast_seconds, v.fast_wall);
        case verdict::kind::memory:
            return "the fast solver uses more than " + mib(v.bound) + " of memory (" + mib(v.fast_memory) +
                   " resident)";
        case verdict::kind::processes:
            return "the fast solver has more than " + std::to_string(v.bound) + " processes at once";
        case verdict::kind::bad_output: return std::string("the fast solver's 7.out is ") + kind_name(v.code);
        case verdict::kind::too_much:
            return "the fast solver writes more than " + std::to_string(v.bound) + " bytes to " +
                   where_name(v.code, "7.out");
        case verdict::kind::slow:
            return "the fast solver is slow: " + took(v.fast_seconds) + " where the reference takes " +
                   took(v.reference_seconds);
        case verdict::kind::reference: return v.brute_problem;
    }
    return {};
}

void classify(outcome& o, const solver& s, const run_limits& limits, long long bound, long long folder_bytes) {
    if (s.output.empty()) {
        o.list.size = o.run.out_size;
        if (o.run.out_size > bound) {
            o.list.what = found_file::kind::too_big;
        } else {
            o.list.what = found_file::kind::regular;
            o.list.text = o.run.out;
        }
    } else if (o.list.what == found_file::kind::regular && o.list.size > bound) {
        o.list.what = found_file::kind::too_big;
    }
    // What that is: a run that wrote too much first (whatever it did then),
    // then how it ended, then what its list is.
    const run_result& r = o.run;
    const long long largest = limits.largest_file;
    if (r.folder_full) {
        o.what = verdict::kind::too_much;
        o.code = in_its_folder;
        o.bound = folder_bytes;
    } else if (r.too_large || r.out_size > largest || r.err_size > largest || o.list.size > largest) {
        o.what = verdict::kind::too_much;
        o.bound = largest;
        o.code = r.err_size > largest    ? in_standard_error
                 : r.out_size > largest  ? in_standard_output
                 : o.list.size > largest ? in_output_file
                                         : in_a_file;
        if (o.code == in_standard_output && s.output.empty()) o.code = in_output_file;
    } else if (limits.memory > 0 && (r.how == run_result::end::over_memory || r.peak_memory > limits.memory)) {
        o.what = verdict::kind::memory;
        o.bound = limits.memory;
    } else if (r.how == run_result::end::too_many) {
        o.what = verdict::kind::processes;
        o.bound = limits.processes;
    } else if (r.how == run_result::end::timed_out) {
        o.what = verdict::kind::timeout;
    } else if (r.how == run_result::end::waited) {
        o.what = verdict::kind::waits;
    } else if (r.how == run_result::end::signalled) {
        o.what = verdict::kind::signal;
        o.code = r.code;
    } else if (r.code != 0) {
        o.what = verdict::kind::status;
        o.code = r.code;
    } else {
        switch (o.list.what) {
            case found_file::kind::missing: o.what = verdict::kind::no_output; break;
            case found_file::kind::link: o.what = verdict::kind::bad_output, o.code = at_link; break;
            case found_file::kind::folder: o.what = verdict::kind::bad_output, o.code = at_folder; break;
            case found_file::kind::other: o.what = verdict::kind::bad_output, o.code = at_other; break;
            case found_file::kind::too_big:
                o.what = verdict::kind::too_much;
                o.code = in_output_file;
                o.bound = bound;
                break;
            case found_file::kind::regular: break;
        }
    }
}

verdict compare(const outcome& b, const solver& reference, const outcome& o, const solver& fast, double timeout,
                double slow, double margin) {
    verdict v;
    if (b.what != verdict::kind::none) {
        v.what = verdict::kind::reference;
        const std::string first = b.run.err.substr(0, b.run.err.find_first_of("\r\n"));
        v.brute_problem = reference_name(reference) + " " + describe(b, reference, timeout);
        if (b.what == verdict::kind::timeout && reference.output.empty())
            v.brute_problem += " (it tries every span, n times t; lower --max-n or raise --timeout)";
        if (b.what == verdict::kind::status && !first.empty()) v.brute_problem += ": " + first;
        return v;
    }
    v.expected = b.list.text;
    v.reference_seconds = b.run.cpu_seconds;
    v.reference_memory = b.run.peak_memory;
    const run_result& r = o.run;
    v.fast_errors = r.err;
    v.fast_errors_end = r.err_end;
    v.fast_errors_size = r.err_size;
    v.fast_output = r.out;
    v.fast_output_size = r.out_size;
    v.fast_seconds = r.cpu_seconds;
    v.fast_wall = r.seconds;
    v.fast_memory = r.peak_memory;
    v.wrote = o.list.what == found_file::kind::regular;
    if (v.wrote) v.actual = o.list.text;
    if (o.list.what == found_file::kind::too_big) v.output_start = o.list.text;
    v.left_running = r.left_running;
    v.what = o.what;
    v.code = o.code;
    v.bound = o.bound;
    if (o.what != verdict::kind::none) v.fast_ended = describe(o, fast, timeout);
    if (v.what == verdict::kind::none && v.actual != v.expected) v.what = verdict::kind::differ;
    if (v.what == verdict::kind::none && slow > 1 && v.fast_seconds >= 0.5 * margin &&
        v.fast_seconds > slow * margin * v.reference_seconds)
        v.what = verdict::kind::slow;
    return v;
}

}  // namespace quibbet::stress
