/*
 * Takes one bystander from patrol through recruitment to following, and on to arrest or attack.
 * OnFirstFrame gathers what the character needs and starts StateMachine, whose Tick reads the
 * phase flags and drives _body. The recruiting, arrest and signal handlers set those flags from
 * outside, while the fill ring, the stop at the level's end and the attack's time limit run as
 * separate routines with their own waits. As Tick obeys the first set flag, a handler that moves
 * the character to a later phase has to clear the earlier flag as well.
 */
#include "game/neutrals/NeutralAIController.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/scene_io/Instantiate.h"
#include "game/config/ConfigsHandler.h"
#include "game/crowd/CrowdTargetController.h"
#include "game/crowd/OnFinishLevel.h"
#include "game/ui/CrowdPopups.h"
#include "game/neutrals/CharacterLayers.h"
#include "game/neutrals/FillSpriteTag.h"
#include "game/neutrals/OnDestroyPoliceCarAndPoliceMan.h"
#include "game/neutrals/ParticleSystemController.h"
#include "game/police/PoliceManController.h"
#include "game/ui/OnSliderRefresh.h"
#include "template/signal/SignalBus.h"

using Template::Scripts::DI::In;

// _signalBus is used below but has no slot here, because it is inherited and not a member of this
// class.
const engine::ClassDesc& NeutralAIController::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<NeutralAIController, Template::Scripts::DI::InjectedMono>("NeutralAIController")
            .Slot("_crowdTargetController", &NeutralAIController::_crowdTargetController, In)
            .Slot("_particleSystem", &NeutralAIController::_particleSystem, In)
            .Slot("_configsHandler", &NeutralAIController::_configsHandler, In)
            .Field("_targetPos", &NeutralAIController::_targetPos)
            .Field("_isNotRecruited", &NeutralAIController::_isNotRecruited)
            .Field("_waypointToMove", &NeutralAIController::_waypointToMove)
            .Field("_billboard", &NeutralAIController::_billboard)
            .Field("_isNeutral", &NeutralAIController::_isNeutral)
            .Field("_isRecruiting", &NeutralAIController::_isRecruiting)
            .Field("_isRecruited", &NeutralAIController::_isRecruited)
            .Field("_isCatched", &NeutralAIController::_isCatched)
            .Field("_isGotToPoliceCar", &NeutralAIController::_isGotToPoliceCar)
            .Field("_isAressted", &NeutralAIController::_isAressted)
            .Field("_canRecruitAnother", &NeutralAIController::_canRecruitAnother)
            .Field("_isDestroyingPoliceman", &NeutralAIController::_isDestroyingPoliceman);
    return desc;
}

// Needs _configsHandler and _signalBus to be filled in beforehand, since both are used without a
// test.
void NeutralAIController::OnFirstFrame() {
    _body.Take(Owner());
    _neutralsConfig = _configsHandler->NeutralsConfig();
    _signalBus->Sub<OnFinishLevel>(this, &NeutralAIController::OnLevelFinish);
    // Replaces whatever the slot of the same name held with the result of the scene search.
    _crowdTargetController = GetScene().Find<CrowdTargetController>();
    // Taken before the patrol begins, as AnimateNeutralWalking uses this point as the end it
    // returns to.
    _startingPos = GetTransform().Position();
    CharacterLayers::KeepApart(GetScene());
    CharacterLayers::MakeBystander(Owner());
    _body.SetSpeed(_neutralsConfig->CharacterNeutralSpeed);
    _signalBus->Sub<OnDestroyPoliceCarAndPoliceMan>(this, &NeutralAIController::DestroyCarAndPoliceMan);
    _body.SetBool("Walk", true);
    SetBillboardActive(false);
    sprite = GetScene().Find<FillSpriteTag>();
    // Drawn once and kept, so a follower has the same pose for life: true gives Hold with the
    // billboard, false gives WalkWithHand without it.
    _howToAnimate = engine::Random::Range(0, 2) == 1;
    if (_waypointToMove.empty())
        engine::Log::Error("NeutralAIController on \"" + Owner().Name() + "\" has no waypoints: it will not patrol");
    // Comes last because Tick relies on the config, the body and the starting position set above.
    StartRoutine(StateMachine());
}

// Loops without an end of its own. The phase timers add kTick per pass and do not measure time, so
// a phase lasts a whole number of ticks.
engine::Routine NeutralAIController::StateMachine() {
    recruitTime = catchingTime = destroyingTime = 0;
    for (;;) {
        Tick();
        co_await engine::WaitSeconds{kTick};
    }
}

