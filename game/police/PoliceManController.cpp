#include "game/police/PoliceManController.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/config/ConfigsHandler.h"
#include "game/crowd/OnFinishLevel.h"
#include "game/neutrals/NeutralAIController.h"
#include "game/neutrals/ParticleSystemController.h"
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
    _animator = GetComponent<engine::AnimationController>();
    _navAgent = GetComponent<engine::NavigationAgent>();
    _pathPlanner = GetComponent<engine::PathPlanner>();
    _policeManConfig = _configsHandler->PoliceManConfig();
    _startingPos = GetTransform().Position();
    if (_navAgent) _navAgent->MaxSpeed = _policeManConfig->NeutralSpeed;
    if (_navAgent) _navAgent->MaxAcceleration = _policeManConfig->AgringSpeed;
    if (_animator) _animator->Play("walk");
    if (_waypointToMove.empty())
        engine::Log::Error("PoliceManController on \"" + Owner().Name() + "\" has no waypoints: he will not patrol");
    StartRoutine(StateMachine());
    SetBool("Walk", true);
    _signalBus->Sub<::OnFinishLevel>(this, &PoliceManController::OnFinishLevel);
}

void PoliceManController::OnTriggerEntry(engine::SceneObject& other) {
    const bool seeking = other.CompareTag("SeekingCharacter");
    if (!(seeking || other.CompareTag("MainCharacter"))) return;
    if (_catchingTarget || !_isPatruling || !seeking) return;  // the leader is never chased
    _catchingTarget = other.Self();
    _isPatruling = false;
    _isAgring = true;
}

engine::Routine PoliceManController::StateMachine() {
    agringTime = arrestingTime = fightingTime = waitingTime = 0;
    for (;;) {
        Tick();
        co_await engine::WaitSeconds{kTick};
    }
}

void PoliceManController::RequestPath(engine::Vec3 to) {
    // The agent on the object follows the new path; nothing waits for its completion.
    if (_pathPlanner) _pathPlanner->StartPath(GetTransform().Position(), to);
}

engine::Vec3 PoliceManController::AboveHead() const {
    const engine::Vec3 p = GetTransform().Position();
    return {p.x, p.y + kAboveHead * GetTransform().LocalScale().y, p.z};
}

