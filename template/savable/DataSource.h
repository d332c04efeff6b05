#pragma once
// The save store's record: seven typed sections of (count, ids, values).
//
// Entry i of a section's ids names entry i of its values; both arrays hold exactly `count`
// elements once the record has been read or changed. Copying the record copies the counts and
// the references to the arrays, never their elements (see SharedArray).

#include <cstdint>
#include <string>

#include "template/savable/SharedArray.h"

namespace Template::Scripts::Savable {

struct DataSource {
    std::uint16_t CountInts = 0;    // 32-bit signed entries
    std::uint16_t CountUInts = 0;   // 32-bit unsigned entries
    std::uint16_t CountLong = 0;    // 64-bit signed entries
    std::uint16_t CountULong = 0;   // 64-bit unsigned entries
    std::uint16_t CountFloat = 0;   // single-precision entries
    std::uint16_t CountDouble = 0;  // double-precision entries
    std::uint16_t CountString = 0;  // text entries

    SharedArray<std::uint16_t> IntIds;
    SharedArray<std::int32_t> Ints;
    SharedArray<std::uint16_t> UIntIds;
    SharedArray<std::uint32_t> UInts;
    SharedArray<std::uint16_t> LongIds;
    SharedArray<std::int64_t> Longs;
    SharedArray<std::uint16_t> ULongIds;
    SharedArray<std::uint64_t> ULongs;
    SharedArray<std::uint16_t> FloatIds;
    SharedArray<float> Floats;
    SharedArray<std::uint16_t> DoubleIds;
    SharedArray<double> Doubles;
    SharedArray<std::uint16_t> StringIds;
    SharedArray<std::string> Strings;  // UTF-8
};

}  // namespace Template::Scripts::Savable
