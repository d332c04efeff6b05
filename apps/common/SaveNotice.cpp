#include "apps/common/SaveNotice.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

namespace app {

SaveNotice::SaveNotice(engine::Runtime& runtime)
    : _runtime(runtime), _task(runtime.AddFrameTask([this] { Update(); }, "save notice")) {}

SaveNotice::~SaveNotice() = default;

bool SaveNotice::Showing() const {
    const engine::SceneObject* notice = _notice.Get();
    return notice && notice->ActiveSelf();
}

void SaveNotice::Update() {
    const bool unsaved = _runtime.Preferences().SaveProblem().has_value();
    engine::SceneObject* notice = _notice.Get();
    if (!unsaved || !_runtime.HasScene()) {
        if (notice) notice->SetActive(false);
        return;
    }
    if (notice) {
        notice->SetActive(true);
        return;
    }
    // Made once per scene, on the first frame that needs it: a scene load takes it with the rest.
    engine::Scene& scene = _runtime.ActiveScene();
    engine::SceneObject& root = scene.CreateObject("Save Notice");
    auto canvas = root.AddComponent<engine::Canvas>();
    // Over the start screen and the play's HUD, under every panel a tap opens (the result, the
    // settings, the shop, the daily reward): those hold what the player came for, and the strip is
    // seen again as they close.
    canvas->SortOrder = kSortOrder;
    engine::SceneObject& strip = scene.CreateObject("Save Notice Strip", &root);
    auto rect = strip.AddComponent<engine::UiRect>();
    // High on the screen, clear of the thumb's lower half: under the HUD (coins, crowd slider and
    // count, the gear) and the start screen's level band and the offline bonus's banner. The leader
    // stands lower, and in the opening flight it rises from the bottom edge to its place.
    rect->AnchorMin = {0, 1};
    rect->AnchorMax = {1, 1};
    rect->Pivot = {0.5f, 1};
    rect->Position = {0, -kTop};
    rect->Size = {-96, 100};
    auto back = strip.AddComponent<engine::Image>();
    back->Color = {0.85f, 0.2f, 0.25f, 0.92f};
    back->CornerRadius = 36;
    back->RaycastTarget = false;  // a tap goes through to the game below
    engine::SceneObject& text = scene.CreateObject("Save Notice Text", &strip);
    auto label = text.AddComponent<engine::Label>();
    label->Text = kText;
    label->FontSize = 48;
    label->Color = {1, 1, 1, 1};
    _notice = root.Self();
}

}  // namespace app
