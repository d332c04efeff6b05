#pragma once
// The crowd reads as the player's own: a bystander's renderers (those on its own object; a sign it
// carries keeps its picture) draw with the follower material from the moment it joins the crowd
// until an officer catches it, and with the material they were authored with otherwise. Each join
// and each loss is also one short vibration, where the player has haptics on.
//
// It follows the character's NeutralAIController: joined once it is no longer neutral (the touch
// that recruits it), lost once it is caught, led to the car or arrested (an arrest deactivates it).
//
//   OnFirstFrame     collects the renderers and the materials they were authored with
//   OnLateFrame      after the frame's touches and decisions: shows the state they left
//   OnDeactivation   an arrest deactivates the character before a late frame could see it lost
//   IsFollower       whether it shows as one of the crowd now
//   _followerMaterial   authored: the material of the crowd (default "character_follower"); where the
//                       scene has a Wardrobe, the crowd wears its look instead, hat included

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

class NeutralAIController;
class Wardrobe;

class FollowerMaterialSetter : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnDeactivation() override;
    void PrefetchStepData() const noexcept override;

    [[nodiscard]] bool IsFollower() const noexcept { return _shown; }

    std::string _followerMaterial = "character_follower";

private:
    void Show(bool follower);

    // What every late frame reads first, together.
    engine::Ref<NeutralAIController> _character;
    const void* _characterFlags = nullptr;  // where the character's phase flags lie, for a prefetch only
    bool _shown = false;
    engine::Ref<Wardrobe> _wardrobe;  // injected when the scene has one
    std::shared_ptr<engine::Material> _follower;
    std::vector<engine::Ref<engine::Renderer>> _renderers;
    std::vector<std::shared_ptr<engine::Material>> _authored;  // by renderer, what it drew with at first
};
