#include "stress/search/search.hpp"

#include <atomic>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "stress/case/draw.hpp"
#include "stress/errors.hpp"
#include "stress/search/generate.hpp"
#include "stress/system/contain.hpp"
#include "stress/system/jobs.hpp"
#include "stress/system/stops.hpp"

namespace quibbet::stress {

namespace {

// A job's lowest finding: its case (0: none yet), what it is, and its
// code whole (a Windows exception's NTSTATUS does not fit in a byte).
// Each job writes its own; the search reads them all once the jobs ended.
struct slot {
    std::atomic<long long> k;
    std::atomic<int> what;
    std::atomic<int> code;
};

constexpr int most_jobs = 1024;  // --jobs's bound

// What the jobs share: plain atomics, as they may be processes.
struct shared {
    std::atomic<long long> next;
    std::atomic<long long> done;
    std::atomic<long long> lowest;  // the lowest case of a finding (LLONG_MAX: none), for the jobs to stop at
    std::atomic<int> out_of_time;
    std::atomic<int> problem;  // a carried::kind: the first error of a job (the first wins)
    std::atomic<int> problem_code;
    char text[1024];
    slot slots[most_jobs];
};
static_assert(std::atomic<long long>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "jobs share only lock-free atomics");

void record_problem(shared& sh, const carried& c) {
    int expected = 0;
    if (!sh.problem.compare_exchange_strong(expected, -1)) return;
    std::strncpy(sh.text, c.text.c_str(), sizeof sh.text - 1);
    sh.problem_code = c.code;
    sh.problem = static_cast<int>(c.what);
}

void record_finding(shared& sh, int job, long long k, const verdict& v) {
    slot& mine = sh.slots[job];
    if (mine.k.load() == 0 || k < mine.k.load()) {
        mine.what = static_cast<int>(v.what);
        mine.code = v.code;
        mine.k = k;
    }
    long long low = sh.lowest.load();
    while (k < low && !sh.lowest.compare_exchange_weak(low, k)) {
    }
}

long long lowest_case(const shared& sh) { return sh.lowest.load(); }

void work_on(const setup& s, const folder& work, shared& sh, int job) {
    try {
        const std::string name = "job" + std::to_string(job);
        const folder home = job_home(work.make(name), s.folder_bytes);
        checker c = s.checker_in(home);
        for (;;) {
            if (stop_signal() != 0 || sh.problem.load() != 0) break;
            const long long k = sh.next.fetch_add(1);
            if (k > s.o.cases || k > lowest_case(sh) || sh.out_of_time.load() != 0) break;
            const verdict v = c.check(case_file(s, c, k));
            sh.done.fetch_add(1);
            if (v.what != verdict::kind::none) record_finding(sh, job, k, v);
        }
    } catch (...) {
        // A stop is the main process's to see, through its own signals.
        if (const carried c = carry_current(); c.what != carried::kind::stop) record_problem(sh, c);
    }
}

}  // namespace

search_result search(const setup& s, const folder& work, int jobs, long long from, bool ticking,
                     const std::function<void(long long done)>& tick) {
    void* memory = shared_memory(sizeof(shared));
    shared* const sh = new (memory) shared{};
    sh->next = from;
    sh->lowest = LLONG_MAX;
    if (jobs > most_jobs) jobs = most_jobs;
    if (s.time_up()) sh->out_of_time = 1;
    side_by_side(
        jobs, [&](int job) { work_on(s, work, *sh, job); }, ticking || s.o.seconds > 0 ? 100 : 0,
        [&] {
            if (s.time_up()) sh->out_of_time = 1;
            if (ticking) tick(sh->done.load());
        },
        contained().namespaces);
    // Every job's folder goes once the jobs have ended, by this process: a
    // sandbox's tmpfs went with its job, and the folder under it is still
    // here. A search that comes after this one (one about time did not
    // hold when run again alone) makes them anew.
    for (int job = 0; job < jobs; ++job) work.remove("job" + std::to_string(job));
    if (const int problem = sh->problem.load(); problem > 0)
        rethrow({static_cast<carried::kind>(problem), sh->problem_code.load(), sh->text});
    search_result r;
    r.done = sh->done.load();
    for (int job = 0; job < jobs; ++job) {
        const slot& one = sh->slots[job];
        if (one.k.load() != 0 && (r.first == 0 || one.k.load() < r.first)) {
            r.first = one.k.load();
            r.what = static_cast<verdict::kind>(one.what.load());
            r.code = one.code.load();
        }
    }
    return r;
}

}  // namespace quibbet::stress
