#pragma once
// Writes what the current framebuffer holds (before it is swapped) to a PNG file, top row first.
// Throws std::runtime_error naming the file when it cannot be written.

#include <string>

namespace app {

void WriteScreenshot(const std::string& path, int width, int height);

}  // namespace app
