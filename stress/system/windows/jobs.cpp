// Jobs as threads on Windows (each run's job object ends what it started),
// and the console's stop events (Ctrl-C, Ctrl-Break, its window closed),
// caught by a console control handler, as ninja catches them.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "stress/errors.hpp"
#include "stress/system/jobs.hpp"
#include "stress/system/stops.hpp"

namespace quibbet::stress {

// Runs numbered jobs as threads of this process, so what they share can be plain zeroed heap
// memory. The calling thread sleeps until a counter of unfinished jobs reaches zero, running the
// tick between timed waits. Every started thread is joined before a stop or a failed start is
// thrown.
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
            // j is copied because the loop goes on changing it; the locals held by reference
            // outlive the threads, which are joined below.
            threads.emplace_back([&, j] {
                work(j);
                const std::lock_guard<std::mutex> hold(lock);
                if (--left == 0) all_done.notify_all();
            });
        } catch (const std::system_error& e) {
            failed = e.what();
            const std::lock_guard<std::mutex> hold(lock);
            // Takes off the jobs that never started: with count 8 and a failure at j = 5, left
            // drops by 3 and the five running ones are still awaited.
            left -= count - j;
            break;
        }
    }
    {
        std::unique_lock<std::mutex> hold(lock);
        while (left > 0) {
            if (tick_ms > 0) {
                if (!all_done.wait_for(hold, std::chrono::milliseconds(tick_ms), [&] { return left <= 0; })) {
                    // Released during the tick, so that finishing jobs can still count themselves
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
    // A stop takes precedence over a failed start.
    if (const int sig = stop_signal()) throw stopped{sig};
    if (!failed.empty()) throw trouble("cannot start " + std::to_string(count) + " jobs: " + failed);
}

}  // namespace quibbet::stress
