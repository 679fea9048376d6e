#include "stress/check.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace quibbet::stress {

namespace fs = std::filesystem;

bool write_file(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

bool read_file(const std::string& name, std::string& text) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string describe(const verdict& v, double timeout) {
    switch (v.what) {
        case verdict::kind::none: return "no finding";
        case verdict::kind::differ: return "the count lists differ";
        case verdict::kind::status: return "the fast solver exits with status " + std::to_string(v.code);
        case verdict::kind::signal: return "the fast solver is ended by " + signal_name(v.code);
        case verdict::kind::no_output: return "the fast solver exits 0 but writes no 7.out";
        case verdict::kind::timeout: {
            std::string s = std::to_string(timeout);
            s.erase(s.find_last_not_of('0') + 1);
            if (!s.empty() && s.back() == '.') s.pop_back();
            return "the fast solver runs past the " + s + " s timeout";
        }
        case verdict::kind::reference: return "the brute-force solver fails: " + v.brute_problem;
    }
    return {};
}

checker::checker(std::string fast, std::string brute, std::string folder, double timeout)
    : fast_(std::move(fast)), brute_(std::move(brute)), folder_(std::move(folder)), timeout_(timeout) {}

verdict checker::check(const score_file& f) {
    verdict v;
    const std::string text = f.text();
    const fs::path base(folder_);
    const fs::path fast_dir = base / "fast", brute_dir = base / "brute";
    std::error_code ec;
    for (const fs::path& d : {fast_dir, brute_dir}) {
        fs::remove_all(d, ec);
        fs::create_directories(d, ec);
    }
    const std::string out = (base / "stdout").string(), err = (base / "stderr").string();
    // The reference first: a file it cannot take is no test of the other.
    if (!write_file((brute_dir / "1.in").string(), text)) {
        v.what = verdict::kind::reference;
        v.brute_problem = "cannot write its 1.in";
        return v;
    }
    const run_result b = run_in(brute_, brute_dir.string(), out, err, timeout_);
    std::string brute_err;
    read_file(err, brute_err);
    if (const auto eol = brute_err.find_first_of("\r\n"); eol != std::string::npos) brute_err.resize(eol);
    if (b.how != run_result::end::exited || b.code != 0) {
        v.what = verdict::kind::reference;
        if (b.how == run_result::end::not_started)
            v.brute_problem = "it cannot be started: " + b.error;
        else if (b.how == run_result::end::timed_out)
            v.brute_problem =
                "it runs past the timeout (it tries every span, n times t; lower --max-n or raise --timeout)";
        else if (b.how == run_result::end::signalled)
            v.brute_problem = "it is ended by " + signal_name(b.code);
        else
            v.brute_problem = "status " + std::to_string(b.code) + (brute_err.empty() ? "" : ": " + brute_err);
        return v;
    }
    read_file(out, v.expected);
    write_file((fast_dir / "7.in").string(), text);
    const run_result r = run_in(fast_, fast_dir.string(), out, err, timeout_);
    read_file(err, v.fast_errors);
    v.wrote = read_file((fast_dir / "7.out").string(), v.actual);
    switch (r.how) {
        case run_result::end::timed_out: v.what = verdict::kind::timeout; break;
        case run_result::end::signalled:
            v.what = verdict::kind::signal;
            v.code = r.code;
            break;
        case run_result::end::not_started:
            v.what = verdict::kind::status;
            v.code = 127;
            v.fast_errors = r.error;
            break;
        case run_result::end::exited:
            if (r.code != 0) {
                v.what = verdict::kind::status;
                v.code = r.code;
            } else if (!v.wrote) {
                v.what = verdict::kind::no_output;
            } else if (v.actual != v.expected) {
                v.what = verdict::kind::differ;
            }
            break;
    }
    return v;
}

}  // namespace quibbet::stress
