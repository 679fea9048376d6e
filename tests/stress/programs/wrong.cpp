// A solver with one deliberate fault, for the stress tester's tests: it
// reads 7.in and writes 7.out like quibbet, by trying every span, and is
// built once a fault (WRONG_FAULT names it):
//   tie_break    on equal totals and lengths, the later span wins
//   window_long  spans of t + 1 positions are admissible too
//   overflow     prefix totals kept in 32 bits
//   crash        aborts when n > 5
//   hang         never ends when t = 0 and n > 0 (a busy loop)
//   sleeps       sleeps for ever when t = 0 and n > 0
//   uninit       its counts start from memory it never set (a table that
//                was let go before): they differ from run to run
//   crlf         its reader stops at a CR: exits with status 4 on a file
//                with CR LF line ends
//   final_line   its reader needs a line end after the last turn: exits
//                with status 5 on a file without one
//   lone_cr      its reader takes a CR only before an LF: exits with status
//                8 on a file with a CR alone
//   ascii_space  its reader takes white space as Rust's is_ascii_whitespace
//                does (space, TAB, LF, FF, CR), not VT: exits with status 9
//                on a file with a VT
//   leading      its reader needs a digit first: exits with status 7 on a
//                file that starts with white space
//   blank_line   its reader takes a turn a line: exits with status 6 on a
//                file of positions with an empty line
//   memory       right, after it has taken 300 MiB of memory and used it
//                (WRONG_MIB MiB, when set)
//   forks        right, unless it can start 1000 processes (each waits
//                for ever): then a list of zeros
//   null_write   writes through a null pointer when n > 6 (SIGSEGV; on
//                Windows an access violation, 0xC0000005)
//   deep         right, after it has made folders 20000 deep in its own
//                (WRONG_DEPTH deep, when set; fewer where no more can be
//                made)
//   status       exits with status 3 when n >= 4
//   line_end     a line end after the list
//   no_output    writes no 7.out when n = 7
//   fenwick      the counts in a Fenwick tree whose updates stop one short
//                of the last position
//   prefix32     prefix totals and their differences in 32 bits
//   late_turn    ignores every turn after the third
//   packed_key   compares a span's total and length as one 64-bit key,
//                total * 2^17 + length, which wraps past totals of 2^46
//                (more than 32768 scores near 2^31 - 1 in one span)
//   near_max     a table one short of 99999 positions: wrong from n = 99990
//   from_1001    a table of 1000 counts: the count of position 1001 is lost
//                (wrong from n = 1001)
//   quadratic    right, but tries every span (n times t a turn) and takes
//                3 ns of processor time for each, on any compiler and
//                processor (it spins on std::clock, processor time on
//                Linux, until it has)
//   none         no fault
#include <cstdio>
#include <cstdlib>
#include <ctime>
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <deque>
#include <thread>
#include <utility>
#include <vector>

#define FAULT(name) (WRONG_FAULT == fault_##name)
enum {
    fault_none,
    fault_tie_break,
    fault_window_long,
    fault_overflow,
    fault_crash,
    fault_hang,
    fault_status,
    fault_line_end,
    fault_no_output,
    fault_fenwick,
    fault_prefix32,
    fault_late_turn,
    fault_packed_key,
    fault_near_max,
    fault_from_1001,
    fault_quadratic,
    fault_sleeps,
    fault_uninit,
    fault_crlf,
    fault_final_line,
    fault_lone_cr,
    fault_ascii_space,
    fault_leading,
    fault_blank_line,
    fault_memory,
    fault_forks,
    fault_deep,
    fault_null_write
};

