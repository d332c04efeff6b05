#pragma once
// The pointer ray cast over the UI: every element under a screen position, topmost first.
//
// Canvases are taken from the highest SortOrder down (equal orders: the later one in the scene
// first); inside a canvas, elements drawn later lie on top: a later sibling over an earlier one, a
// child over its parent. Only active objects and enabled graphics whose RaycastTarget is set are
// listed.
//
//   UiHit            one element: the object, the graphic that was hit, and the canvas (the ray
//                    cast module) that found it; Valid() when the object and the canvas are set
//   RaycastUi        appends the elements under `screenPixels` (origin bottom-left) to `results`
//   ButtonUnder      the button that a tap at that position would reach: the nearest button on
//                    or above the topmost element, or nothing
//   TappableButtons  the buttons a tap could reach now, each with the screen point to tap (its
//                    rectangle's centre, where it is the one a tap reaches), in drawing order; what a
//                    bot taps to go through the screens as a player does

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Button;
class Canvas;
class Component;
class Scene;
class SceneObject;
class UiGraphic;

struct UiHit {
    Ref<SceneObject> object;
    Ref<UiGraphic> element;
    Ref<Canvas> module;
    [[nodiscard]] bool Valid() const noexcept { return static_cast<bool>(object) && static_cast<bool>(module); }
};

void RaycastUi(Scene& scene, Vec2 screenPixels, int screenWidth, int screenHeight, std::vector<UiHit>& results);
[[nodiscard]] Ref<Button> ButtonUnder(Scene& scene, Vec2 screenPixels, int screenWidth, int screenHeight);

struct TappableButton {
    Ref<Button> button;
    Vec2 at;
};
void TappableButtons(Scene& scene, int screenWidth, int screenHeight, std::vector<TappableButton>& out);

// Canvases of a scene in drawing order (lowest SortOrder first, then scene order), active ones only.
void CanvasesInDrawOrder(Scene& scene, std::vector<Canvas*>& out);

}  // namespace engine
