#pragma once
// A bystander: patrols its waypoints until the leader or a free follower touches it, then takes the
// next crowd slot, faces its recruiter, stands through its recruiting phase under a fill ring and
// runs after its slot as a follower, recruiting others in turn. Officers catch, hold and hand it
// over; the end of the level stops it where it stands.
//
// Its state is the phase flags below; StateMachine ticks every 0.2 s of scaled time and runs the
// branch of the first set flag in the order _isNeutral, _isRecruiting, _isRecruited, _isCatched,
// _isGotToPoliceCar, then (_isDestroyingPoliceman and not _isAressted). Touches, signals and the
// officer's calls only change flags; the next tick acts on them.
//
//   Tick()                          one decision step (what StateMachine runs between its waits)
//   AnimateNeutralWalking()         one patrol step
//   OnRecruitedByAnother(lookDir)   recruited; false when no crowd slot was free (logged)
//   OnRecruitAnother(lookDir)       this follower has just recruited someone
//   IsCatched / IsGotToPoliceCar / IsArrested   the officer's calls during an arrest
//   OnLevelFinish / DestroyCarAndPoliceMan      signal listeners

#include <string_view>

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ClassDesc.h"
#include "game/CharacterBody.h"
#include "game/config/NeutralsConfig.h"
#include "template/di/InjectedMono.h"

class ConfigsHandler;
class CrowdTargetController;
class FillSpriteTag;
class ParticleSystemController;
struct Targets;
struct OnFinishLevel;
struct OnDestroyPoliceCarAndPoliceMan;

class NeutralAIController : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr float kTick = 0.2f;
    static constexpr float kWaypointReach = 3;    // strictly closer
    static constexpr float kSlotReach = 0.5f;     // at most this far stands
    static constexpr float kAttackReach = 2;      // at most
    static constexpr float kLevelEndStop = 2.5f;
    static constexpr float kAttackGiveUp = 2;
    static constexpr float kRingLeadIn1 = 0.1f, kRingLeadIn2 = 0.2f;
    static constexpr float kRingHeight = 2.5f;
    static constexpr int kRingSteps = 25;
    static constexpr float kRingIncrement = 0.11f;

    void OnFirstFrame() override;

    engine::Routine StateMachine();
    void Tick();
    void AnimateNeutralWalking();

    bool OnRecruitedByAnother(engine::Vec3 lookDir);
    void OnRecruitAnother(engine::Vec3 lookDir);
    engine::Routine AnimateRecruitingImage();

    void IsCatched(engine::Ref<engine::SceneObject> policeCar);
    void IsGotToPoliceCar();
    void IsArrested();

    void OnLevelFinish(OnFinishLevel finishLevel);
    engine::Routine WaitSomeTime();
    void DestroyCarAndPoliceMan(OnDestroyPoliceCarAndPoliceMan transforms);
    engine::Routine SetRecruited();

    [[nodiscard]] bool canRecruitAnother() const noexcept { return _canRecruitAnother; }
    void set_canRecruitAnother(bool value) noexcept { _canRecruitAnother = value; }
    [[nodiscard]] bool IsNotRecruited() const noexcept { return _isNotRecruited; }
    void SetIsNotRecruited(bool value) noexcept { _isNotRecruited = value; }

    // For tests and tools
    [[nodiscard]] const std::shared_ptr<Targets>& Target() const noexcept { return target; }
    [[nodiscard]] bool HowToAnimate() const noexcept { return _howToAnimate; }
    [[nodiscard]] int Counter() const noexcept { return counter; }

    // Authored
    engine::Ref<engine::SceneObject> _targetPos;
    std::vector<engine::Ref<engine::SceneObject>> _waypointToMove;
    engine::Ref<engine::SceneObject> _billboard;
    bool _isNotRecruited = false;
    bool _isNeutral = true;
    bool _isRecruiting = false;
    bool _isRecruited = false;
    bool _isCatched = false;
    bool _isGotToPoliceCar = false;
    bool _isAressted = false;
    bool _canRecruitAnother = false;
    bool _isDestroyingPoliceman = false;

private:
    CharacterBody _body;  // its animator, agent and planner
    void SetBillboardActive(bool active);

    engine::Ref<CrowdTargetController> _crowdTargetController;
    engine::Ref<ParticleSystemController> _particleSystem;
    engine::Ref<ConfigsHandler> _configsHandler;
    std::shared_ptr<const NeutralsConfig> _neutralsConfig;
    engine::Vec3 _startingPos{};
    engine::Ref<engine::SceneObject> _targetDestroy;
    int counter = 0;
    std::shared_ptr<Targets> target;
    engine::Ref<FillSpriteTag> sprite;
    bool _howToAnimate = false;
    // Timers of StateMachine, 0 when it starts
    float recruitTime = 0, catchingTime = 0, destroyingTime = 0;
};
