#pragma once
// The render data model: what the renderer reads from a scene. One header for the whole of it.
//
//   Material, MaterialLibrary            Material.h: shared materials by name, their shaders
//   MaterialPropertyBlock                MaterialPropertyBlock.h: per-renderer "_Angle", "_Color"
//   Renderer, MeshRenderer, SpriteRenderer   Renderer.h: components that draw, and the built-in meshes
//   Texture, TextureLibrary              Texture.h: pictures by name, drawn by code
//   ParticleEffect                       ParticleEffect.h: emitter data and deterministic particles
//   Camera                               Camera.h: the view
//
//   RegisterRender(registry)     registers the module's components (renderers, particle effects)
//   AdvanceParticles(scene, dt)  the frame step of every active particle effect of the scene
//   InstallRender(phases, registry)   registers the components and joins the Render phase (before
//                                the app's backend joins it): particles advance with scaled frame
//                                time, headless or not
//   ActiveRenderers(scene)       the active, enabled renderers of a scene (join order), or nullptr
//   ActiveParticleEffects(scene) the same for particle effects

#include <vector>

#include "engine/core/FramePhases.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterRender(ComponentRegistry& registry);
void AdvanceParticles(const Scene& scene, float deltaTime);
void InstallRender(FramePhases& phases, ComponentRegistry& registry);
[[nodiscard]] const std::vector<Ref<Renderer>>* ActiveRenderers(const Scene& scene);
[[nodiscard]] const std::vector<Ref<ParticleEffect>>* ActiveParticleEffects(const Scene& scene);

}  // namespace engine
