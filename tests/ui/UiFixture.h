#pragma once
// A scene built in code with a canvas, for the UI tests: helpers that add rectangles, images and
// buttons under a parent, and taps through the runtime's input state.

#include <string>

#include "engine/runtime/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "support/SceneFixture.h"

namespace ui_test {

inline engine::SceneObject& AddRect(engine::Scene& s, engine::SceneObject* parent, std::string name, engine::Vec2 amin,
                                    engine::Vec2 amax, engine::Vec2 pivot, engine::Vec2 pos, engine::Vec2 size) {
    auto& o = s.CreateObject(std::move(name), parent);
    auto r = o.AddComponent<engine::UiRect>();
    r->AnchorMin = amin;
    r->AnchorMax = amax;
    r->Pivot = pivot;
    r->Position = pos;
    r->Size = size;
    return o;
}

// A centred image of the given size at `pos`.
inline engine::SceneObject& AddImage(engine::Scene& s, engine::SceneObject* parent, std::string name, engine::Vec2 pos,
                                     engine::Vec2 size) {
    auto& o = AddRect(s, parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    o.AddComponent<engine::Image>();
    return o;
}

inline void Tap(engine::Runtime& rt, engine::Vec2 at) {
    rt.GetInput().PointerDown(at);
    rt.GetInput().PointerUp(at);
}

}  // namespace ui_test
