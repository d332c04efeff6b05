// Sound: reading and rendering every shipped sound and the music at load, and OpenAL Soft mixing 16 voices
// and the music, per second of audio (the desktop's mixer, run on a loopback device).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/core/EngineContext.h"

namespace {

const std::string kContent = std::string(CROWD_SOURCE_DIR) + "/content";

// Reading the records only: what a start with no device pays (headless).
void BM_ReadAllSoundsAtLoad(benchmark::State& state) {
    for (auto _ : state) {
        engine::Audio audio;
        audio.LoadFolder(kContent);
        benchmark::DoNotOptimize(audio.HasSound("join"));
    }
}
BENCHMARK(BM_ReadAllSoundsAtLoad)->Unit(benchmark::kMillisecond);

// Reading and rendering every sound and the music: what a device is given.
void BM_RenderAllSoundsAtLoad(benchmark::State& state) {
    for (auto _ : state) {
        engine::Audio audio;
        audio.LoadFolder(kContent);
        while (audio.PrepareNext()) {
        }
        benchmark::DoNotOptimize(audio.SoundSamples("join").data());
    }
}
BENCHMARK(BM_RenderAllSoundsAtLoad)->Unit(benchmark::kMillisecond);

// The longest single step the page takes after its first picture: making the largest clip.
void BM_LongestPrepareStep(benchmark::State& state) {
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Audio audio;
        audio.LoadFolder(kContent);
        state.ResumeTiming();
        for (;;) {
            const auto start = std::chrono::steady_clock::now();
            if (!audio.PrepareNext()) break;
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["longest_step_ms"] = longest;
}
BENCHMARK(BM_LongestPrepareStep)->Unit(benchmark::kMillisecond);

// One iteration is one second of 44.1 kHz stereo: 16 voices kept sounding (each restarted as it
// ends) over the looping music.
void BM_Mix16VoicesOneSecond(benchmark::State& state) {
    constexpr int kRate = 44100, kBlock = 441;  // 10 ms blocks
    engine::EngineContext context;
    engine::Audio audio;
    audio.LoadFolder(kContent);
    auto output = engine::OpenAlOutput::OpenLoopback(kRate);
    if (!output) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    engine::OpenAlOutput* mixer = output.get();
    audio.UseOutput(std::move(output));
    audio.PlayMusic("play");
    std::vector<float> block(kBlock * 2);
    const char* names[] = {"join", "catch", "alert", "coin", "win", "finish", "button", "start"};
    int next = 0;
    for (auto _ : state) {
        for (int b = 0; b < kRate / kBlock; ++b) {
            for (; audio.VoicesPlaying() < engine::Audio::kVoices; ++next)
                (void)audio.Play(names[next % 8], 0.5f, 1.0f + 0.01f * static_cast<float>(next % 40));
            mixer->Render(block.data(), kBlock);
            context.clock.unscaledNow += double(kBlock) / kRate;
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["voices"] = engine::Audio::kVoices;
}
BENCHMARK(BM_Mix16VoicesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
