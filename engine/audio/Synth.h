#pragma once
// The synthesiser: turns sound and music records (SoundRecord.h) into mono samples at kSampleRate,
// the same samples on every machine (our own noise, no library random source).
//
//   RenderSound(record)   the sound's samples, from its first layer's start to its last layer's end
//   RenderMusic(record)   exactly one loop: bars × beatsPerBar × stepsPerBeat steps; a note still
//                         sounding at the end of the loop carries on at its start, so it wraps without a seam
// Both keep the peak at or under kPeak (a louder mix is scaled down) and start and end at silence,
// so nothing clips and nothing clicks.
//   SoundLength(record) / MusicLength(record)   how many samples the render makes, without rendering

#include <cstddef>
#include <vector>

#include "engine/audio/SoundRecord.h"

namespace engine {

struct Synth {
    static constexpr int kSampleRate = 22050;
    static constexpr float kPeak = 0.89f;  // about -1 dBFS
    [[nodiscard]] static std::vector<float> RenderSound(const SoundRecord& record);
    [[nodiscard]] static std::vector<float> RenderMusic(const MusicRecord& record);
    [[nodiscard]] static std::size_t SoundLength(const SoundRecord& record) noexcept;
    [[nodiscard]] static std::size_t MusicLength(const MusicRecord& record) noexcept;
};

}  // namespace engine
