#include "engine/ui/UiRaycast.h"

#include <algorithm>

#include "engine/core/ClassDesc.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

// The component as a T when its class is T or derives from it, found through the class
// descriptions (a short walk up the chain of bases) rather than a dynamic_cast: the ray cast runs
// over every UI element for each button the bot checks in each frame, and a dynamic_cast costs
// several times as much, under WebAssembly most of all.
template <class T>
[[nodiscard]] T* As(Component* c) {
    const ClassDesc* wanted = &T::Desc();
    for (const ClassDesc* d = &c->GetDesc(); d; d = d->Base())
        if (d == wanted) return static_cast<T*>(c);
    return nullptr;
}

// The object's first component of class T (or derived), as GetComponent<T> finds it.
template <class T>
[[nodiscard]] T* First(const SceneObject& o) {
    for (Component* c : o.Components())
        if (T* t = As<T>(c)) return t;
    return nullptr;
}

// Elements of one canvas in drawing order; nested canvases are drawn and hit on their own.
void Walk(SceneObject& o, const Canvas& canvas, Vec2 p, int w, int h, std::vector<UiHit>& drawn, bool isRoot) {
    if (!o.ActiveInHierarchy()) return;
    if (!isRoot && First<Canvas>(o)) return;
    bool boxKnown = false;
    UiBox box;
    for (Component* c : o.Components()) {
        auto* g = As<UiGraphic>(c);
        if (!g || !g->Enabled() || !g->RaycastTarget) continue;
        if (!boxKnown) {
            box = UiLayout::ScreenRectOf(o, w, h);
            boxKnown = true;
        }
        if (box.Contains(p)) {
            drawn.push_back({o.Self(), RefTo(g), RefTo(const_cast<Canvas*>(&canvas))});
            break;  // one entry per object
        }
    }
    for (const auto& child : o.Children()) Walk(*child, canvas, p, w, h, drawn, false);
}

// The elements under `p`, drawn order (topmost last), over canvases already in drawing order.
void DrawnUnder(const std::vector<Canvas*>& canvases, Vec2 p, int w, int h, std::vector<UiHit>& drawn) {
    drawn.clear();
    for (Canvas* canvas : canvases) Walk(canvas->Owner(), *canvas, p, w, h, drawn, true);
}

// The button a tap reaches when `drawn` lies under it: the nearest enabled one on or above the
// topmost element, inside that element's canvas.
Button* ButtonOver(const std::vector<UiHit>& drawn) {
    if (drawn.empty()) return nullptr;
    for (SceneObject* o = drawn.back().object.Get(); o; o = o->Parent()) {
        if (Button* b = First<Button>(*o); b && b->Enabled()) return b;
        if (First<Canvas>(*o)) break;
    }
    return nullptr;
}

}  // namespace

void CanvasesInDrawOrder(Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    // One canvas an object, its first enabled one: an object's canvases come one after another.
    for (const auto& canvas : scene.FindAll<Canvas>())
        if (canvas->Enabled() && (out.empty() || &out.back()->Owner() != &canvas->Owner())) out.push_back(canvas.Get());
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; });
}

void RaycastUi(Scene& scene, Vec2 p, int w, int h, std::vector<UiHit>& results) {
    std::vector<Canvas*> canvases;
    CanvasesInDrawOrder(scene, canvases);
    std::vector<UiHit> drawn;
    DrawnUnder(canvases, p, w, h, drawn);
    results.insert(results.end(), drawn.rbegin(), drawn.rend());
}

Ref<Button> ButtonUnder(Scene& scene, Vec2 p, int w, int h) {
    std::vector<Canvas*> canvases;
    CanvasesInDrawOrder(scene, canvases);
    std::vector<UiHit> drawn;
    DrawnUnder(canvases, p, w, h, drawn);
    Button* b = ButtonOver(drawn);
    return b ? RefTo(b) : Ref<Button>{};
}

void TappableButtons(Scene& scene, int w, int h, std::vector<TappableButton>& out) {
    out.clear();
    // The canvases and the list of hits are gathered once for all the buttons checked.
    std::vector<Canvas*> canvases;
    CanvasesInDrawOrder(scene, canvases);
    std::vector<UiHit> drawn;
    std::vector<SceneObject*> stack;
    for (Canvas* canvas : canvases) {
        stack.assign(1, &canvas->Owner());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->ActiveInHierarchy()) continue;
            if (Button* b = First<Button>(*o); b && b->Enabled() && b->Interactable) {
                const Vec2 at = UiLayout::ScreenRectOf(*o, w, h).Center();
                DrawnUnder(canvases, at, w, h, drawn);
                if (ButtonOver(drawn) == b) out.push_back({RefTo(b), at});
            }
            const auto children = o->Children();
            for (std::size_t i = children.size(); i-- > 0;)
                if (!First<Canvas>(*children[i])) stack.push_back(children[i]);
        }
    }
}

}  // namespace engine
