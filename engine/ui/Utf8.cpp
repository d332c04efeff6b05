/*
 * Decodes UTF-8 into code points appended to `out`. Malformed input never stops it: a byte that
 * begins no valid sequence becomes one kReplacementCharacter, and decoding resumes at the next
 * byte.
 */
#include "engine/ui/Utf8.h"

namespace engine {

void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        int length = 0;
        char32_t cp = 0, least = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            // `least` is the smallest value that needs this length; it rejects overlong forms such
            // as C0 80, which would decode to 0.
            length = 2, cp = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, cp = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, cp = b & 0x07, least = 0x10000;
        } else {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        // Checked before the loop, so a sequence cut off by the end of the text is not read past
        // it.
        bool ok = i + static_cast<std::size_t>(length) <= n;
        for (int k = 1; ok && k < length; ++k) {
            const unsigned char c = s[i + static_cast<std::size_t>(k)];
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        if (ok && (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(kReplacementCharacter);
            // Skips one byte only, so in E2 41 the letter 41 survives.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
}

}  // namespace engine
