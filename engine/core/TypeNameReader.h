#pragma once
// Turns the compiler's name of a type (std::type_info::name(), the Itanium C++ ABI's mangled form)
// into the name a person writes: "N6engine3RefINS_9TransformEEE" reads "engine::Ref<engine::Transform>".
//
// It reads what type names hold: namespaces and classes, template arguments (types, whole numbers,
// true and false, packs), pointers, references, const and volatile, built-in types, arrays and
// function types, and the ABI's back-references. It writes them as the C++ library's demangler
// does, letter for letter ("std::vector<int, std::allocator<int> >", "char const*", "void (*)(int)"),
// for a fraction of that demangler's code, which the web build would otherwise carry whole.
// What it does not read (names local to a function, lambdas, member pointers, expressions) gives
// nothing, and the caller shows the mangled name.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

[[nodiscard]] std::optional<std::string> ReadMangledTypeName(std::string_view mangled);

}  // namespace engine
