// Micro-benchmarks of the parts, to guide tuning: read, write, the range
// counter's modify / query, the queue's push / pop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/io.hpp"
#include "fast/fenwick.hpp"
#include "fast/monotonous_queue.hpp"

namespace {

std::vector<int> scores(std::size_t count) {
    std::mt19937 rng(1);
    std::vector<int> v(count);
    // The remainder 0..1999998 is shifted to -999999..999999, and the fixed seed gives every run
    // the same values.
    for (int& x : v) x = static_cast<int>(rng() % 1999999) - 999999;
    return v;
}

void read_scores(benchmark::State& state) {
    std::string text;
    for (int x : scores(1 << 20)) text += std::to_string(x) + ' ';
    // The stream reads straight from the string's own storage, so text must stay alive and
    // unchanged until fclose.
    std::FILE* f = fmemopen(text.data(), text.size(), "r");
    for (auto _ : state) {
        // Each iteration starts again at the first score; without this, every pass after the first
        // would find only the end.
        std::rewind(f);
        long long total = 0;
        for (int x = 0; quibbet::read(x, f) == quibbet::read_status::number;) total += x;
        benchmark::DoNotOptimize(total);
    }
    std::fclose(f);
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(text.size()));
}
BENCHMARK(read_scores);

void write_counts(benchmark::State& state) {
    const std::vector<int> v = scores(1 << 16);
    std::FILE* f = std::fopen("/dev/null", "w");
    for (auto _ : state)
        for (int x : v) {
            // Negation cannot overflow, as no score goes beyond 999999 in size.
            quibbet::write(x < 0 ? -x : x, f);
            quibbet::putc_to(' ', f);
        }
    std::fclose(f);
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(v.size()));
}
BENCHMARK(write_counts);

void modify_query(benchmark::State& state) {
    using namespace quibbet::fast;
    n = maxn - 1;
    std::mt19937 rng(2);
    for (auto _ : state) {
        // The remainder is 0..n-1, so the position l + 1 and the one queried below both stay
        // within 1..n.
        const int l = static_cast<int>(rng() % n);
        modify(l + 1, 1);
        modify(n, -1);
        benchmark::DoNotOptimize(query(static_cast<int>(rng() % n) + 1));
    }
}
BENCHMARK(modify_query);

quibbet::fast::monotonous_queue q;

void push_pop(benchmark::State& state) {
    const int t = static_cast<int>(state.range(0));
    const std::vector<int> v = scores(quibbet::fast::maxn - 1);
    for (auto _ : state) {
        // The queue outlives the iteration, so it is reset to keep one pass's entries out of the
        // next.
        q.init();
        long long total = 0;
        for (int i = 1; i < quibbet::fast::maxn; ++i) {
            // Index i runs from 1 while v starts at 0; total is the prefix total of the first i
            // scores.
            total += v[static_cast<std::size_t>(i - 1)];
            q.pop(i - t - 1);
            q.push(total, i);
        }
        benchmark::DoNotOptimize(q.val[q.head]);
    }
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * (quibbet::fast::maxn - 1));
}
// The argument is t, read through state.range(0): one run with 1000, one with 10.
BENCHMARK(push_pop)->Arg(1000)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
