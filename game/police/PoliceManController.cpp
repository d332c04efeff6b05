/*
 * Runs a police officer as a state machine made of flags. OnFirstFrame prepares the body, the
 * config and the home position, then starts StateMachine, which keeps calling Tick. OnTriggerEntry
 * supplies the target, and the stages pass control on by clearing their own flag and setting the
 * next, with _catchingTarget shared between them. HandOver ends the struggle, and SetToNeutral
 * closes the circle by setting _isPatruling again. DestroyPoliceCarAndPoliceMan stands outside
 * that cycle and removes the car and the officer.
 */
#include "game/police/PoliceManController.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/config/ConfigsHandler.h"
#include "game/crowd/OnFinishLevel.h"
#include "game/neutrals/NeutralAIController.h"
#include "game/neutrals/ParticleSystemController.h"
#include "game/ui/CrowdPopups.h"
#include "game/ui/OnSliderRefresh.h"
#include "template/signal/SignalBus.h"

using Template::Scripts::DI::In;

const engine::ClassDesc& PoliceManController::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<PoliceManController, Template::Scripts::DI::InjectedMono>("PoliceManController")
            .Slot("_configsHandler", &PoliceManController::_configsHandler, In)
            .Slot("_particleSystem", &PoliceManController::_particleSystem, In)
            .Field("_waypointToMove", &PoliceManController::_waypointToMove)
            .Field("_carPos", &PoliceManController::_carPos)
            .Field("_isPatruling", &PoliceManController::_isPatruling)
            .Field("_isAgring", &PoliceManController::_isAgring)
            .Field("_tryingToCatch", &PoliceManController::_tryingToCatch)
            .Field("_catchedSomeCharacter", &PoliceManController::_catchedSomeCharacter)
            .Field("_getArrestedToCar", &PoliceManController::_getArrestedToCar)
            .Field("_staySomeTime", &PoliceManController::_staySomeTime);
    return desc;
}

void PoliceManController::OnFirstFrame() {
    _body.Take(Owner());
    // The config and the home position must be in place before StateMachine starts, because Tick
    // dereferences the config and the patrol measures from _startingPos.
    _policeManConfig = _configsHandler->PoliceManConfig();
    _startingPos = GetTransform().Position();
    _body.SetSpeed(_policeManConfig->NeutralSpeed);
    _body.SetAcceleration(_policeManConfig->AgringSpeed);
    _body.Play("walk");
    // Only the patrol needs waypoints: without them AnimateNeutralWalking returns at once, while a
    // follower entering the trigger can still start a chase.
    if (_waypointToMove.empty())
        engine::Log::Error("PoliceManController on \"" + Owner().Name() + "\" has no waypoints: he will not patrol");
    StartRoutine(StateMachine());
    _body.SetBool("Walk", true);
    _signalBus->Sub<::OnFinishLevel>(this, &PoliceManController::OnFinishLevel);
}

void PoliceManController::OnTriggerEntry(engine::SceneObject& other) {
    const bool seeking = other.CompareTag("SeekingCharacter");
    if (!(seeking || other.CompareTag("MainCharacter"))) return;
    // One target at a time: a second follower is ignored until the first is dropped and the patrol
    // flag is back.
    if (_catchingTarget || !_isPatruling || !seeking) return;  // the leader is never chased
    _catchingTarget = other.Self();
    // Tick tests _isPatruling first, so leaving it set would keep the alert branch from running.
    _isPatruling = false;
    _isAgring = true;
    engine::Sound::PlayAt("alert", GetTransform().Position(), 0.7f);
}

// The first tick comes without a delay. The wait and the amount Tick adds to its timers are both
// kTick, so the timers follow scaled time only while the two stay equal.
engine::Routine PoliceManController::StateMachine() {
    agringTime = arrestingTime = fightingTime = waitingTime = 0;
    for (;;) {
        Tick();
        co_await engine::WaitSeconds{kTick};
    }
}

// The height grows with the officer's vertical scale: at scale 1 the point is 3 units above his
// position, at scale 2 it is 6.
engine::Vec3 PoliceManController::AboveHead() const {
    const engine::Vec3 p = GetTransform().Position();
    return {p.x, p.y + kAboveHead * GetTransform().LocalScale().y, p.z};
}