void NeutralAIController::SetBillboardActive(bool active) {
    if (_billboard) _billboard->SetActive(active);
}

void NeutralAIController::Tick() {
    const engine::Vec3 position = GetTransform().Position();
    if (_isNeutral) {
        AnimateNeutralWalking();
    } else if (_isRecruiting) {
        recruitTime += kTick;
        _body.SetBool("Walk", false);
        _body.SetBool("Run", false);
        // The sum in double precision: with CatchingTime 1 the phase ends at 1.2 accumulated, the sixth tick.
        if (static_cast<double>(recruitTime) >= static_cast<double>(_neutralsConfig->CatchingTime) + 0.2) {
            _body.SetSpeed(_neutralsConfig->CharacterIsRecruitedSpeed);
            _body.SetCanMove(true);
            _canRecruitAnother = true;
            _isRecruited = true;
            _isRecruiting = false;
            // OnRecruitAnother reuses this phase, so the timer must start from zero again; left at
            // 1.2, the next pause would end on its first tick.
            recruitTime = 0;
            if (_particleSystem) ParticleSystemController::PlayAt(_particleSystem->recruited(), position);
        }
    } else if (_isRecruited) {
        _body.SetBool("Walk", false);
        // The path is asked for again on each tick while the slot is more than 0.5 away, so a slot
        // that moves is followed one tick later at most. At 0.5 or nearer, or without a slot, the
        // follower stops running.
        if (_targetPos && engine::Distance(position, _targetPos->GetTransform().Position()) > kSlotReach) {
            _body.RequestPath(_targetPos->GetTransform().Position());
            _body.SetBool("Run", true);
        } else {
            _body.SetBool("Run", false);
        }
        _body.SetBool("Hold", _howToAnimate);
        _body.SetBool("WalkWithHand", !_howToAnimate);
        SetBillboardActive(_howToAnimate);
    } else if (_isCatched) {
        catchingTime += kTick;
        _body.SetCanMove(false);
        _body.SetBool("Walk", false);
        _body.SetBool("Run", false);
        _body.SetBool("WalkWithHand", false);
        // With CatchingTime 1 this holds from the fifth tick, when five steps of 0.2 have added up
        // to 1. No flag changes here: the phase lasts until IsGotToPoliceCar clears _isCatched.
        if (catchingTime >= _neutralsConfig->CatchingTime) {
            SetBillboardActive(false);
            _body.Stop();
        }
    } else if (_isGotToPoliceCar) {
        _body.SetBool("Walk", false);
        _body.SetBool("Run", false);
        _body.SetBool("WalkWithHand", false);
    } else if (!_isAressted && _isDestroyingPoliceman) {
        // Time counts just while the attacker is within 2 of its target, and ticks spent outside
        // that reach add nothing but do not reset the sum. With DestroyingTime 0.5 the attack
        // succeeds on the third tick in reach, at 0.6.
        if (_targetDestroy && engine::Distance(position, _targetDestroy->GetTransform().Position()) <= kAttackReach)
            destroyingTime += kTick;
        if (destroyingTime >= _neutralsConfig->DestroyingTime) {
            // Back to following before the officer is told, so the next tick takes the
            // _isRecruited branch.
            _isRecruited = true;
            _isDestroyingPoliceman = false;
            if (_targetPos) _body.RequestPath(_targetPos->GetTransform().Position());
            // The target may be the car's position object or the officer; the call is made if the
            // chosen object carries a PoliceManController.
            if (_targetDestroy)
                if (auto officer = _targetDestroy->GetComponent<PoliceManController>())
                    officer->DestroyPoliceCarAndPoliceMan();
        }
    }
}

