#pragma once
// The UI module: its components in the registry.
//
//   RegisterUiComponents(registry)   Canvas, UiRect, Image, Label, Slider, Button

namespace engine {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