void PoliceManController::Tick() {
    const PoliceManConfig& config = *_policeManConfig;
    if (_isPatruling) {
        AnimateNeutralWalking();
    } else if (_isAgring) {
        _body.SetBool("Walk", true);
        _body.SetBool("Run", false);
        // The alert stage requests no path and only lets time pass. The emoji is moved along on
        // each tick but played once, on the tick that starts the chase.
        agringTime += kTick;
        auto alarm = _particleSystem ? _particleSystem->Emoji(0) : engine::Ref<engine::SceneObject>();
        ParticleSystemController::MoveTo(alarm, AboveHead());
        if (agringTime >= config.AgringTime) {
            ParticleSystemController::Play(alarm);
            ParticleSystemController::MoveTo(alarm, AboveHead());
            agringTime = 0;
            _isAgring = false;
            _tryingToCatch = true;
        }
    } else if (_tryingToCatch) {
        _body.SetSpeed(config.AgringSpeed);
        _body.SetBool("Walk", false);
        _body.SetBool("Run", true);
        if (_catchingTarget) {
            const float d = engine::Distance(GetTransform().Position(), _catchingTarget->GetTransform().Position());
            // The target is kept on a catch, so the path request further down still leads to the
            // follower on this tick.
            if (d <= config.ArrestingDistance) {
                _tryingToCatch = false;
                _catchedSomeCharacter = true;
                _body.SetBool("Walk", false);
                _body.SetBool("Run", true);
            }
            // Giving up empties _catchingTarget, so the next test fails and its else branch sends
            // him home within the same tick. At exactly 100 units he still chases.
            if (d > kGiveUpDistance) {
                _isPatruling = true;
                _tryingToCatch = false;
                _catchingTarget.Reset();
                _body.SetSpeed(config.NeutralSpeed);
                _body.SetBool("Walk", true);
                _body.SetBool("Run", false);
            }
        }
        if (_catchingTarget) {
            _body.RequestPath(_catchingTarget->GetTransform().Position());
        } else {
            _isPatruling = true;
            _tryingToCatch = false;
            _catchingTarget.Reset();
            _body.RequestPath(_startingPos);
        }
    } else if (_catchedSomeCharacter) {
        if (_catchingTarget) {
            GetTransform().LookAt(_catchingTarget->GetTransform().Position());
            // A zero timer marks the first tick of the arrest, so IsCatched is called once per
            // catch. The timer must therefore be increased after this test and set back to 0 when
            // the stage ends.
            if (arrestingTime == 0 && _catchingTarget->CompareTag("SeekingCharacter"))
                if (auto follower = _catchingTarget->GetComponent<NeutralAIController>()) follower->IsCatched(_carPos);
        }
        arrestingTime += kTick;
        if (arrestingTime >= config.ArrestingTime) {
            arrestingTime = 0;
            _catchedSomeCharacter = false;
            _getArrestedToCar = true;
        }
    } else if (_getArrestedToCar) {
        _body.SetBool("Walk", false);
        _body.SetBool("Run", false);
        _body.SetBool("Fight", true);
        _body.Stop();
        fightingTime += kTick;
        // Five ticks of 0.2 s reach the 1 s limit, so the fifth one hands the follower over.
        // HandOver changes the flags, and the next tick takes the _staySomeTime branch.
        if (fightingTime >= kStruggle) HandOver();
        if (_carPos) _body.RequestPath(_carPos->GetTransform().Position());
    } else if (_staySomeTime) {
        _body.SetBool("Walk", false);
        _body.SetBool("Run", true);
        _body.SetBool("Fight", false);
        _body.RequestPath(_startingPos);
        _body.SetCanMove(true);
        _body.SetSpeed(config.AgringSpeed);
        waitingTime += kTick;
        if (waitingTime >= config.WaitingTime) {
            // The target is released before the patrol flag returns, since OnTriggerEntry refuses
            // newcomers while one is held.
            _catchingTarget.Reset();
            _staySomeTime = false;
            waitingTime = 0;
            // From here until SetToNeutral finishes its wait no stage flag is set, so ticks do
            // nothing and trigger entries are refused.
            StartRoutine(SetToNeutral());
            _body.SetBool("Walk", true);
            _body.SetBool("Run", false);
            _body.SetSpeed(config.NeutralSpeed);
        }
    }
}

