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
    canvas->SortOrder = 1000;  // over every screen of the game
    engine::SceneObject& strip = scene.CreateObject("Save Notice Strip", &root);
    auto rect = strip.AddComponent<engine::UiRect>();
    // Along the bottom edge: the top holds the crowd slider and the settings gear, the middle the
    // start and result screens' buttons.
    rect->AnchorMin = {0, 0};
    rect->AnchorMax = {1, 0};
    rect->Pivot = {0.5f, 0};
    rect->Position = {0, 48};
    rect->Size = {-96, 110};
    auto back = strip.AddComponent<engine::Image>();
    back->Color = {0.85f, 0.2f, 0.25f, 0.92f};
    back->CornerRadius = 36;
    back->RaycastTarget = false;  // a tap goes through to the game below
    engine::SceneObject& text = scene.CreateObject("Save Notice Text", &strip);
    auto label = text.AddComponent<engine::Label>();
    label->Text = kText;
    label->FontSize = 52;
    label->Color = {1, 1, 1, 1};
    _notice = root.Self();
}

}  // namespace app
