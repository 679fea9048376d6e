// Comparison: the usual fread solution, the program a user would otherwise
// write. fread into a buffer with a hand parser, a table of prefix totals,
// a deque of positions into it with the ordinary while discard, and a
// difference array for the counts; a hand-filled output buffer. It applies
// the same selection rule, so its count list equals quibbet's.
#include <cstdio>

#include "bench/compare/fread_source.hpp"

namespace {

const int maxn = 100000;

using fread_source::gc;

inline bool rd(int& x) {
    int c = gc();
    bool neg = false;
    while (c < '0' || c > '9') {
        if (c == EOF) return false;
        if (c == '-') neg = true;
        c = gc();
    }
    int v = 0;
    while (c >= '0' && c <= '9') {
        v = v * 10 + (c - '0');
        c = gc();
    }
    x = neg ? -v : v;
    return true;
}

long long pre[maxn];
int dq[maxn];
int diff[maxn + 1];
char obuf[1 << 20];

}  // namespace

int main() {
    if (!std::freopen("7.in", "r", stdin) || !std::freopen("7.out", "w", stdout)) return 1;
    int n, m, t;
    if (!rd(n) || !rd(m) || !rd(t) || n < 0 || n >= maxn || t < 0) return 1;
    while (m-- > 0) {
        int head = 0, tail = 0;  // dq[head..tail) holds candidate left ends
        dq[tail++] = 0;
        pre[0] = 0;
        int bl = 0, br = 0;
        for (int i = 1; i <= n; ++i) {
            int x;
            if (!rd(x)) return 1;
            pre[i] = pre[i - 1] + x;
            if (dq[head] < i - t) ++head;
            while (tail > head && pre[dq[tail - 1]] > pre[i]) --tail;
            dq[tail++] = i;
            const int l = dq[head];
            const long long cur = pre[i] - pre[l], best = pre[br] - pre[bl];
            if (cur > best || (cur == best && i - l > br - bl)) {
                bl = l;
                br = i;
            }
        }
        if (br != 0) {
            ++diff[bl + 1];
            --diff[br + 1];
        }
    }
    char* op = obuf;
    int c = 0;
    for (int i = 1; i <= n; ++i) {
        if (op > obuf + sizeof obuf - 16) {
            std::fwrite(obuf, 1, static_cast<std::size_t>(op - obuf), stdout);
            op = obuf;
        }
        c += diff[i];
        char digits[12];
        int k = 0;
        unsigned v = static_cast<unsigned>(c);
        do digits[k++] = static_cast<char>('0' + v % 10);
        while (v /= 10);
        while (k) *op++ = digits[--k];
        *op++ = ' ';
    }
    std::fwrite(obuf, 1, static_cast<std::size_t>(op - obuf), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
