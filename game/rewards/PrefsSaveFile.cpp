/*
 * Maps a file's bytes to integer preferences and back, with the length stored beside the chunks so
 * that reading knows where to stop.
 */
#include "game/rewards/PrefsSaveFile.h"

#include "engine/platform/Prefs.h"

namespace {
std::string Key(const std::string& path) { return "SaveFile." + path; }
std::string Chunk(const std::string& path, std::size_t i) { return Key(path) + "." + std::to_string(i); }
}  // namespace

void PrefsSaveFile::WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) {
    engine::PrefMap changes;
    changes[Key(filePath)] = static_cast<int>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        int packed = 0;
        // Lowest byte first: 1, 2, 3 pack to 0x030201. Three bytes fill 24 bits, so the integer
        // stays non-negative; a short last chunk is padded with zeros.
        for (std::size_t b = 0; b < 3; ++b) packed |= (i + b < bytes.size() ? bytes[i + b] : 0) << (8 * b);
        changes[Chunk(filePath, i / 3)] = packed;
    }
    engine::Prefs::SetValues(changes);
}

std::vector<std::uint8_t> PrefsSaveFile::ReadBytes(const std::string& filePath) {
    const int size = engine::Prefs::GetInt(Key(filePath), 0);
    std::vector<std::uint8_t> bytes;
    // An absent or empty file gives an empty vector.
    if (size <= 0) return bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i) {
        const int packed = engine::Prefs::GetInt(Chunk(filePath, i / 3), 0);
        bytes.push_back(static_cast<std::uint8_t>((packed >> (8 * (i % 3))) & 0xff));
    }
    return bytes;
}