// The best span (l, r] of a turn by a window of left ends kept in order of
// their prefix totals: linear, for the faults that must show on large
// files.
void best_by_window(const std::vector<long long>& ex, long long n, long long t, long long& l, long long& r) {
    std::deque<long long> left{0};
    l = r = 0;
    for (long long i = 1; i <= n; ++i) {
        while (!left.empty() && left.front() < i - t) left.pop_front();
        while (!left.empty() && ex[left.back()] > ex[i]) left.pop_back();
        left.push_back(i);
        const long long j = left.front(), cur = ex[i] - ex[j], best = ex[r] - ex[l];
        // (In unsigned arithmetic, so that it wraps as the fault would.)
        auto key = [](long long total, long long length) {
            return static_cast<long long>(static_cast<unsigned long long>(total) * 131072u +
                                          static_cast<unsigned long long>(length));
        };
        if (FAULT(packed_key) ? key(cur, i - j) > key(best, r - l) : cur > best || (cur == best && i - j > r - l)) {
            l = j;
            r = i;
        }
    }
}

// What the file holds of the bytes the layout faults stumble on.
struct looks {
    bool cr = false, lone_cr = false, vt = false, leading = false, blank_line = false;
    bool final_line = false;  // it ends with a line end
};
looks look_at(std::FILE* in) {
    looks l;
    int c = 0, before = EOF;
    bool empty = true;  // the line so far holds nothing but CRs
    for (bool first = true; (c = std::fgetc(in)) != EOF; first = false) {
        l.cr = l.cr || c == '\r';
        l.lone_cr = l.lone_cr || (before == '\r' && c != '\n');
        l.vt = l.vt || c == '\v';
        l.leading = l.leading || (first && !(c == '-' || (c >= '0' && c <= '9')));
        l.blank_line = l.blank_line || (c == '\n' && empty);
        empty = c == '\n' || (empty && c == '\r');
        before = c;
    }
    l.lone_cr = l.lone_cr || before == '\r';
    l.final_line = before == '\n';
    std::rewind(in);
    return l;
}

// Folders `depth` deep, one in the other, from here.
void make_deep(int depth) {
#if defined(_WIN32)
    (void)depth;
#else
    int at = ::open(".", O_RDONLY | O_DIRECTORY);
    for (int k = 0; k < depth && at >= 0; ++k) {
        if (::mkdirat(at, "d", 0700) != 0) break;
        const int next = ::openat(at, "d", O_RDONLY | O_DIRECTORY);
        ::close(at);
        at = next;
    }
    if (at >= 0) ::close(at);
#endif
}

// Starts `count` processes that wait for ever; whether all started.
bool fork_many(int count) {
#if defined(_WIN32)
    (void)count;
    return false;
#else
    for (int k = 0; k < count; ++k) {
        const pid_t pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0)
            for (;;) ::pause();
    }
    return true;
#endif
}

