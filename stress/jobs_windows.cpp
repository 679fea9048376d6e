// Jobs as threads on Windows (each run's job object ends what it started);
// no stop signals to watch.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "stress/errors.hpp"
#include "stress/jobs.hpp"

namespace quibbet::stress {

void watch_stops() {}

int stop_signal() { return 0; }

int stop_descriptor() { return -1; }

// The status a Unix shell shows for a process a signal ended: signal 2 gives 130.
void end_by(int sig) { std::_Exit(128 + sig); }

// The jobs are threads of one process, so heap memory is shared as it is; the parentheses zero it.
void* shared_memory(std::size_t size) { return new char[size](); }

void side_by_side(int count, const std::function<void(int)>& work, int tick_ms, const std::function<void()>& tick,
                  bool) {
    std::mutex lock;
    std::condition_variable all_done;
    int left = count;
    std::vector<std::thread> threads;
    std::string failed;
    for (int j = 0; j < count; ++j) {
        try {
            threads.emplace_back([&, j] {
                work(j);
                const std::lock_guard<std::mutex> hold(lock);
                // Counted down under the lock, so the waiting thread cannot miss the last job's
                // end.
                if (--left == 0) all_done.notify_all();
            });
        } catch (const std::system_error& e) {
            failed = e.what();
            const std::lock_guard<std::mutex> hold(lock);
            // Jobs that never started are taken off the count: with 8 wanted and j at 5, left
            // drops by 3 and the wait is for the five running.
            left -= count - j;
            break;
        }
    }
    {
        std::unique_lock<std::mutex> hold(lock);
        while (left > 0) {
            if (tick_ms > 0) {
                if (!all_done.wait_for(hold, std::chrono::milliseconds(tick_ms), [&] { return left <= 0; })) {
                    // Released during the tick, so that a job ending meanwhile can count itself
                    // off.
                    hold.unlock();
                    tick();
                    hold.lock();
                }
            } else {
                all_done.wait(hold, [&] { return left <= 0; });
            }
        }
    }
    for (std::thread& t : threads) t.join();
    // Thrown only after the joins: destroying a thread still joinable would terminate the program.
    if (!failed.empty()) throw trouble("cannot start " + std::to_string(count) + " jobs: " + failed);
}

}  // namespace quibbet::stress
