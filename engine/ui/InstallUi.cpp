/*
 * Adds the UI component classes to the registry and joins the pointer handling to the frame's
 * Input phase. The joined step captures nothing and works on the scene it is handed, so it is not
 * tied to one scene.
 */
#include "engine/ui/InstallUi.h"

#include "engine/core/FramePhases.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Add(Canvas::Desc());
    registry.Add(UiRect::Desc());
    registry.Add(UiGraphic::Desc());
    registry.Add(Image::Desc());
    registry.Add(Label::Desc());
    registry.Add(Slider::Desc());
    registry.Add(Button::Desc());
}

void InstallUi(FramePhases& phases, ComponentRegistry& registry) {
    RegisterUiComponents(registry);
    phases.Join(FramePhase::Input, "ui", [](Scene& scene) { UiEvents::Ensure(scene); }).Release();
}

}  // namespace engine
