#pragma once
// A screenshot the desktop program wrote, read back as 8-bit RGB.
//
//   Picture    its size and pixels; At(x, y) from the top-left, as in the window
//   ReadPng    a PNG file as a Picture (an empty one when it cannot be read)

#include <array>
#include <cstddef>
#include <filesystem>
#include <vector>

using Rgb = std::array<int, 3>;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    [[nodiscard]] Rgb At(int x, int y) const {
        const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

[[nodiscard]] Picture ReadPng(const std::filesystem::path& path);
