#pragma once
// UTF-8 text as code points. A byte sequence that is not valid UTF-8 (a stray continuation byte,
// a cut-off sequence, an overlong form, a surrogate, a value past U+10FFFF) becomes one U+FFFD
// per bad byte, so any text can be shown and measured.
//
//   DecodeUtf8(text, out)   appends the code points of `text` to `out`

#include <string_view>
#include <vector>

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace engine
