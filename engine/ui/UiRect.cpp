/*
 * Computes where a UI object lies on the screen. ScreenRectOf climbs to the nearest canvas, or to
 * the top of the hierarchy, and on the way back down Place fits each UiRect into its parent's box.
 * Nothing is cached, so each query repeats the climb and sees the current anchors and sizes.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/core/ClassDesc.h"
#include "engine/ui/Canvas.h"

namespace engine {

const ClassDesc& UiRect::Desc() {
    // One static instance serves all callers; the ray cast compares descriptions by address, so
    // the identity matters.
    static const ClassDesc d = ClassDesc::Of<UiRect, Component>("UiRect")
                                   .Field("AnchorMin", &UiRect::AnchorMin)
                                   .Field("AnchorMax", &UiRect::AnchorMax)
                                   .Field("Pivot", &UiRect::Pivot)
                                   .Field("Position", &UiRect::Position)
                                   .Field("Size", &UiRect::Size);
    return d;
}

UiBox UiRect::ScreenRect() const { return UiLayout::ScreenRectOf(Owner(), Screen::Width(), Screen::Height()); }

float UiRect::Width() const {
    const int w = Screen::Width(), h = Screen::Height();
    // Pixels back to canvas units: 300 pixels at a scale of 1.5 are 200 units.
    return UiLayout::ScreenRectOf(Owner(), w, h).width / UiLayout::ScaleOf(Owner(), w, h);
}

float UiRect::Height() const {
    const int w = Screen::Width(), h = Screen::Height();
    return UiLayout::ScreenRectOf(Owner(), w, h).height / UiLayout::ScaleOf(Owner(), w, h);
}

Canvas* UiLayout::CanvasOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (auto c = o->GetComponent<Canvas>()) return c.Get();
    return nullptr;
}

float UiLayout::ScaleOf(const SceneObject& object, int screenWidth, int screenHeight) {
    const Canvas* canvas = CanvasOf(object);
    // Without a canvas one unit counts as one pixel, which also keeps Width and Height from
    // dividing by zero in that case.
    return canvas ? canvas->Scale(screenWidth, screenHeight) : 1.0f;
}

namespace {

UiBox Place(const UiRect& r, const UiBox& parent, float scale) {
    const float minX = parent.x + parent.width * r.AnchorMin.x, maxX = parent.x + parent.width * r.AnchorMax.x;
    const float minY = parent.y + parent.height * r.AnchorMin.y, maxY = parent.y + parent.height * r.AnchorMax.y;
    // In a parent 1000 wide at scale 2, anchors 0 and 1 with Size.x = -40 give 1000 - 80 = 920;
    // with a centred pivot and no offset, that leaves 40 pixels on each side.
    const float width = (maxX - minX) + r.Size.x * scale;
    const float height = (maxY - minY) + r.Size.y * scale;
    // The pivot point of the anchor box, moved by Position, is where the element's pivot goes.
    const float pivotX = minX + (maxX - minX) * r.Pivot.x + r.Position.x * scale;
    const float pivotY = minY + (maxY - minY) * r.Pivot.y + r.Position.y * scale;
    return {pivotX - width * r.Pivot.x, pivotY - height * r.Pivot.y, width, height};
}

}  // namespace

UiBox UiLayout::ScreenRectOf(const SceneObject& object, int screenWidth, int screenHeight) {
    const UiBox screen{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    // Tested before the parent, so a nested canvas also covers the screen and ends the recursion.
    if (object.GetComponent<Canvas>()) return screen;
    const SceneObject* parent = object.Parent();
    if (!parent) return screen;  // not under a canvas: nothing to place it by
    const UiBox parentBox = ScreenRectOf(*parent, screenWidth, screenHeight);
    auto rect = object.GetComponent<UiRect>();
    if (!rect) return parentBox;
    return Place(*rect, parentBox, ScaleOf(object, screenWidth, screenHeight));
}

}  // namespace engine
