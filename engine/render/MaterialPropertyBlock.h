#pragma once
// Per-renderer shader parameter overrides: named floats and colours that a renderer's shader reads
// in place of its material's, without a copy of the material (so renderers still draw in one batch).
//
//   SetFloat / GetFloat      a named float ("_Angle" of the recruiting ring)
//   SetColor / GetColor      a named colour ("_Color" of a see-through building)
//   HasFloat / HasColor      whether the name is set
//   Clear                    no overrides
//   IsEmpty                  whether anything is set

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, Color value);
    [[nodiscard]] float GetFloat(std::string_view name, float fallback = 0) const;
    [[nodiscard]] Color GetColor(std::string_view name, Color fallback = {}) const;
    [[nodiscard]] bool HasFloat(std::string_view name) const;
    [[nodiscard]] bool HasColor(std::string_view name) const;
    void Clear() noexcept;
    [[nodiscard]] bool IsEmpty() const noexcept { return _floats.empty() && _colors.empty(); }

private:
    template <class T>
    struct Entry {
        std::string name;
        T value;
    };
    std::vector<Entry<float>> _floats;
    std::vector<Entry<Color>> _colors;
};

}  // namespace engine