int main() {
    std::FILE* in = std::fopen("7.in", "r");
    if (!in) return 1;
    const looks seen = look_at(in);
    if (FAULT(crlf) && seen.cr) return 4;
    if (FAULT(final_line) && !seen.final_line) return 5;
    if (FAULT(lone_cr) && seen.lone_cr) return 8;
    if (FAULT(ascii_space) && seen.vt) return 9;
    if (FAULT(leading) && seen.leading) return 7;
    long long n = 0, m = 0, t = 0;
    if (std::fscanf(in, "%lld %lld %lld", &n, &m, &t) != 3) return 1;
    if (FAULT(blank_line) && n > 0 && seen.blank_line) return 6;
    if (FAULT(crash) && n > 5) std::abort();
    if (FAULT(null_write) && n > 6) {
        int* volatile nowhere = nullptr;
        *nowhere = 1;
    }
    if (FAULT(memory)) {
        const char* mib = std::getenv("WRONG_MIB");
        static std::vector<char> taken(static_cast<std::size_t>(mib ? std::atoi(mib) : 300) << 20, 1);
        for (std::size_t k = 0; k < taken.size(); k += 4096) taken[k] = static_cast<char>(k);
    }
    if (FAULT(deep)) make_deep(std::getenv("WRONG_DEPTH") ? std::atoi(std::getenv("WRONG_DEPTH")) : 20000);
    bool forked_all = false;
    if (FAULT(forks)) forked_all = fork_many(1000);
    if (FAULT(hang) && t == 0 && n > 0)
        for (volatile long long spin = 0;;) {
            const long long now = spin;
            spin = now + 1;
        }
    if (FAULT(sleeps) && t == 0 && n > 0)
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<long long> counts(n + 2, 0), ex(n + 1, 0), tree(n + 2, 0);
    long long* cnt = counts.data();
    if (FAULT(uninit)) {
        // A table let go, then the counts in memory malloc gives back as
        // it is.
        { std::vector<long long> scratch(n + 2, 7); }
        cnt = static_cast<long long*>(std::malloc(static_cast<std::size_t>(n + 2) * sizeof(long long)));
        if (!cnt) return 1;
    }
    if (FAULT(late_turn) && m > 3) m = 3;
    double spans = 0;  // the spans tried so far (quadratic)
    for (long long turn = 0; turn < m; ++turn) {
        for (long long i = 1; i <= n; ++i) {
            long long x = 0;
            if (std::fscanf(in, "%lld", &x) != 1) return 1;
            ex[i] = ex[i - 1] + x;
            if (FAULT(overflow) || FAULT(prefix32))
                ex[i] = static_cast<int>(static_cast<unsigned>(ex[i - 1]) + static_cast<unsigned>(x));
        }
        const long long most = FAULT(window_long) ? t + 1 : t;
        long long l = 0, r = 0;
        if (FAULT(late_turn) || FAULT(near_max) || FAULT(from_1001) || FAULT(packed_key)) {
            best_by_window(ex, n, most, l, r);
        } else {
            for (long long lo = 0; lo <= n; ++lo)
                for (long long hi = lo; hi <= n && hi - lo <= most; ++hi) {
                    if (FAULT(quadratic)) spans += 1;
                    long long cur = ex[hi] - ex[lo], best = ex[r] - ex[l];
                    if (FAULT(prefix32)) {
                        cur = static_cast<int>(static_cast<unsigned>(ex[hi]) - static_cast<unsigned>(ex[lo]));
                        best = static_cast<int>(static_cast<unsigned>(ex[r]) - static_cast<unsigned>(ex[l]));
                    }
                    const bool longer = FAULT(tie_break) ? hi - lo >= r - l : hi - lo > r - l;
                    if (cur > best || (cur == best && longer)) {
                        l = lo;
                        r = hi;
                    }
                }
        }
        if (FAULT(quadratic))
            while (static_cast<double>(std::clock()) < spans * 3e-9 * CLOCKS_PER_SEC) {
            }
        if (FAULT(fenwick)) {
            // +1 from l + 1, -1 from r + 1, in a tree whose updates stop
            // before position n.
            if (r != 0)
                for (const auto& [at, v] : {std::pair<long long, long long>{l + 1, 1}, {r + 1, -1}})
                    for (long long x = at; x < n; x += x & -x) tree[x] += v;
        } else {
            for (long long j = l + 1; j <= r; ++j) ++cnt[j];
        }
    }
    if (FAULT(fenwick))
        for (long long i = 1; i <= n; ++i)
            for (long long x = i; x > 0; x -= x & -x) cnt[i] += tree[x];
    if (FAULT(near_max) && n >= 99990) cnt[n] = 0;
    if (FAULT(from_1001) && n >= 1001) cnt[1001] = 0;
    if (FAULT(no_output) && n == 7) return 0;
    std::FILE* out = std::fopen("7.out", "w");
    if (!out) return 1;
    for (long long i = 1; i <= n; ++i) std::fprintf(out, "%lld ", forked_all ? 0 : cnt[i]);
    if (FAULT(uninit)) std::free(cnt);
    if (FAULT(line_end)) std::fputc('\n', out);
    if (std::fclose(out) != 0) return 1;
    return FAULT(status) && n >= 4 ? 3 : 0;
}
