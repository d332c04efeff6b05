#pragma once
// An officer: patrols his waypoints; a follower entering his trigger volume while he patrols makes
// him alert, then he chases, catches (the follower stops counting), struggles with it for 1 s, hands
// it over (OnSliderRefresh -1, the follower disappears), runs home and resumes the patrol 2 s later.
// A won level halts him.
//
// StateMachine ticks every 0.2 s of scaled time and runs the branch of the first set flag in the
// order _isPatruling, _isAgring, _tryingToCatch, _catchedSomeCharacter, _getArrestedToCar,
// _staySomeTime. Trigger entries and signals only change flags; the next tick acts on them.
//
//   Tick()                            one decision step
//   AnimateNeutralWalking()           one patrol step
//   DestroyPoliceCarAndPoliceMan()    hides the car and the officer 2 s after the first call

#include <string_view>

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ClassDesc.h"
#include "game/CharacterBody.h"
#include "game/config/PoliceManConfig.h"
#include "template/di/InjectedMono.h"

class ConfigsHandler;
class ParticleSystemController;
struct OnFinishLevel;

class PoliceManController : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr float kTick = 0.2f;
    static constexpr float kWaypointReach = 3;   // strictly closer
    static constexpr float kGiveUpDistance = 100;  // strictly farther
    static constexpr float kStruggle = 1.0f;
    static constexpr float kBackToPatrol = 2;
    static constexpr float kDestroyDelay = 2;
    static constexpr float kAboveHead = 3;

    void OnFirstFrame() override;
    void OnTriggerEntry(engine::SceneObject& other) override;

    engine::Routine StateMachine();
    void Tick();
    void AnimateNeutralWalking();
    engine::Routine SetToNeutral();
    void DestroyPoliceCarAndPoliceMan();
    engine::Routine WaitSomeTime();
    void OnFinishLevel(::OnFinishLevel finishLevel);

    // For tests and tools
    [[nodiscard]] engine::Ref<engine::SceneObject> CatchingTarget() const { return _catchingTarget; }
    [[nodiscard]] int Counter() const noexcept { return counter; }

    // Authored
    std::vector<engine::Ref<engine::SceneObject>> _waypointToMove;
    engine::Ref<engine::SceneObject> _carPos;
    bool _isPatruling = true;
    bool _isAgring = false;
    bool _tryingToCatch = false;
    bool _catchedSomeCharacter = false;
    bool _getArrestedToCar = false;
    bool _staySomeTime = false;

private:
    CharacterBody _body;  // its animator, agent and planner
    [[nodiscard]] engine::Vec3 AboveHead() const;
    void HandOver();

    engine::Ref<ConfigsHandler> _configsHandler;
    std::shared_ptr<const PoliceManConfig> _policeManConfig;
    engine::Vec3 _startingPos{};
    engine::Ref<engine::SceneObject> _catchingTarget;
    int counter = 0;
    engine::Ref<ParticleSystemController> _particleSystem;
    float _calls = 0;
    // Timers of StateMachine, 0 when it starts
    float agringTime = 0, arrestingTime = 0, fightingTime = 0, waitingTime = 0;
};
