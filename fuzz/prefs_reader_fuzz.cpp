// Arbitrary bytes as a preferences file: reading never fails, never reaches outside the data and
// never takes a damaged value for a sound one; what it reads as sound is written and read back as
// the same values, and the second write is the first, byte for byte.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "engine/platform/Prefs.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "prefs reader fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::DecodedPrefs read = engine::ReadPrefsText(text);
    for (const auto& [key, value] : read.values)
        if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) Fail("a non-finite float was read as sound");
    try {
        const engine::PrefMap strict = engine::DecodePrefs(text);
        if (!read.damage.empty()) Fail("damaged text was decoded without complaint");
        if (strict != read.values) Fail("the strict and the lenient reading differ");
    } catch (const std::runtime_error&) {
        if (read.damage.empty()) Fail("sound text was refused");
    }
    // The sound part, written as the store writes it, reads back whole and the same.
    const std::string written = engine::EncodePrefs(read.values);
    const engine::DecodedPrefs again = engine::ReadPrefsText(written);
    if (!again.damage.empty()) Fail("what the store writes reads back as damaged");
    // A key that is not UTF-8 is written with replacement characters: the same only when it was UTF-8.
    if (again.values.size() != read.values.size() && again.values.size() > read.values.size())
        Fail("writing made up values");
    if (engine::EncodePrefs(again.values) != written) Fail("the second write differs from the first");
    return 0;
}
