#pragma once
// The scene's one set of shared particle effects, offered for injection. Each user moves an effect
// to where it is to show and plays it; when two uses fall into one moment the last mover decides.
//
//   emoji / catched / recruited     the effect objects (emoji: 0 officer's alarm, 2 hand-over, 4 arrest)
//   PlayAt(effect, point)           move the effect's object there and play it
//   MoveTo(effect, point)           move it without playing
//   Play(effect)                    play the particle effect on the object, where it stands

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

class ParticleSystemController : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    [[nodiscard]] const std::vector<engine::Ref<engine::SceneObject>>& emoji() const noexcept { return _emoji; }
    void set_emoji(std::vector<engine::Ref<engine::SceneObject>> value) { _emoji = std::move(value); }
    [[nodiscard]] engine::Ref<engine::SceneObject> catched() const { return _catched; }
    void set_catched(engine::Ref<engine::SceneObject> value) { _catched = std::move(value); }
    [[nodiscard]] engine::Ref<engine::SceneObject> recruited() const { return _recruited; }
    void set_recruited(engine::Ref<engine::SceneObject> value) { _recruited = std::move(value); }

    // Entry `index` of emoji, or empty (with an error naming the missing entry).
    [[nodiscard]] engine::Ref<engine::SceneObject> Emoji(std::size_t index) const;

    static void MoveTo(const engine::Ref<engine::SceneObject>& effect, engine::Vec3 point);
    static void Play(const engine::Ref<engine::SceneObject>& effect);
    static void PlayAt(const engine::Ref<engine::SceneObject>& effect, engine::Vec3 point);

    // Authored
    std::vector<engine::Ref<engine::SceneObject>> _emoji;
    engine::Ref<engine::SceneObject> _catched;
    engine::Ref<engine::SceneObject> _recruited;
};
