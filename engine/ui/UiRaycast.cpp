#include "engine/ui/UiRaycast.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

// Elements of one canvas in drawing order; nested canvases are drawn and hit on their own.
void Walk(SceneObject& o, const Canvas& canvas, Vec2 p, int w, int h, std::vector<UiHit>& drawn, bool isRoot) {
    if (!o.ActiveInHierarchy()) return;
    if (!isRoot && o.GetComponent<Canvas>()) return;
    bool boxKnown = false;
    UiBox box;
    for (const auto& c : o.Components()) {
        auto* g = dynamic_cast<UiGraphic*>(c);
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
    for (Canvas* canvas : canvases) Walk(canvas->Owner(), *canvas, p, w, h, drawn, true);
    results.insert(results.end(), drawn.rbegin(), drawn.rend());
}

Ref<Button> ButtonUnder(Scene& scene, Vec2 p, int w, int h) {
    std::vector<UiHit> hits;
    RaycastUi(scene, p, w, h, hits);
    if (hits.empty()) return {};
    for (SceneObject* o = hits.front().object.Get(); o; o = o->Parent()) {
        if (auto b = o->GetComponent<Button>(); b && b->Enabled()) return b;
        if (o->GetComponent<Canvas>()) break;
    }
    return {};
}

void TappableButtons(Scene& scene, int w, int h, std::vector<TappableButton>& out) {
    out.clear();
    std::vector<Canvas*> canvases;
    CanvasesInDrawOrder(scene, canvases);
    std::vector<SceneObject*> stack;
    for (Canvas* canvas : canvases) {
        stack.assign(1, &canvas->Owner());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->ActiveInHierarchy()) continue;
            if (auto b = o->GetComponent<Button>(); b && b->Enabled() && b->Interactable) {
                const Vec2 at = UiLayout::ScreenRectOf(*o, w, h).Center();
                if (ButtonUnder(scene, at, w, h) == b.Get()) out.push_back({b, at});
            }
            const auto children = o->Children();
            for (std::size_t i = children.size(); i-- > 0;)
                if (!children[i]->GetComponent<Canvas>()) stack.push_back(children[i]);
        }
    }
}

}  // namespace engine
