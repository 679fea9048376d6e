/*
 * Compares drawn cases in several jobs that share one block of atomics: a counter that hands out
 * case numbers, the lowest finding, a time flag and the first error. The jobs may be processes, so
 * findings and errors leave them through that block. Its result is read only after side_by_side
 * returns.
 */
#include "stress/search.hpp"

#include <atomic>
#include <climits>
#include <cstring>
#include <new>

#include "stress/contain.hpp"
#include "stress/draw.hpp"
#include "stress/jobs.hpp"
#include "stress/trouble.hpp"

namespace quibbet::stress {

namespace {

// What the jobs share: plain atomics, as they may be processes.
struct shared {
    std::atomic<long long> next;
    std::atomic<long long> done;
    // The lowest finding: (case << 16) | (kind << 8) | code; all ones: none.
    std::atomic<unsigned long long> lowest;
    std::atomic<int> out_of_time;
    std::atomic<int> problem;  // 0; 1: trouble; 2: unusable (the first wins)
    char text[1024];
};
static_assert(std::atomic<long long>::is_always_lock_free && std::atomic<unsigned long long>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "jobs share only lock-free atomics");

constexpr unsigned long long none = ~0ull;

// Moving from 0 to -1 claims the text for one job, and later errors are dropped. The kind is
// stored last, so a reader that sees 1 or 2 finds the text complete; -1 already makes the other
// jobs stop.
void record_problem(shared& sh, int kind, const char* text) {
    int expected = 0;
    if (!sh.problem.compare_exchange_strong(expected, -1)) return;
    std::strncpy(sh.text, text, sizeof sh.text - 1);
    sh.problem = kind;
}

// The case sits in the high bits, so a plain comparison orders findings by case first: case 5,
// kind 2, code 139 packs to 327680 + 512 + 139 = 328331. Case numbers must stay below 2^48, or the
// shift drops their top bits.
void record_finding(shared& sh, long long k, const verdict& v) {
    const unsigned long long packed = (static_cast<unsigned long long>(k) << 16) |
                                      (static_cast<unsigned long long>(v.what) << 8) |
                                      (static_cast<unsigned long long>(v.code) & 0xff);
    unsigned long long low = sh.lowest.load();
    while (packed < low && !sh.lowest.compare_exchange_weak(low, packed)) {
    }
}

long long lowest_case(const shared& sh) {
    const unsigned long long low = sh.lowest.load();
    return low == none ? LLONG_MAX : static_cast<long long>(low >> 16);
}

void work_on(const setup& s, const folder& work, shared& sh, int job) {
    try {
        const std::string name = "job" + std::to_string(job);
        {
            const folder home = job_home(work.make(name), s.folder_bytes);
            checker c = s.checker_in(home);
            for (;;) {
                if (stop_signal() != 0 || sh.problem.load() != 0) break;
                const long long k = sh.next.fetch_add(1);
                // Numbers are handed out in rising order, so past the lowest finding every lower
                // case is already taken. With a finding at 7, a job still on case 5 finishes it
                // and may lower the result to 5.
                if (k > s.o.cases || k > lowest_case(sh) || sh.out_of_time.load() != 0) break;
                const verdict v = c.check(s.draw_case(k));
                sh.done.fetch_add(1);
                if (v.what != verdict::kind::none) record_finding(sh, k, v);
            }
        }
        // (A sandbox's tmpfs goes with the job; the folder under it is the
        // main process's to remove.)
        if (!contained().namespaces) work.remove(name);
    } catch (const trouble& e) {
        record_problem(sh, 1, e.what());
    } catch (const unusable& e) {
        record_problem(sh, 2, e.what());
    } catch (const stopped&) {
    } catch (const std::bad_alloc&) {
        // Must stand before the handler of std::exception, its base class, which would report
        // what() instead.
        record_problem(sh, 1, std::strerror(ENOMEM));
    } catch (const std::exception& e) {
        record_problem(sh, 1, e.what());
    }
}

}  // namespace

search_result search(const setup& s, const folder& work, int jobs, long long from, bool ticking,
                     const std::function<void(long long done)>& tick) {
    void* memory = shared_memory(sizeof(shared));
    shared* const sh = new (memory) shared{};
    sh->next = from;
    sh->lowest = none;
    // Checked before the jobs start as well, so that none begins a case when the time is already
    // up.
    if (s.time_up()) sh->out_of_time = 1;
    side_by_side(
        jobs, [&](int job) { work_on(s, work, *sh, job); }, ticking || s.o.seconds > 0 ? 100 : 0,
        [&] {
            if (s.time_up()) sh->out_of_time = 1;
            if (ticking) tick(sh->done.load());
        },
        contained().namespaces);
    if (sh->problem.load() == 1) throw trouble(sh->text);
    if (sh->problem.load() == 2) throw unusable(sh->text);
    search_result r;
    r.done = sh->done.load();
    if (const unsigned long long low = sh->lowest.load(); low != none) {
        r.first = static_cast<long long>(low >> 16);
        r.what = static_cast<verdict::kind>((low >> 8) & 0xff);
        r.code = static_cast<int>(low & 0xff);
    }
    return r;
}

}  // namespace quibbet::stress
