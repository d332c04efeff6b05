#pragma once
// How deep JSON text nests, found before it is parsed. A value nested thousands deep is no file of
// ours; the parsed tree would be walked by recursion (copied, printed in a message, compared) and
// overflow the stack. Every reader of JSON refuses such text first, naming where it goes too deep.
//
//   kMostJsonDepth     the deepest nesting any of our files may have (objects and lists together);
//                      the deepest of ours (a scene's field value inside its component inside its
//                      object) is under ten
//   FindTooDeepJson    where the text first nests deeper than `most`, or nothing; strings are
//                      skipped as JSON reads them, and text that is not JSON is left to the parser
//   JsonTooDeep        the line and column of the opening bracket that goes too deep, and the
//                      field it lies in ("objects[2].components[0].fields.Burst"; empty at the top)
//   Describe()         "nested more than 64 deep at line 3, column 40, in field \"...\""

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMostJsonDepth = 64;

struct JsonTooDeep {
    std::size_t line = 1;
    std::size_t column = 1;
    std::string field;
    int most = kMostJsonDepth;

    [[nodiscard]] std::string Describe() const;
};

[[nodiscard]] std::optional<JsonTooDeep> FindTooDeepJson(std::string_view text, int most = kMostJsonDepth);

}  // namespace engine