// Walks the list in order, then returns to the start. With three waypoints, reaching number 0 sets
// counter to 1 and asks for a path to number 1; reaching number 2 wraps counter to 0 and asks for
// the start, where the walk begins again.
void NeutralAIController::AnimateNeutralWalking() {
    // Has to precede size() - 1, which would wrap to a huge index on an empty list.
    if (_waypointToMove.empty()) return;
    const engine::Vec3 position = GetTransform().Position();
    auto waypoint = [&](std::size_t i) -> const engine::Ref<engine::SceneObject>& { return _waypointToMove[i]; };
    const std::size_t last = _waypointToMove.size() - 1;
    // Also sets the patrol going: on the first tick the character still stands at _startingPos, so
    // it is sent to waypoint 0.
    if (engine::Distance(position, _startingPos) < kWaypointReach && waypoint(0))
        _body.RequestPath(waypoint(0)->GetTransform().Position());
    if (waypoint(last) && engine::Distance(position, waypoint(last)->GetTransform().Position()) < kWaypointReach)
        _body.RequestPath(_startingPos);
    if (counter < 0 || static_cast<std::size_t>(counter) > last) counter = 0;  // an authored list changed under it
    const auto& current = waypoint(static_cast<std::size_t>(counter));
    if (current && engine::Distance(position, current->GetTransform().Position()) < kWaypointReach) {
        counter += 1;
        if (static_cast<std::size_t>(counter) > last) {
            counter = 0;
            _body.RequestPath(_startingPos);
        } else if (waypoint(static_cast<std::size_t>(counter))) {
            _body.RequestPath(waypoint(static_cast<std::size_t>(counter))->GetTransform().Position());
        }
    }
}

// Looks for a slot before changing anything, so on failure the character stays neutral and goes on
// patrolling. A missing crowd controller counts as no free slot.
bool NeutralAIController::OnRecruitedByAnother(engine::Vec3 lookDir) {
    target = _crowdTargetController ? _crowdTargetController->GetFreeTarget() : nullptr;
    if (!target) {
        engine::Log::Error("IS DOESNT HAVE ANY TARGET POINT!!");
        return false;
    }
    // Claims the slot; _targetPos then gives the follower phase of Tick its place to run to.
    target->IsTarget = true;
    _targetPos = target->TargetTransform;
    GetTransform().LookAlong(lookDir, engine::Vec3::Up());
    _body.Stop();
    _canRecruitAnother = false;
    _isRecruiting = true;
    _isNeutral = false;
    // The ring keeps its own time: it lasts about 0.3 s plus RecruitTime, while the phase in Tick
    // ends by CatchingTime. Neither waits for the other.
    StartRoutine(AnimateRecruitingImage());
    return true;
}

// Sends a follower through the recruiting phase as a pause, without a new slot or ring.
// _isRecruited may stay set, because Tick tests _isRecruiting first; the phase's end makes
// _canRecruitAnother true again.
void NeutralAIController::OnRecruitAnother(engine::Vec3 lookDir) {
    GetTransform().LookAlong(lookDir, engine::Vec3::Up());
    _body.SetBool("Walk", false);
    _body.SetBool("Run", false);
    _body.Stop();
    _canRecruitAnother = false;
    _isRecruiting = true;
    _isNeutral = false;
}

engine::Routine NeutralAIController::AnimateRecruitingImage() {
    co_await engine::WaitSeconds{kRingLeadIn1};
    co_await engine::WaitSeconds{kRingLeadIn2};
    engine::Ref<engine::SceneObject> newS;
    engine::Ref<engine::Renderer> sr;
    engine::MaterialPropertyBlock block;
    // Reads the renderer's block before changing _Angle, so the write goes back on top of what was
    // there. It dereferences sr, hence the test before each call.
    auto setAngle = [&](float angle) {
        sr->GetPropertyBlock(block);
        block.SetFloat("_Angle", angle);
        sr->SetPropertyBlock(block);
    };
    if (sprite) {
        sprite->Owner().SetActive(true);
        const engine::Vec3 p = GetTransform().Position();
        newS = engine::Instantiate(sprite->Owner());
        newS->GetTransform().SetPosition({p.x, p.y + kRingHeight * GetTransform().LocalScale().y, p.z});
        // This rotation remains when there is no main camera to face.
        newS->GetTransform().SetRotation(engine::Quat::Identity());
        sr = newS->GetComponent<engine::Renderer>();
        // Turned after being placed, since the direction to the camera depends on the ring's
        // position.
        if (auto camera = engine::Camera::Main()) newS->GetTransform().LookAt(camera->GetTransform().Position());
        if (sr) setAngle(0.0f);
    } else {
        // Without a template there is nothing to show, but the recruit still counts when its time is up.
        engine::Log::Error("no FillSpriteTag template in the scene: recruits get no fill ring");
    }
    float fillamount = 0;
    int i = 0;
    // Each of the 25 passes adds 0.11, so _Angle ends at about 2.75. With RecruitTime 2.5 a pass
    // waits 0.1 s. The waits run without a ring too, which keeps the signal and popup below on
    // time.
    do {
        fillamount += kRingIncrement;
        if (sr) setAngle(fillamount);
        co_await engine::WaitSeconds{_neutralsConfig->RecruitTime / static_cast<float>(kRingSteps)};
        i += 1;
    } while (i < kRingSteps);
    _signalBus->Fire(OnSliderRefresh{1});
    CrowdPopups::Join(GetScene(), GetTransform().Position());
    // Removes the copy made above; the template stays for the next recruit.
    if (newS) GetScene().Destroy(*newS);
}