void PoliceManController::Tick() {
    const PoliceManConfig& config = *_policeManConfig;
    if (_isPatruling) {
        AnimateNeutralWalking();
    } else if (_isAgring) {
        SetBool("Walk", true);
        SetBool("Run", false);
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
        if (_navAgent) _navAgent->MaxSpeed = config.AgringSpeed;
        SetBool("Walk", false);
        SetBool("Run", true);
        if (_catchingTarget) {
            const float d = engine::Distance(GetTransform().Position(), _catchingTarget->GetTransform().Position());
            if (d <= config.ArrestingDistance) {
                _tryingToCatch = false;
                _catchedSomeCharacter = true;
                SetBool("Walk", false);
                SetBool("Run", true);
            }
            if (d > kGiveUpDistance) {
                _isPatruling = true;
                _tryingToCatch = false;
                _catchingTarget.Reset();
                if (_navAgent) _navAgent->MaxSpeed = config.NeutralSpeed;
                SetBool("Walk", true);
                SetBool("Run", false);
            }
        }
        if (_catchingTarget) {
            RequestPath(_catchingTarget->GetTransform().Position());
        } else {
            _isPatruling = true;
            _tryingToCatch = false;
            _catchingTarget.Reset();
            RequestPath(_startingPos);
        }
    } else if (_catchedSomeCharacter) {
        if (_catchingTarget) {
            GetTransform().LookAt(_catchingTarget->GetTransform().Position());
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
        SetBool("Walk", false);
        SetBool("Run", false);
        SetBool("Fight", true);
        if (_navAgent) _navAgent->MaxSpeed = 0;
        if (_navAgent) _navAgent->CanMove = false;
        fightingTime += kTick;
        if (fightingTime >= kStruggle) HandOver();
        if (_carPos) RequestPath(_carPos->GetTransform().Position());
    } else if (_staySomeTime) {
        SetBool("Walk", false);
        SetBool("Run", true);
        SetBool("Fight", false);
        RequestPath(_startingPos);
        if (_navAgent) _navAgent->CanMove = true;
        if (_navAgent) _navAgent->MaxSpeed = config.AgringSpeed;
        waitingTime += kTick;
        if (waitingTime >= config.WaitingTime) {
            _catchingTarget.Reset();
            _staySomeTime = false;
            waitingTime = 0;
            StartRoutine(SetToNeutral());
            SetBool("Walk", true);
            SetBool("Run", false);
            if (_navAgent) _navAgent->MaxSpeed = config.NeutralSpeed;
        }
    }
}

void PoliceManController::HandOver() {
    auto follower = _catchingTarget ? _catchingTarget->GetComponent<NeutralAIController>()
                                    : engine::Ref<NeutralAIController>();
    if (follower) follower->IsGotToPoliceCar();
    _signalBus->Fire(OnSliderRefresh{-1});
    _getArrestedToCar = false;
    _staySomeTime = true;
    fightingTime = 0;
    if (follower) follower->IsArrested();
    auto handOver = _particleSystem ? _particleSystem->Emoji(2) : engine::Ref<engine::SceneObject>();
    ParticleSystemController::Play(handOver);
    ParticleSystemController::MoveTo(handOver, AboveHead());
}

void PoliceManController::AnimateNeutralWalking() {
    if (_waypointToMove.empty()) return;
    const engine::Vec3 position = GetTransform().Position();
    const std::size_t last = _waypointToMove.size() - 1;
    const auto& first = _waypointToMove[0];
    const auto& final = _waypointToMove[last];
    if (engine::Distance(position, _startingPos) < kWaypointReach && first)
        RequestPath(first->GetTransform().Position());
    if (final && engine::Distance(position, final->GetTransform().Position()) < kWaypointReach) RequestPath(_startingPos);
    if (counter < 0 || static_cast<std::size_t>(counter) > last) counter = 0;
    const auto& current = _waypointToMove[static_cast<std::size_t>(counter)];
    if (current && engine::Distance(position, current->GetTransform().Position()) < kWaypointReach) {
        counter += 1;
        if (static_cast<std::size_t>(counter) > last) {
            counter = 0;
            RequestPath(_startingPos);
        } else if (const auto& next = _waypointToMove[static_cast<std::size_t>(counter)]) {
            RequestPath(next->GetTransform().Position());
        }
    }
}

engine::Routine PoliceManController::SetToNeutral() {
    RequestPath(_startingPos);
    co_await engine::WaitSeconds{kBackToPatrol};
    _isPatruling = true;
}

void PoliceManController::OnFinishLevel(::OnFinishLevel finishLevel) {
    if (!finishLevel.Done) return;
    if (_navAgent) _navAgent->CanMove = false;
    if (_navAgent) _navAgent->MaxSpeed = 0;
    SetBool("Walk", false);
    SetBool("Run", false);
    _isPatruling = true;
    _isAgring = false;
}

void PoliceManController::DestroyPoliceCarAndPoliceMan() {
    SetBool("Walk", false);
    SetBool("Run", false);
    if (_calls == 0) {
        StartRoutine(WaitSomeTime());
        _calls += 1;
    }
}

engine::Routine PoliceManController::WaitSomeTime() {
    co_await engine::WaitSeconds{kDestroyDelay};
    auto catched = _particleSystem ? _particleSystem->catched() : engine::Ref<engine::SceneObject>();
    if (_carPos) ParticleSystemController::PlayAt(catched, _carPos->GetTransform().Position());
    ParticleSystemController::PlayAt(catched, GetTransform().Position());
    if (_carPos) _carPos->SetActive(false);
    Owner().SetActive(false);
}

void PoliceManController::SetBool(std::string_view name, bool value) {
    if (_animator) _animator->SetBool(name, value);
}
