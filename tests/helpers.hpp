// Test helpers: stdio streams over strings, and the naive best span.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#endif

namespace quibbet::testing {

// A new temporary stream, read and written in binary, gone once closed.
// Windows' tmpfile picks names that another process can pick too, so tests
// running side by side there name their own.
inline std::FILE* temp_stream() {
#if defined(_WIN32)
    static unsigned made = 0;
    const char* dir = std::getenv("TEMP");
    const std::string name =
        std::string(dir ? dir : ".") + "\\quibbet-test-" + std::to_string(_getpid()) + "-" + std::to_string(made++);
    return std::fopen(name.c_str(), "w+bD");  // D: deleted when closed
#else
    return std::tmpfile();
#endif
}

// A temporary stream holding `text`, positioned at its start.
inline std::FILE* stream_of(const std::string& text) {
    std::FILE* f = temp_stream();
    if (f) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
    }
    return f;
}

// Everything from the current position to the end of `f`.
inline std::string rest_of(std::FILE* f) {
    std::string s;
    for (int c; (c = std::getc(f)) != EOF;) s += static_cast<char>(c);
    return s;
}

// Everything written to `f`, read back from its start.
inline std::string contents(std::FILE* f) {
    std::rewind(f);
    return rest_of(f);
}

struct span {
    int l, r;
};

// The best span of one turn, straight from its definition: of all
// admissible spans, the greatest total, then the greatest length, then the
// smallest r.
inline span naive_best(const std::vector<int>& a, long long t) {
    const int n = static_cast<int>(a.size());
    span best{0, 0};
    long long top = 0;
    for (int r = 0; r <= n; ++r) {
        long long total = 0;  // of positions l+1..r, that is a[l..r-1]
        for (int l = r; l >= 0 && r - l <= t; --l) {
            if (l < r) total += a[l];
            const int len = r - l, bestlen = best.r - best.l;
            if (total > top || (total == top && (len > bestlen || (len == bestlen && r < best.r)))) {
                top = total;
                best = {l, r};
            }
        }
    }
    return best;
}

// Counts of positions 1..n after the given turns, from naive_best.
inline std::vector<int> naive_counts(int n, long long t, const std::vector<std::vector<int>>& turns) {
    std::vector<int> cnt(n, 0);
    for (const auto& a : turns) {
        const span s = naive_best(a, t);
        for (int i = s.l; i < s.r; ++i) ++cnt[i];
    }
    return cnt;
}

// Score file text with the given header and turns.
inline std::string score_file(int n, long long m, long long t, const std::vector<std::vector<int>>& turns) {
    std::string s = std::to_string(n) + " " + std::to_string(m) + " " + std::to_string(t) + "\n";
    for (const auto& a : turns) {
        for (int x : a) s += std::to_string(x) + " ";
        s += "\n";
    }
    return s;
}

// The count list text for the given counts.
inline std::string count_list(const std::vector<int>& cnt) {
    std::string s;
    for (int c : cnt) s += std::to_string(c) + " ";
    return s;
}

}  // namespace quibbet::testing
