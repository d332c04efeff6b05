/*
 * Decodes an image file through stb_image, forced to three channels, and copies the width * height
 * * 3 bytes before freeing the decoder's buffer.
 */
#include "Picture.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

Picture ReadPng(const std::filesystem::path& path) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return {};
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3);
    stbi_image_free(data);
    return p;
}