// Takes one off the crowd number on each call, so it must be called once per catch. The car passed
// in is not used.
void NeutralAIController::IsCatched(engine::Ref<engine::SceneObject>) {
    // Must be cleared, because Tick tests _isRecruited before _isCatched and would keep the
    // character running to its slot.
    _isRecruited = false;
    _canRecruitAnother = false;
    _isCatched = true;
    engine::Sound::PlayAt("catch", GetTransform().Position(), 0.9f);
    if (_crowdTargetController) _crowdTargetController->SetCrowdNumber(_crowdTargetController->CrowdNumber() - 1);
}

// Clears _isCatched, which Tick would otherwise act on first.
void NeutralAIController::IsGotToPoliceCar() {
    _isCatched = false;
    _isGotToPoliceCar = true;
}

void NeutralAIController::IsArrested() {
    _isGotToPoliceCar = false;
    const engine::Vec3 p = GetTransform().Position();
    if (_particleSystem) {
        // Shown above the head in proportion to size: with a vertical scale of 2 it plays 6 above
        // the character's position.
        ParticleSystemController::PlayAt(_particleSystem->Emoji(4), {p.x, p.y + 3 * GetTransform().LocalScale().y, p.z});
    }
    _isAressted = true;
    if (_particleSystem) ParticleSystemController::PlayAt(_particleSystem->catched(), p);
    // Left to the end; once inactive, the character is also passed over by both signal listeners.
    Owner().SetActive(false);
}

// Does not look at the signal's Done, unlike MovementController::OnFinish, so followers stop
// however the level ended.
void NeutralAIController::OnLevelFinish(OnFinishLevel) {
    if (Owner().ActiveInHierarchy()) StartRoutine(WaitSomeTime());
}

engine::Routine NeutralAIController::WaitSomeTime() {
    co_await engine::WaitSeconds{kLevelEndStop};
    // Tested after the wait, so it is the phase at that moment that counts: someone caught during
    // the 2.5 s is left to the arrest.
    if (!_isRecruited) co_return;
    _body.SetCanMove(false);
    CharacterLayers::MakeBystander(Owner());
    _body.SetSpeed(0);
    // Left set, the next tick could ask for a path and switch Run on again.
    _isRecruited = false;
    _body.SetBool("Walk", false);
    _body.SetBool("Run", false);
    _body.SetBool("Hold", _howToAnimate);
    _body.SetBool("WalkWithHand", !_howToAnimate);
}

void NeutralAIController::DestroyCarAndPoliceMan(OnDestroyPoliceCarAndPoliceMan transforms) {
    // A deactivated character (an arrested follower) cannot run a routine, so it takes no part.
    if (!Owner().ActiveInHierarchy()) return;
    // This routine begins with a wait of kAttackGiveUp, so the flags set below stand until that
    // has passed.
    StartRoutine(SetRecruited());
    _body.SetBool("Walk", false);
    _body.SetBool("Run", true);
    _body.SetBool("Hold", false);
    SetBillboardActive(false);
    // Tick tests _isRecruited before _isDestroyingPoliceman, so the attack would not run with it
    // still set.
    _isRecruited = false;
    _canRecruitAnother = false;
    _targetDestroy = engine::Random::Range(0, 2) == 0 ? transforms.CarPos : transforms.PolicaMan;
    if (_targetDestroy) _body.RequestPath(_targetDestroy->GetTransform().Position());
    _isDestroyingPoliceman = true;
}

// Limits the attack to 2 s whether or not the target was reached. If Tick has already ended it,
// this sets the same two values again.
engine::Routine NeutralAIController::SetRecruited() {
    co_await engine::WaitSeconds{kAttackGiveUp};
    _isRecruited = true;
    _isDestroyingPoliceman = false;
}
