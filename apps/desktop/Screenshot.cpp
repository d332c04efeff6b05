/*
 * Reads the current framebuffer back as RGBA, turns it the right way up as RGB and hands it to
 * stb's PNG writer; an empty size, a GL error or a failed write throws with the path in the
 * message.
 */
#include "apps/desktop/Screenshot.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace app {

void WriteScreenshot(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) throw std::runtime_error("cannot take a screenshot of an empty window: " + path);
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<std::uint8_t> rgba(w * h * 4);
    // Rows are packed with no padding, which the index arithmetic of the copy below counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) throw std::runtime_error("cannot read the frame back for " + path);
    // GL rows start at the bottom; a picture's rows start at the top. The frame is opaque: drop alpha.
    std::vector<std::uint8_t> rgb(w * h * 3);
    // With h = 3, picture row 0 comes from GL row 2 and row 2 from GL row 0.
    for (std::size_t row = 0; row < h; ++row)
        for (std::size_t col = 0; col < w; ++col)
            for (std::size_t c = 0; c < 3; ++c) rgb[(row * w + col) * 3 + c] = rgba[((h - 1 - row) * w + col) * 4 + c];
    if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0)
        throw std::runtime_error("cannot write the screenshot " + path);
}

}  // namespace app
