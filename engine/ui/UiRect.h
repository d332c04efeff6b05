#pragma once
// The rectangle of a UI element, placed inside its parent's rectangle (or its canvas) by anchors,
// a pivot, a position and a size, all in canvas units:
//
//   AnchorMin, AnchorMax  corners of the anchor box as fractions of the parent's rectangle
//                         (equal: the element keeps its Size; apart: it stretches with the parent)
//   Pivot                 the point of the element (fractions of its own size) that Position places
//   Position              offset of the pivot from the anchor box's pivot point
//   Size                  the size, or, along a stretched axis, what is added to the anchor span
//
//   ScreenRect()          the rectangle in screen pixels on the current screen (origin bottom-left)
//   Width(), Height()     its size in canvas units
//   SetSize(size)         sets Size
//
// An object without a UiRect under a canvas covers its parent's rectangle; a canvas's own object
// covers the whole screen.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class SceneObject;

struct UiBox {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
    [[nodiscard]] bool Contains(Vec2 p) const noexcept {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    [[nodiscard]] Vec2 Center() const noexcept { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(const UiBox&, const UiBox&) = default;
};

class UiRect : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    [[nodiscard]] UiBox ScreenRect() const;
    [[nodiscard]] float Width() const;
    [[nodiscard]] float Height() const;
    void SetSize(Vec2 size) noexcept { Size = size; }

    Vec2 AnchorMin{0.5f, 0.5f};
    Vec2 AnchorMax{0.5f, 0.5f};
    Vec2 Pivot{0.5f, 0.5f};
    Vec2 Position{};
    Vec2 Size{100, 100};
};

// Layout of any object under a canvas, on a screen of the given size in pixels.
struct UiLayout {
    [[nodiscard]] static Canvas* CanvasOf(const SceneObject& object);  // nearest on the object or above it
    [[nodiscard]] static UiBox ScreenRectOf(const SceneObject& object, int screenWidth, int screenHeight);
    [[nodiscard]] static float ScaleOf(const SceneObject& object, int screenWidth, int screenHeight);  // pixels per canvas unit
};

}  // namespace engine
