#pragma once
// The UI module: its components in the registry, and its step in the frame.
//
//   RegisterUiComponents(registry)   Canvas, UiRect, UiGraphic, Image, Label, Slider, Button
//   InstallUi(phases, registry)      registers them and joins the Input phase: the pointer's
//                                    gesture is given to the UI (button taps, UiPointer::Taken)
//                                    before any component's frame step reads the pointer

namespace engine {

class ComponentRegistry;
class FramePhases;

void RegisterUiComponents(ComponentRegistry& registry);
void InstallUi(FramePhases& phases, ComponentRegistry& registry);

}  // namespace engine
