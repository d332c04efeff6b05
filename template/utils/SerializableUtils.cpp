/*
 * Turns the vector and quaternion records into bracketed text through one shared helper, so both
 * follow the same number format.
 */
#include "template/utils/SerializableUtils.h"

#include <initializer_list>

#include "template/utils/NumberCulture.h"

namespace Template::Scripts::Utils::SerializableUtils {

namespace {

[[nodiscard]] std::string Bracketed(std::initializer_list<float> components) {
    std::string text = "[";
    // Empty before the first component and ", " after it, so 1, 2.5, -3 gives "[1, 2.5, -3]".
    const char* separator = "";
    for (const float component : components) {
        text += separator;
        text += NumberCulture::Device().General(component, NumberCulture::SingleDigits);
        separator = ", ";
    }
    return text + "]";
}

}  // namespace

std::string SerializableVector3::ToString() const { return Bracketed({x, y, z}); }

std::string SerializableQuaternion::ToString() const { return Bracketed({x, y, z, w}); }

}  // namespace Template::Scripts::Utils::SerializableUtils
