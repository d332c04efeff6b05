#include "template/savable/Utf8Text.h"

namespace Template::Scripts::Savable {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD

// Walks the bytes as the common UTF-8 decoders do: each maximal ill-formed part (a lone
// continuation byte, a sequence cut short, an overlong form, a surrogate, a value past U+10FFFF)
// becomes one replacement character. `emitValid(begin, end)` gets runs of well-formed bytes.
template <class ValidRun, class Invalid>
void Walk(std::span<const std::uint8_t> bytes, ValidRun emitValid, Invalid emitInvalid) {
    std::size_t i = 0;
    std::size_t runStart = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const std::uint8_t lead = bytes[i];
        std::size_t needed = 0;
        std::uint8_t lower = 0x80;
        std::uint8_t upper = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            if (lead == 0xE0) lower = 0xA0;
            if (lead == 0xED) upper = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            if (lead == 0xF0) lower = 0x90;
            if (lead == 0xF4) upper = 0x8F;
        }
        std::size_t end = i + 1;
        bool good = needed > 0;
        for (std::size_t k = 0; good && k < needed; ++k) {
            if (end >= n || bytes[end] < lower || bytes[end] > upper) {
                good = false;
                break;
            }
            ++end;
            lower = 0x80;
            upper = 0xBF;
        }
        if (good) {
            i = end;
            continue;
        }
        emitValid(runStart, i);
        emitInvalid();
        i = end;  // the bytes that did fit belong to the ill-formed part; the offending one starts anew
        runStart = i;
    }
    emitValid(runStart, n);
}

}  // namespace

bool IsValidUtf8(std::span<const std::uint8_t> bytes) noexcept {
    bool valid = true;
    Walk(bytes, [](std::size_t, std::size_t) {}, [&valid] { valid = false; });
    return valid;
}

std::string ToValidUtf8(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size());
    Walk(
        bytes,
        [&](std::size_t begin, std::size_t end) {
            text.append(reinterpret_cast<const char*>(bytes.data()) + begin, end - begin);
        },
        [&text] { text.append(Replacement); });
    return text;
}

std::span<const std::uint8_t> BytesOf(std::string_view text) noexcept {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace Template::Scripts::Savable
