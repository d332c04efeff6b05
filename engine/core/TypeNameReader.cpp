#include "engine/core/TypeNameReader.h"

#include <vector>

namespace engine {
namespace {

// A type as it is written, in two halves: a function or an array type puts what modifies it
// between them ("void " "(*)" "(int)", "int " "(&) " "[3]").
struct Written {
    enum class Kind { Plain, Function, Array };
    std::string left;
    std::string right;
    Kind kind = Kind::Plain;

    [[nodiscard]] std::string Text() const { return left + right; }
};

const char* BuiltIn(char c) {
    switch (c) {
        case 'v': return "void";
        case 'w': return "wchar_t";
        case 'b': return "bool";
        case 'c': return "char";
        case 'a': return "signed char";
        case 'h': return "unsigned char";
        case 's': return "short";
        case 't': return "unsigned short";
        case 'i': return "int";
        case 'j': return "unsigned int";
        case 'l': return "long";
        case 'm': return "unsigned long";
        case 'x': return "long long";
        case 'y': return "unsigned long long";
        case 'n': return "__int128";
        case 'o': return "unsigned __int128";
        case 'f': return "float";
        case 'd': return "double";
        case 'e': return "long double";
        case 'g': return "__float128";
        case 'z': return "...";
        default: return nullptr;
    }
}

const char* BuiltInAfterD(char c) {
    switch (c) {
        case 'n': return "std::nullptr_t";
        case 'i': return "char32_t";
        case 's': return "char16_t";
        case 'u': return "char8_t";
        case 'a': return "auto";
        case 'c': return "decltype(auto)";
        default: return nullptr;
    }
}

// The abbreviations of the standard library's names ("Sa" is std::allocator).
const char* Abbreviation(char c) {
    switch (c) {
        case 'a': return "std::allocator";
        case 'b': return "std::basic_string";
        case 's': return "std::string";
        case 'i': return "std::istream";
        case 'o': return "std::ostream";
        case 'd': return "std::iostream";
        default: return nullptr;
    }
}

// The suffix a whole-number template argument is written with ("3ul"); a type of a longer name is
// written as a cast instead ("(char)65").
const char* NumberSuffix(char c) {
    switch (c) {
        case 'i': return "";
        case 'j': return "u";
        case 'l': return "l";
        case 'm': return "ul";
        case 'x': return "ll";
        case 'y': return "ull";
        default: return nullptr;
    }
}

class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}

    std::optional<std::string> Whole() {
        std::optional<Written> type = Type();
        if (!type || _at != _text.size()) return std::nullopt;
        return type->Text();
    }

private:
    std::string_view _text;
    std::size_t _at = 0;
    std::vector<Written> _seen;  // what a back-reference (S_, S0_, ...) may name, in order

    [[nodiscard]] char Peek(std::size_t ahead = 0) const {
        return _at + ahead < _text.size() ? _text[_at + ahead] : '\0';
    }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++_at;
        return true;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    const Written& Remember(Written w) { return _seen.emplace_back(std::move(w)); }
    static Written Plain(std::string text) { return {std::move(text), {}, Written::Kind::Plain}; }

    std::optional<Written> Type() {
        const char c = Peek();
        if (const char* name = BuiltIn(c)) {
            ++_at;
            return Plain(name);
        }
        switch (c) {
            case 'D': {
                const char* name = BuiltInAfterD(Peek(1));
                if (!name) return std::nullopt;
                _at += 2;
                return Plain(name);
            }
            case 'r':
            case 'V':
            case 'K': return Qualified();
            case 'P':
            case 'R':
            case 'O': return Indirect();
            case 'F': return Function();
            case 'A': return Array();
            case 'N': {
                std::optional<std::string> name = Nested();
                if (!name) return std::nullopt;
                return Plain(std::move(*name));
            }
            case 'S': return FromS();
            default:
                if (!IsDigit(c)) return std::nullopt;
                std::optional<std::string> name = Source();
                if (!name) return std::nullopt;
                return Unscoped(std::move(*name));
        }
    }

