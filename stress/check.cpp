/*
 * Feeds one text to the brute-force solver and then to the fast one, and reduces the two runs to a
 * verdict that describe() puts into words. checker::check() has run_one() do each run: it makes a
 * numbered folder under home_, runs the program there, takes its list and clears home_ before the
 * next run. Two limits stay apart throughout: list_bound() for a count list, largest_file() for
 * anything a run writes.
 */
#include "stress/check.hpp"

#include <algorithm>
#include <utility>

#include "stress/trouble.hpp"

namespace quibbet::stress {

namespace {

// std::to_string gives six decimals, so 2.5 comes as 2.500000 and leaves as 2.5. The decimal point
// stops the stripping of zeros: 10.000000 becomes "10." and then 10, not 1.
std::string seconds_text(double s) {
    std::string t = std::to_string(s);
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

const char* where_name(int code) {
    switch (code) {
        case in_output_file: return "7.out";
        case in_standard_output: return "standard output";
        case in_standard_error: return "standard error";
        default: return "a file";
    }
}

}  // namespace

long long list_bound(int n) { return 12LL * n + 2; }

// No file a run writes may grow past this: room to copy its input a few
// times over, but not to fill the disk or the memory.
long long largest_file(const std::string& input) {
    // The floor of 1,048,576 bytes holds for inputs of up to 262,144 bytes; past that the factor
    // of four decides, so 300,000 bytes allow 1,200,000.
    return std::max(1LL << 20, 4 * static_cast<long long>(input.size()));
}

std::string describe(const verdict& v, double timeout) {
    switch (v.what) {
        case verdict::kind::none: return "no finding";
        case verdict::kind::differ: return "the count lists differ";
        case verdict::kind::status: return "the fast solver exits with status " + std::to_string(v.code);
        case verdict::kind::signal: return "the fast solver is ended by " + signal_name(v.code);
        case verdict::kind::no_output: return "the fast solver exits 0 but writes no 7.out";
        case verdict::kind::timeout: return "the fast solver runs past the " + seconds_text(timeout) + " s timeout";
        case verdict::kind::bad_output:
            return std::string("the fast solver's 7.out is ") +
                   (v.code == at_link     ? "a link"
                    : v.code == at_folder ? "a folder"
                                          : "not a regular file");
        case verdict::kind::too_much:
            return "the fast solver writes more than " + std::to_string(v.bound) + " bytes to " + where_name(v.code);
        case verdict::kind::reference: return "the brute-force solver fails: " + v.brute_problem;
    }
    return {};
}

checker::checker(std::string fast, std::string brute, const folder& home, double timeout)
    : fast_(std::move(fast)), brute_(std::move(brute)), home_(home), timeout_(timeout) {}

// A null `output` means the list is what the program prints; otherwise it names the file to read.
// Either way the list ends up in o.list in the same form, so check() can judge both alike.
checker::outcome checker::run_one(const std::string& program, const char* input, const char* output,
                                  const std::string& text, long long bound) {
    run_limits limits;
    limits.timeout = timeout_;
    limits.largest_file = largest_file(text);
    if (!output) limits.shown = static_cast<std::size_t>(bound) + 1;
    const std::string name = std::to_string(++runs_);
    outcome o;
    {
        // The folder object lives only in this block, so it is gone before home_.clear(); the list
        // must therefore be read inside the block.
        const folder here = home_.make(name);
        here.write(input, text);
        try {
            o.run = runner_.run(program, here, limits);
        } catch (const unusable& e) {
            throw unusable(std::string("cannot run the ") + (output ? "fast solver '" : "brute-force solver '") +
                           program + "': " + e.what());
        }
        if (output) o.list = here.read(output, static_cast<std::size_t>(bound));
    }
    // Everything goes, whatever the solver left there (or beside it).
    home_.clear();
    if (!output) {
        o.list.size = o.run.out_size;
        if (o.run.out_size > bound) {
            o.list.what = found_file::kind::too_big;
        } else {
            o.list.what = found_file::kind::regular;
            o.list.text = o.run.out;
        }
    }
    return o;
}

verdict checker::check(const score_file& f) {
    verdict v;
    const std::string text = f.text();
    const long long bound = list_bound(f.n);
    // The reference first: a file it cannot take is no test of the other.
    const outcome b = run_one(brute_, "1.in", nullptr, text, bound);
    const run_result& br = b.run;
    if (br.how != run_result::end::exited || br.code != 0 || br.too_large || b.list.what != found_file::kind::regular) {
        v.what = verdict::kind::reference;
        std::string first = br.err.substr(0, br.err.find_first_of("\r\n"));
        // The order matters: the last branch is left for a run that was neither timed out nor
        // signalled and has code 0, so too much output is what remains to be named.
        if (br.how == run_result::end::timed_out)
            v.brute_problem =
                "it runs past the timeout (it tries every span, n times t; lower --max-n or raise --timeout)";
        else if (br.how == run_result::end::signalled)
            v.brute_problem = "it is ended by " + signal_name(br.code);
        else if (br.code != 0)
            v.brute_problem = "status " + std::to_string(br.code) + (first.empty() ? "" : ": " + first);
        else
            v.brute_problem = "it prints more than a count list of " + std::to_string(f.n) + " positions";
        return v;
    }
    v.expected = b.list.text;
    const outcome o = run_one(fast_, "7.in", "7.out", text, bound);
    const run_result& r = o.run;
    v.fast_errors = r.err;
    v.fast_output = r.out;
    v.fast_output_size = r.out_size;
    v.fast_seconds = r.seconds;
    // Set however the run ended: a solver that crashes after leaving a regular 7.out still has its
    // list kept in `actual`.
    v.wrote = o.list.what == found_file::kind::regular;
    if (v.wrote) v.actual = o.list.text;
    const long long largest = largest_file(text);
    // Tested before how the run ended, so that a run cut short by the size limit is reported as
    // too_much and not as a signal or a status.
    if (r.too_large || o.list.size > largest) {
        v.what = verdict::kind::too_much;
        v.bound = largest;
        // The first place over the limit wins. Where too_large is set but none of these three
        // sizes is over it, the code is in_a_file, which where_name() calls "a file".
        v.code = r.err_size > largest  ? in_standard_error
                 : r.out_size > largest ? in_standard_output
                 : o.list.size > largest ? in_output_file
                                         : in_a_file;
    } else if (r.how == run_result::end::timed_out) {
        v.what = verdict::kind::timeout;
    } else if (r.how == run_result::end::signalled) {
        v.what = verdict::kind::signal;
        v.code = r.code;
    } else if (r.code != 0) {
        v.what = verdict::kind::status;
        v.code = r.code;
    } else {
        switch (o.list.what) {
            case found_file::kind::missing: v.what = verdict::kind::no_output; break;
            case found_file::kind::link: v.what = verdict::kind::bad_output, v.code = at_link; break;
            case found_file::kind::folder: v.what = verdict::kind::bad_output, v.code = at_folder; break;
            case found_file::kind::other: v.what = verdict::kind::bad_output, v.code = at_other; break;
            case found_file::kind::too_big:
                v.what = verdict::kind::too_much;
                // The bound here is the list's, not `largest`: for three positions it is 12 * 3 +
                // 2 = 38, so a 7.out of 100 bytes is too much although far below the file limit.
                v.code = in_output_file;
                v.bound = bound;
                break;
            case found_file::kind::regular:
                // The comparison is byte for byte, so even a missing space counts; equal lists
                // leave the kind at none.
                if (v.actual != v.expected) v.what = verdict::kind::differ;
                break;
        }
    }
    return v;
}

}  // namespace quibbet::stress
