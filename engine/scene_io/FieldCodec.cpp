#include "engine/scene_io/FieldCodec.h"

#include <cmath>

namespace engine {

std::string DescribeJson(const nlohmann::json& j) {
    std::string text = j.dump();
    if (text.size() > 40) {
        // Cut between characters, never inside one: the message may end up in a JSON trace.
        std::size_t cut = 37;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean " + text;
        case nlohmann::json::value_t::string: return "a string " + text;
        case nlohmann::json::value_t::array: return "a list " + text;
        case nlohmann::json::value_t::object: return "an object " + text;
        default: return "a number " + text;
    }
}

bool FitsInFloat(double v) noexcept {
    // Halfway between the largest float and 2^128: from there on, rounding gives infinity.
    constexpr double kLimit = 0x1.ffffffp+127;
    return std::fabs(v) < kLimit;
}

void ReadFloats(const nlohmann::json& j, float* out, std::size_t n, const char* what) {
    if (!j.is_array() || j.size() != n) throw FieldTypeError(std::string("expected ") + what + ", got " + DescribeJson(j));
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) throw FieldTypeError(std::string("expected ") + what + ", got " + DescribeJson(j));
        const double v = j[i].get<double>();
        if (!FitsInFloat(v)) throw FieldTypeError(std::string("expected ") + what + " in range, got " + DescribeJson(j));
        out[i] = static_cast<float>(v);
    }
}

}  // namespace engine
