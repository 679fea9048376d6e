// Both solvers read one language: on arbitrary bytes as a score file, the
// fast solver (its reader and pass, in process) and the brute-force solver
// both refuse it in the same words or both give the same count list; and
// quibbet_stress's reader (of --file) refuses it in those words too, or
// takes it.
// Compared where both read the same turns: a header the fast reader takes
// with m = 3 (the brute-force solver reads three turns whatever m says) and
// n within what both hold; elsewhere a header neither can read is refused
// by both alike.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../solvers.hpp"
#include "common/io.hpp"
#include "common/score.hpp"
#include "stress/case/score_file.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The header as the fast reader takes it: how many of its numbers it read.
int header(const std::string& text, int& n, int& m) {
    std::FILE* f = quibbet::testing::reader_of(text);
    check(f != nullptr);
    int got = 0, v[3] = {0, 0, 0};
    while (got < 3 && quibbet::read(v[got], f) == quibbet::read_status::number) ++got;
    std::fclose(f);
    n = v[0];
    m = v[1];
    return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quibbet::testing;
    const std::string text(reinterpret_cast<const char*>(data), size);
    int n = 0, m = 0;
    const int read = header(text, n, m);
    const outcome fast = run_fast(text);
    const outcome brute = run_brute(text);
    if (read == 3 && m == quibbet::brute_turns && n >= 0 && n <= quibbet::fast_positions) {
        check(fast.error == brute.error);
        check(fast.list == brute.list);
        quibbet::stress::score_file f;
        check(quibbet::stress::parse_turns(text, f, false) == fast.error);
    } else if (read < 3) {
        check(!fast.error.empty() && fast.error == brute.error);
    }
    return 0;
}