// Closes the struggle. The follower may be gone by now: the loss is still signalled, and the popup
// then appears at the officer's own position. The popup reads the follower's position before
// IsArrested is called on it.
void PoliceManController::HandOver() {
    auto follower = _catchingTarget ? _catchingTarget->GetComponent<NeutralAIController>()
                                    : engine::Ref<NeutralAIController>();
    if (follower) follower->IsGotToPoliceCar();
    _signalBus->Fire(OnSliderRefresh{-1});
    CrowdPopups::Loss(GetScene(), follower ? follower->GetTransform().Position() : GetTransform().Position());
    _getArrestedToCar = false;
    _staySomeTime = true;
    fightingTime = 0;
    if (follower) follower->IsArrested();
    auto handOver = _particleSystem ? _particleSystem->Emoji(2) : engine::Ref<engine::SceneObject>();
    ParticleSystemController::Play(handOver);
    ParticleSystemController::MoveTo(handOver, AboveHead());
}

void PoliceManController::AnimateNeutralWalking() {
    // This must precede the subtraction below, which would wrap around to a huge index on an empty
    // list.
    if (_waypointToMove.empty()) return;
    const engine::Vec3 position = GetTransform().Position();
    const std::size_t last = _waypointToMove.size() - 1;
    const auto& first = _waypointToMove[0];
    const auto& final = _waypointToMove[last];
    // Home is not in the waypoint list, so it has its own test: near home he heads for the first
    // waypoint, and near the last one he heads home.
    if (engine::Distance(position, _startingPos) < kWaypointReach && first)
        _body.RequestPath(first->GetTransform().Position());
    if (final && engine::Distance(position, final->GetTransform().Position()) < kWaypointReach) _body.RequestPath(_startingPos);
    // The list is public and may have become shorter since the last tick, so the index is brought
    // back into range before use.
    if (counter < 0 || static_cast<std::size_t>(counter) > last) counter = 0;
    const auto& current = _waypointToMove[static_cast<std::size_t>(counter)];
    if (current && engine::Distance(position, current->GetTransform().Position()) < kWaypointReach) {
        // With three waypoints the counter runs 0, 1, 2 and back to 0, and the step back to 0
        // sends him home. With one waypoint it returns to 0 at once, so he walks between home and
        // that point.
        counter += 1;
        if (static_cast<std::size_t>(counter) > last) {
            counter = 0;
            _body.RequestPath(_startingPos);
        } else if (const auto& next = _waypointToMove[static_cast<std::size_t>(counter)]) {
            _body.RequestPath(next->GetTransform().Position());
        }
    }
}

engine::Routine PoliceManController::SetToNeutral() {
    _body.RequestPath(_startingPos);
    co_await engine::WaitSeconds{kBackToPatrol};
    _isPatruling = true;
}

void PoliceManController::OnFinishLevel(::OnFinishLevel finishLevel) {
    // A finish signal without Done changes nothing, and the officer carries on.
    if (!finishLevel.Done) return;
    _body.Stop();
    _body.SetBool("Walk", false);
    _body.SetBool("Run", false);
    _isPatruling = true;
    _isAgring = false;
}

void PoliceManController::DestroyPoliceCarAndPoliceMan() {
    _body.SetBool("Walk", false);
    _body.SetBool("Run", false);
    // Repeated calls set the animation again but start the delayed removal only once, because
    // _calls is not reset here.
    if (_calls == 0) {
        StartRoutine(WaitSomeTime());
        _calls += 1;
    }
}

engine::Routine PoliceManController::WaitSomeTime() {
    co_await engine::WaitSeconds{kDestroyDelay};
    auto catched = _particleSystem ? _particleSystem->catched() : engine::Ref<engine::SceneObject>();
    // The car is optional: without one only the officer gets the effect and is hidden.
    if (_carPos) ParticleSystemController::PlayAt(catched, _carPos->GetTransform().Position());
    ParticleSystemController::PlayAt(catched, GetTransform().Position());
    if (_carPos) _carPos->SetActive(false);
    Owner().SetActive(false);
}
