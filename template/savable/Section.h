#pragma once
// The seven sections of the save record, in file order, as data: each names its record fields, so
// that reading, writing, the typed store and the tools walk one list instead of seven copies.
//
//   Section<T>          one section: short name, readable title, pointers to its three record fields
//   IntSection ...      the seven sections
//   ForEachSection(f)   calls f(section) for every section in file order

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "template/savable/DataSource.h"

namespace Template::Scripts::Savable {

template <class T>
struct Section {
    using Value = T;
    std::string_view Name;   // short name, as used by the save tool's JSON
    std::string_view Title;  // for messages
    std::uint16_t DataSource::*Count;
    SharedArray<std::uint16_t> DataSource::*Ids;
    SharedArray<T> DataSource::*Values;
};

inline constexpr Section<std::int32_t> IntSection{"ints", "32-bit signed integers", &DataSource::CountInts,
                                                  &DataSource::IntIds, &DataSource::Ints};
inline constexpr Section<std::uint32_t> UIntSection{"uints", "32-bit unsigned integers", &DataSource::CountUInts,
                                                    &DataSource::UIntIds, &DataSource::UInts};
inline constexpr Section<std::int64_t> LongSection{"longs", "64-bit signed integers", &DataSource::CountLong,
                                                   &DataSource::LongIds, &DataSource::Longs};
inline constexpr Section<std::uint64_t> ULongSection{"ulongs", "64-bit unsigned integers", &DataSource::CountULong,
                                                     &DataSource::ULongIds, &DataSource::ULongs};
inline constexpr Section<float> FloatSection{"floats", "single-precision numbers", &DataSource::CountFloat,
                                             &DataSource::FloatIds, &DataSource::Floats};
inline constexpr Section<double> DoubleSection{"doubles", "double-precision numbers", &DataSource::CountDouble,
                                               &DataSource::DoubleIds, &DataSource::Doubles};
inline constexpr Section<std::string> StringSection{"strings", "texts", &DataSource::CountString,
                                                    &DataSource::StringIds, &DataSource::Strings};

template <class F>
void ForEachSection(F&& f) {
    f(IntSection);
    f(UIntSection);
    f(LongSection);
    f(ULongSection);
    f(FloatSection);
    f(DoubleSection);
    f(StringSection);
}

// The title of the section that holds values of type T.
template <class T>
[[nodiscard]] std::string_view SectionTitle() {
    std::string_view title;
    ForEachSection([&title](const auto& section) {
        if constexpr (std::is_same_v<typename std::decay_t<decltype(section)>::Value, T>) title = section.Title;
    });
    return title;
}

}  // namespace Template::Scripts::Savable
