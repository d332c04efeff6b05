/*
 * Reads a file in binary chunks into one string, closing the handle on every return.
 */
#include "engine/core/FileText.h"

#include <cstdio>
#include <memory>

namespace engine {

std::optional<std::string> ReadFileText(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    std::string text;
    char chunk[16384];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        text.append(chunk, got);
        // A short read means the end or an error; ferror below tells which.
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) return std::nullopt;
    return text;
}

}  // namespace engine
