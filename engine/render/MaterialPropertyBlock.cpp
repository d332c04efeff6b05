/*
 * Stores per-renderer shader overrides as two separate lists, one for floats and one for colours,
 * searched from the front by exact name.
 */
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
namespace {

// Overwrites the entry of that name or appends one, so a name occurs at most once in a list and
// Find's first match is the only one.
template <class Entries, class T>
void Set(Entries& entries, std::string_view name, T value) {
    for (auto& e : entries)
        if (e.name == name) {
            e.value = value;
            return;
        }
    entries.push_back({std::string(name), value});
}

template <class Entries>
auto* Find(const Entries& entries, std::string_view name) {
    for (const auto& e : entries)
        if (e.name == name) return &e;
    // The decltype only names the pointer type and is not evaluated, so an empty list is fine; the
    // cast gives both returns the same type, as auto requires.
    return static_cast<decltype(&entries.front())>(nullptr);
}

}  // namespace

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) { Set(_floats, name, value); }
void MaterialPropertyBlock::SetColor(std::string_view name, Color value) { Set(_colors, name, value); }

float MaterialPropertyBlock::GetFloat(std::string_view name, float fallback) const {
    const auto* e = Find(_floats, name);
    return e ? e->value : fallback;
}

Color MaterialPropertyBlock::GetColor(std::string_view name, Color fallback) const {
    const auto* e = Find(_colors, name);
    return e ? e->value : fallback;
}

bool MaterialPropertyBlock::HasFloat(std::string_view name) const { return Find(_floats, name) != nullptr; }
bool MaterialPropertyBlock::HasColor(std::string_view name) const { return Find(_colors, name) != nullptr; }

void MaterialPropertyBlock::Clear() noexcept {
    _floats.clear();
    _colors.clear();
}

}  // namespace engine
