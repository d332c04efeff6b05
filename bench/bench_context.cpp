// The engine context's per-module state: the look-up every facade (the current runtime, its
// preferences and input, the materials, vibration, analytics) makes, from the frame's thread, and
// from several threads at once (autosave loops carrying their runtime's context).

#include <benchmark/benchmark.h>

#include "engine/core/EngineContext.h"

namespace {

struct Probe {
    int value = 0;
};
struct OtherProbe {
    int value = 0;
};

engine::EngineContext& SharedContext() {
    static engine::EngineContext context;
    return context;
}

void BM_ContextOwnLookup(benchmark::State& state) {
    engine::EngineContext& context = SharedContext();
    for (auto _ : state) {
        benchmark::DoNotOptimize(context.Own<Probe>().value);
        benchmark::DoNotOptimize(context.Own<OtherProbe>().value);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ContextOwnLookup)->Threads(1)->Threads(4)->UseRealTime();

// As a facade does it: the current context first.
void BM_CurrentContextOwnLookup(benchmark::State& state) {
    (void)SharedContext();
    for (auto _ : state) benchmark::DoNotOptimize(engine::EngineContext::Current().Own<Probe>().value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurrentContextOwnLookup);

}  // namespace

BENCHMARK_MAIN();