    // const, volatile and restrict, written after what they qualify.
    std::optional<Written> Qualified() {
        std::string qualifiers;
        if (Eat('r')) qualifiers = " restrict";
        if (Eat('V')) qualifiers = " volatile" + qualifiers;
        if (Eat('K')) qualifiers = " const" + qualifiers;
        std::optional<Written> inner = Type();
        if (!inner || inner->kind != Written::Kind::Plain) return std::nullopt;
        return Remember(Plain(inner->Text() + qualifiers));
    }

    std::optional<Written> Indirect() {
        const char c = _text[_at++];
        const char* mark = c == 'P' ? "*" : c == 'R' ? "&" : "&&";
        std::optional<Written> inner = Type();
        if (!inner) return std::nullopt;
        switch (inner->kind) {
            case Written::Kind::Plain: return Remember(Plain(inner->Text() + mark));
            case Written::Kind::Function: return Remember(Plain(inner->left + "(" + mark + ")" + inner->right));
            case Written::Kind::Array: return Remember(Plain(inner->left + "(" + mark + ") " + inner->right));
        }
        return std::nullopt;
    }

    std::optional<Written> Function() {
        ++_at;  // F
        Eat('Y');
        std::optional<Written> result = Type();
        if (!result || result->kind != Written::Kind::Plain) return std::nullopt;
        std::string parameters;
        if (Peek() == 'v' && Peek(1) == 'E') {
            ++_at;
        } else {
            while (Peek() != 'E') {
                std::optional<Written> parameter = Type();
                if (!parameter) return std::nullopt;
                parameters += (parameters.empty() ? "" : ", ") + parameter->Text();
            }
        }
        if (!Eat('E')) return std::nullopt;
        return Remember({result->Text() + " ", "(" + parameters + ")", Written::Kind::Function});
    }

    std::optional<Written> Array() {
        ++_at;  // A
        std::string count;
        while (IsDigit(Peek())) count += _text[_at++];
        if (!Eat('_')) return std::nullopt;  // no count: an array of unknown bound, "int []"
        std::optional<Written> element = Type();
        if (!element || element->kind != Written::Kind::Plain) return std::nullopt;
        return Remember({element->Text() + " ", "[" + count + "]", Written::Kind::Array});
    }

    // A name outside any nesting: remembered as a template's name too when arguments follow.
    std::optional<Written> Unscoped(std::string name) {
        Remember(Plain(name));
        if (Peek() != 'I') return _seen.back();
        std::optional<std::string> arguments = Arguments();
        if (!arguments) return std::nullopt;
        return Remember(Plain(name + *arguments));
    }

    // What starts with S: std:: (St), an abbreviation (Sa), or a back-reference (S_, S0_, ...).
    std::optional<Written> FromS() {
        if (Peek(1) == 't') {
            _at += 2;
            std::optional<std::string> name = Source();
            if (!name) return std::nullopt;
            return Unscoped("std::" + *name);
        }
        std::optional<std::string> name = Back();
        if (!name) return std::nullopt;
        if (Peek() != 'I') return Plain(std::move(*name));
        std::optional<std::string> arguments = Arguments();
        if (!arguments) return std::nullopt;
        return Remember(Plain(*name + *arguments));
    }

    // S_ or S<base 36>_ (the n-th name remembered), or an abbreviation; leaves St to the caller.
    std::optional<std::string> Back() {
        ++_at;  // S
        if (const char* name = Abbreviation(Peek())) {
            ++_at;
            return std::string(name);
        }
        std::size_t index = 0;
        if (!Eat('_')) {
            std::size_t n = 0;
            bool any = false;
            for (char c = Peek(); (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); c = Peek()) {
                n = n * 36 + static_cast<std::size_t>(IsDigit(c) ? c - '0' : c - 'A' + 10);
                any = true;
                ++_at;
            }
            if (!any || !Eat('_')) return std::nullopt;
            index = n + 1;
        }
        if (index >= _seen.size()) return std::nullopt;
        return _seen[index].Text();
    }

