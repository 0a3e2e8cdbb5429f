// The list's orders on a million names: sorting through keys made once an
// entry (what the list does), against comparing two entries at every step
// (naturalcompare and valuecompare, which make both keys each time). Run
// both interleaved:
//   order_bench --benchmark_enable_random_interleaving=true --benchmark_repetitions=5
#include "roworder.h"

#include <benchmark/benchmark.h>
#include <boost/any.hpp>

#include <algorithm>
#include <numeric>
#include <string>

namespace {

// Names as a generated script has them, in a shuffled order, and values of
// every kind.
const VariableStack& store(std::size_t count)
{
    static VariableStack s;
    if (s.names.size() != count) {
        s = VariableStack();
        std::uint64_t state = 42;
        for (std::size_t i = 0; i < count; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const auto pick = static_cast<std::uint32_t>(state >> 33);
            s.names.push_back((pick % 3 == 0   ? "Server.port"
                               : pick % 3 == 1 ? "cache_size"
                                               : "v") +
                              std::to_string(pick % count));
            if (pick % 2) {
                s.values.emplace_back(static_cast<std::int32_t>(pick));
                s.types.push_back(QRL_INTEGER);
            } else {
                s.values.emplace_back(std::string("text") + std::to_string(pick));
                s.types.push_back(QRL_STRING);
            }
        }
    }
    return s;
}

void BM_SortByName(benchmark::State& state)
{
    const VariableStack& s = store(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(sortedentries(s, s.names.size(), SortKey::name, false));
}

// The plain way the keyed sorts are measured against: std::sort with the
// comparison run on each pair, ties kept in file order.
template <typename Compare>
void sortcomparingeach(benchmark::State& state, Compare compare)
{
    const VariableStack& s = store(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::uint32_t> order(s.names.size());
        std::iota(order.begin(), order.end(), 0U);
        std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
            const int c = compare(s, x, y);
            return c != 0 ? c < 0 : x < y;
        });
        benchmark::DoNotOptimize(order);
    }
}

void BM_SortByNameComparingEach(benchmark::State& state)
{
    sortcomparingeach(state, [](const VariableStack& s, std::uint32_t a, std::uint32_t b) {
        return naturalcompare(s.names[a], s.names[b]);
    });
}

void BM_SortByValue(benchmark::State& state)
{
    const VariableStack& s = store(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(sortedentries(s, s.names.size(), SortKey::value, false));
}

void BM_SortByValueComparingEach(benchmark::State& state)
{
    sortcomparingeach(state,
                      [](const VariableStack& s, std::uint32_t a, std::uint32_t b) { return valuecompare(s, a, b); });
}

}  // namespace

BENCHMARK(BM_SortByName)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByNameComparingEach)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByValue)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByValueComparingEach)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
