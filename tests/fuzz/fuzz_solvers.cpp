// Arbitrary bytes as the whole input file of each solver: the counting ends
// with a count list or with a message, never a crash, a hang or a sanitizer
// report. A count list has one count in 0..turns and one space per position.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../solvers.hpp"
#include "common/io.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The header's first two numbers as the fast reader takes them.
void header(const std::uint8_t* data, std::size_t size, int& n, int& m) {
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    check(f != nullptr);
    check(quibbet::read(n, f) == quibbet::read_status::number && quibbet::read(m, f) == quibbet::read_status::number);
    std::fclose(f);
}

void check_list(const std::string& list, int n, int most) {
    std::FILE* f = fmemopen(const_cast<char*>(list.data()), list.size(), "r");
    if (n == 0) {
        check(list.empty());
        if (f) std::fclose(f);
        return;
    }
    check(f != nullptr);
    for (int i = 0; i < n; ++i) {
        int c = -1;
        check(quibbet::read(c, f) == quibbet::read_status::number);
        check(c >= 0 && c <= most);
    }
    int extra;
    check(quibbet::read(extra, f) == quibbet::read_status::end);
    check(!list.empty() && list.back() == ' ');
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quibbet::testing;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const outcome fast = run_fast(text);
    if (fast.error.empty()) {
        int n = 0, m = 0;
        header(data, size, n, m);
        check_list(fast.list, n, m);
    }
    const outcome brute = run_brute(text);
    if (brute.error.empty()) {
        std::istringstream in(text);
        int n = 0;
        in >> n;
        check_list(brute.list, n, 3);
    }
    return 0;
}
