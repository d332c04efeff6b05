#include "engine/core/JsonDepth.h"

#include <vector>

namespace engine {
namespace {

// One open object or list: for an object the key read last, for a list the index of its element.
struct Open {
    bool object = false;
    std::string key;
    std::size_t index = 0;
};

// The field a refusal names: the keys and indices down to the innermost object key still open,
// the part a person finds in the file; what lies below it is the nesting itself.
std::string FieldOf(const std::vector<Open>& open) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < open.size(); ++i)
        if (open[i].object && !open[i].key.empty()) end = i + 1;
    std::string field;
    for (std::size_t i = 0; i < end; ++i) {
        if (open[i].object) {
            if (!field.empty()) field += '.';
            field += open[i].key;
        } else {
            field += '[';
            field += std::to_string(open[i].index);
            field += ']';
        }
    }
    return field;
}

}  // namespace

std::string JsonTooDeep::Describe() const {
    std::string text = "nested more than " + std::to_string(most) + " deep at line " + std::to_string(line) +
                       ", column " + std::to_string(column);
    if (!field.empty()) text += ", in field \"" + field + "\"";
    return text;
}

std::optional<JsonTooDeep> FindTooDeepJson(std::string_view text, int most) {
    std::vector<Open> open;
    std::size_t line = 1, lineStart = 0;
    std::string lastString;  // the string read last, a key once a ':' follows it
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\n':
                ++line;
                lineStart = i + 1;
                break;
            case '"': {
                const std::size_t start = i + 1;
                ++i;
                while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
                if (i >= text.size()) return std::nullopt;  // an open string: the parser says so
                lastString.assign(text.substr(start, i - start));
                break;
            }
            case ':':
                if (!open.empty() && open.back().object) open.back().key = lastString;
                break;
            case ',':
                if (!open.empty() && !open.back().object) ++open.back().index;
                break;
            case '{':
            case '[':
                if (static_cast<int>(open.size()) >= most)
                    return JsonTooDeep{line, i - lineStart + 1, FieldOf(open), most};
                open.push_back({c == '{', {}, 0});
                break;
            case '}':
            case ']':
                if (!open.empty()) open.pop_back();
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

}  // namespace engine
