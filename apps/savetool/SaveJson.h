#pragma once
// The save record as JSON, for the save tool:
//   {"ints":[[id,value],...],"uints":[...],"longs":[...],"ulongs":[...],"floats":[...],
//    "doubles":[...],"strings":[[id,"text"],...]}
// Sections and entries in file order. 64-bit values are exact; floating-point values take their
// shortest form that reads back as the same number, and non-finite ones are the strings "NaN",
// "Infinity" and "-Infinity".
//
//   ToJson        the record as one line of JSON
//   FromJson      a record from such JSON; SaveJsonError names the offending place and why
//   DescribeCut   where and how a file is cut short, as a sentence
//   DescribeRepeatedId  the first id that stands twice in one section, as a sentence; nothing when
//                 every id is unique (a store reading such a file answers one value and deletes the
//                 other, so FromJson refuses to make one)

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "template/savable/DataSource.h"
#include "template/savable/SaveFileReader.h"

namespace savetool {

class SaveJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[nodiscard]] std::string ToJson(const Template::Scripts::Savable::DataSource& record);
[[nodiscard]] Template::Scripts::Savable::DataSource FromJson(std::string_view text);
[[nodiscard]] std::optional<std::string> DescribeRepeatedId(const Template::Scripts::Savable::DataSource& record);
[[nodiscard]] std::string DescribeCut(const Template::Scripts::Savable::CutShort& cut,
                                      const Template::Scripts::Savable::DataSource& record, std::size_t fileSize);

}  // namespace savetool
