// The composition core's hot paths: delivering a signal, and injecting components.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "template/di/MonoDI.h"
#include "template/FrameworkComponents.h"
#include "template/signal/SignalBus.h"

using namespace Template::Scripts;

namespace {

struct Tick {
    int Amount = 0;
};

// Adding to a total gives each delivery a small visible effect. With Amount at 1, the total equals
// the number of signals this receiver has got.
struct Counter : engine::Object {
    long total = 0;
    void OnTick(Tick t) { total += t.Amount; }
};

// The returned vector owns the counters. Both benchmarks below register raw pointers taken from
// it, so it must stay in scope while signals or callbacks run.
std::vector<std::shared_ptr<Counter>> MakeCounters(int n) {
    std::vector<std::shared_ptr<Counter>> out;
    for (int i = 0; i < n; ++i) out.push_back(std::make_shared<Counter>());
    return out;
}

void BM_SignalBusFire(benchmark::State& state) {
    auto counters = MakeCounters(static_cast<int>(state.range(0)));
    // Declared after the counters, so it is destroyed before the receivers it was given.
    Signal::SignalBus bus;
    for (auto& c : counters) bus.Sub<Tick>(c.get(), &Counter::OnTick);
    for (auto _ : state) {
        bus.Fire(Tick{1});
        // Makes the compiler treat the totals as observed, so it cannot merge or drop the
        // additions of successive iterations.
        benchmark::ClobberMemory();
    }
    // An item is one delivery, not one Fire: with 100 receivers, 1000 iterations count as 100000
    // items, which keeps the rates for 1, 10 and 100 comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SignalBusFire)->Arg(1)->Arg(10)->Arg(100);

// The yardstick: the same callbacks (a receiver and its member function) from a plain vector of
// std::function.
void BM_PlainFunctionLoop(benchmark::State& state) {
    auto counters = MakeCounters(static_cast<int>(state.range(0)));
    std::vector<std::function<void(Tick)>> callbacks;
    void (Counter::*method)(Tick) = &Counter::OnTick;
    // Hides the member pointer's value from the optimizer, so the loop pays for a real indirect
    // call instead of an inlined OnTick.
    benchmark::DoNotOptimize(method);
    for (auto& c : counters) {
        Counter* raw = c.get();
        callbacks.emplace_back([raw, method](Tick t) { (raw->*method)(t); });
    }
    for (auto _ : state) {
        const Tick t{1};
        for (auto& cb : callbacks) cb(t);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainFunctionLoop)->Arg(1)->Arg(10)->Arg(100);

// A component with five dependency slots (the five every injectable component has).
class FiveSlots : public DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d = engine::ClassDesc::Of<FiveSlots, DI::InjectedMono>("BenchFiveSlots");
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};

void BM_Inject10000Components(benchmark::State& state) {
    for (auto _ : state) {
        // Building the runtime and its 10000 objects is kept off the clock.
        state.PauseTiming();
        engine::Runtime runtime;
        Template::RegisterFrameworkComponents(runtime.Registry());
        std::vector<engine::SceneObject*> objects;
        runtime.SetBuildList({{"bench", "", [&](engine::Scene& s) {
                                  auto& root = s.CreateObject("Systems");
                                  root.AddComponent<DI::MonoDI>();
                                  for (int i = 0; i < 10000; ++i) {
                                      auto& o = s.CreateObject("c");
                                      // Must come before AddComponent: on an active object the
                                      // creation step would not be left for the timed loop.
                                      o.SetActive(false);
                                      o.AddComponent<FiveSlots>();
                                      objects.push_back(&o);
                                  }
                              }}});
        runtime.LoadSceneNow(0);
        auto root = DI::MonoDI::Instance();
        state.ResumeTiming();
        // Activation runs each component's creation step, which injects it.
        for (auto* o : objects) o->SetActive(true);
        benchmark::DoNotOptimize(root);
    }
}
// One iteration covers 10000 components, so 5 ms would mean 500 ns each.
BENCHMARK(BM_Inject10000Components)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