    // N prefix... E: each longer prefix is remembered, the whole name last.
    std::optional<std::string> Nested() {
        ++_at;  // N
        std::string name;
        while (!Eat('E')) {
            const char c = Peek();
            if (c == 'S' && Peek(1) == 't') {
                _at += 2;
                name = "std";
            } else if (c == 'S') {
                std::optional<std::string> back = Back();
                if (!back) return std::nullopt;
                name = std::move(*back);
            } else if (c == 'I') {
                if (name.empty()) return std::nullopt;
                std::optional<std::string> arguments = Arguments();
                if (!arguments) return std::nullopt;
                name += *arguments;
                Remember(Plain(name));
            } else if (IsDigit(c)) {
                std::optional<std::string> part = Source();
                if (!part) return std::nullopt;
                name = name.empty() ? std::move(*part) : name + "::" + *part;
                Remember(Plain(name));
            } else {
                return std::nullopt;  // a method's qualifiers, a constructor, a lambda: not a type's name
            }
        }
        if (name.empty()) return std::nullopt;
        return name;
    }

    // <length><identifier>; the compiler's name for an anonymous namespace reads as such.
    std::optional<std::string> Source() {
        std::size_t length = 0;
        while (IsDigit(Peek())) {
            length = length * 10 + static_cast<std::size_t>(_text[_at++] - '0');
            if (length > _text.size()) return std::nullopt;
        }
        if (length == 0 || _at + length > _text.size()) return std::nullopt;
        const std::string_view id = _text.substr(_at, length);
        _at += length;
        if (id.starts_with("_GLOBAL__N")) return std::string("(anonymous namespace)");
        return std::string(id);
    }

    // I argument... E, written "<a, b>" ("> >" where the last argument ends in '>').
    std::optional<std::string> Arguments() {
        ++_at;  // I
        std::string list;
        while (!Eat('E')) {
            std::optional<std::string> argument = Argument();
            if (!argument) return std::nullopt;
            if (!argument->empty()) list += (list.empty() ? "" : ", ") + *argument;
        }
        return "<" + list + (list.ends_with('>') ? " >" : ">");
    }

    // A type, a whole number or truth value (L...E), or a pack (J...E, empty when it holds nothing).
    std::optional<std::string> Argument() {
        if (Eat('J')) {
            std::string pack;
            while (!Eat('E')) {
                std::optional<std::string> argument = Argument();
                if (!argument) return std::nullopt;
                if (!argument->empty()) pack += (pack.empty() ? "" : ", ") + *argument;
            }
            return pack;
        }
        if (Peek() == 'L') return Literal();
        std::optional<Written> type = Type();
        if (!type) return std::nullopt;
        return type->Text();
    }

    std::optional<std::string> Literal() {
        ++_at;  // L
        const char type = Peek();
        const char* name = BuiltIn(type);
        if (!name || type == 'v' || type == 'z') return std::nullopt;
        ++_at;
        const bool negative = Eat('n');
        std::string digits;
        while (IsDigit(Peek())) digits += _text[_at++];
        if (digits.empty() || !Eat('E')) return std::nullopt;
        if (type == 'b') {
            if (negative || (digits != "0" && digits != "1")) return std::nullopt;
            return std::string(digits == "1" ? "true" : "false");
        }
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of + over these.
        std::string value = negative ? "-" : "";
        value += digits;
        if (const char* suffix = NumberSuffix(type)) return value.append(suffix);
        std::string cast = "(";
        cast.append(name).append(")").append(value);
        return cast;
    }
};

}  // namespace

std::optional<std::string> ReadMangledTypeName(std::string_view mangled) { return Reader(mangled).Whole(); }

}  // namespace engine
