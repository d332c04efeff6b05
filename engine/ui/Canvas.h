#pragma once
// The root of a screen: every UI element below it is laid out, hit and drawn with it.
//
// Scale-to-fit: the canvas keeps its reference resolution whole on any screen. Its scale is the
// smaller of screen width / reference width and screen height / reference height, so a portrait
// phone fits the reference width and a landscape window fits the reference height; the canvas's
// own size in reference units is the screen size divided by that scale, and anchors spread the
// elements over it. One canvas unit is `Scale` screen pixels, whatever the pixel density.
//
//   ReferenceResolution   the size the screens were authored for (default 1080 × 1920, portrait)
//   SortOrder             canvases with a higher order are drawn over and hit before lower ones
//   Scale(w, h)           screen pixels per canvas unit on a w × h pixel screen
//   Size(w, h)            the canvas's size in canvas units on that screen

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    // Keeps the pointer's gesture state of its scene up to date even when no game code asks for it.
    void OnFrame() override;

    [[nodiscard]] float Scale(int screenWidth, int screenHeight) const noexcept;
    [[nodiscard]] Vec2 Size(int screenWidth, int screenHeight) const noexcept;

    Vec2 ReferenceResolution{1080, 1920};
    int SortOrder = 0;
};

}  // namespace engine
