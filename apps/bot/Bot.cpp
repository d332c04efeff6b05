#include "apps/bot/Bot.h"

#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRaycast.h"

#include <cmath>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "game/finish/FinishTriggerController.h"
#include "game/neutrals/NeutralAIController.h"
#include "game/player/MovementController.h"
#include "game/police/PoliceManController.h"
#include "game/shop/ShopCard.h"
#include "game/shop/ShopUI.h"
#include "game/shop/Wardrobe.h"

namespace app {
namespace {

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0, v.z}; }

float FlatLength(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

engine::Vec3 FlatUnit(engine::Vec3 v) {
    const float l = FlatLength(v);
    return l > 1e-5f ? engine::Vec3{v.x / l, 0, v.z / l} : engine::Vec3{};
}

// How far the nearest boundary-layer collider lies from `from` along `direction` (infinity: none).
float WallDistance(engine::Scene& scene, engine::Vec3 from, engine::Vec3 direction) {
    engine::RaycastHit hit;
    if (!engine::Raycast(scene, engine::Ray{from, direction}, hit, engine::kInfinity, 1u << Bot::kBoundaryLayer))
        return engine::kInfinity;
    return hit.distance;
}

}  // namespace

std::uint64_t Bot::Rng::Next() noexcept {
    // SplitMix64: fixed integer arithmetic, so every build draws the same numbers.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Bot::Rng::Unit() noexcept { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }

namespace {

// Whether the shop has a look the coins can buy now.
bool SomethingToBuy(engine::Scene& scene) {
    const engine::Ref<Wardrobe> wardrobe = scene.Find<Wardrobe>();
    if (!wardrobe || !wardrobe->_catalog) return false;
    for (const Look& look : wardrobe->Catalog().Looks())
        if (wardrobe->OfferOf(look) == Wardrobe::Offer::Affordable) return true;
    return false;
}

// The screens a player taps through: the daily reward's button, the start screen's button and the
// result screen's button, where a tap would reach them now. On the start screen it goes shopping
// first while the coins buy a look: the shop's SHOP button, then the first card it can afford
// (catalog order), and its close button once nothing more is affordable.
std::optional<engine::Vec2> ProgressButton(engine::Scene& scene) {
    std::vector<engine::TappableButton> buttons;
    engine::TappableButtons(scene, engine::Screen::Width(), engine::Screen::Height(), buttons);
    const auto at = [&buttons](const std::string& op) -> std::optional<engine::Vec2> {
        for (const engine::TappableButton& b : buttons)
            if (b.button->Operation == op) return b.at;
        return std::nullopt;
    };
    if (const engine::Ref<ShopUI> shop = scene.Find<ShopUI>(); shop && shop->IsOpen()) {
        for (const engine::TappableButton& b : buttons) {
            if (b.button->Operation != "ShopCard.OnPress") continue;
            const engine::Ref<ShopCard> card = b.button->Owner().GetComponent<ShopCard>();
            if (card && card->State() == Wardrobe::Offer::Affordable) return b.at;
        }
        return at("ShopUI.Close");
    }
    if (at("TapToPlayUI.OnButtonDown") && SomethingToBuy(scene))
        if (const auto open = at("ShopUI.Open")) return open;
    for (const char* op : {"DailyRewardUI.OnCollect", "TapToPlayUI.OnButtonDown", "WinPopUpUI.OnPressButton"})
        if (const auto point = at(op)) return point;
    return std::nullopt;
}

// A fingerprint of every text on the screen (FNV-1a over the active labels, in scene order).
std::uint64_t ScreenText(engine::Scene& scene) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const engine::Ref<engine::Label>& label : scene.FindAll<engine::Label>()) {
        for (const char c : label->Text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        h = (h ^ 0xffu) * 0x100000001b3ull;  // a separator, so "ab","c" differs from "a","bc"
    }
    return h;
}

}  // namespace

Bot::Bot(std::uint64_t seed) : _rng{seed * 0x2545F4914F6CDD1Dull + 0x1234567ull}, _buttons(ProgressButton) {
    _crowdWanted = 9 + static_cast<int>(_rng.Next() % 4);          // 9 to 12: room for an arrest or two
    _dragPixels = 120.0f + static_cast<float>(_rng.Next() % 80);   // well past any dead zone of a level
}

void Bot::Release(engine::InputState& input) {
    if (_held) input.PointerUp(_pointer);
    _held = false;
}

void Bot::BeforeFrame(engine::Scene* scene, engine::InputState& input) {
    if (scene != _scene) {
        // A new scene: nothing carried over but the seed's choices and the random source.
        Release(input);
        _scene = scene;
        _frame = 0;
        _target.Reset();
        _skipped.clear();
        _heading = Heading::Nothing;
        _sidestepUntil = 0;
        _lastProgressFrame = 0;
        _nextChoice = 0;
        _tapCooldown = 0;
        _buttonSince.reset();
        _nextScan = 0;
        _characters.clear();
        _officers.clear();
    }
    if (!scene) return;
    ++_frame;

    if (_buttons && _tapCooldown <= _frame) {
        if (const std::optional<engine::Vec2> button = _buttons(*scene)) {
            Release(input);
            const std::uint64_t text = ScreenText(*scene);
            if (!_buttonSince || text != _screenText) _textSince = _frame;
            if (!_buttonSince) _buttonSince = _frame;
            _screenText = text;
            // A player reads a screen before tapping it: the result screen pays its coins only once
            // its count-up has ended, and a tap before then goes on without them. The count-up
            // takes more frames the faster they come, so the wait runs from its last step.
            const bool read = _frame - _textSince >= kButtonDwell || _frame - *_buttonSince >= kPatienceFrames;
            if (_tapsButtons && read) {
                input.PointerDown(*button);
                input.PointerUp(*button);
                _tapCooldown = _frame + 30;
                _buttonSince.reset();
            }
            return;
        }
        _buttonSince.reset();
    }

    // In the shop nothing is steered: a drag there would land on a card.
    if (const engine::Ref<ShopUI> shop = scene->Find<ShopUI>(); shop && shop->IsOpen()) {
        Release(input);
        return;
    }

    // A scene that reuses the old one's memory reads as the same scene: a leader gone is a new look too.
    if (_frame >= _nextScan || !_leader) Scan(*scene);
    MovementController* mover = _leader.Get();
    if (!mover || !mover->Owner().ActiveInHierarchy() || !mover->Owner().CompareTag("MainCharacter")) {
        Release(input);
        _heading = Heading::Nothing;
        return;
    }
    const engine::Vec3 leader = mover->GetTransform().Position();
    if (_frame % kFramesPerDecision == 1) Decide(*scene, leader, _frame);

    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    if (!_held) {
        // The anchor sits low on the screen, where a thumb rests; the drag stays on the screen.
        _anchor = {w * 0.5f, h * 0.3f};
        _pointer = _anchor;
        input.PointerDown(_anchor);
        _held = true;
        return;
    }
    const float reach = std::fmin(_dragPixels, std::fmin(w, h) * 0.25f);
    // Screen right and up steer the leader toward world +x and +z.
    const engine::Vec2 to{_anchor.x + _direction.x * reach, _anchor.y + _direction.z * reach};
    if (to.x != _pointer.x || to.y != _pointer.y) {
        _pointer = to;
        input.PointerMove(_pointer);
    }
}

void Bot::Scan(engine::Scene& scene) {
    _leader = scene.Find<MovementController>();
    _finish = scene.Find<FinishTriggerController>();
    // Characters that were active once stay in the list when they are deactivated: each use checks.
    std::vector<engine::Ref<NeutralAIController>> characters = scene.FindAll<NeutralAIController>();
    for (const auto& c : _characters)
        if (c && !c->Owner().ActiveInHierarchy()) characters.push_back(c);
    _characters = std::move(characters);
    _officers = scene.FindAll<PoliceManController>();
    _nextScan = _frame + kFramesPerScan;
}

void Bot::Decide(engine::Scene& scene, engine::Vec3 leader, int frame) {
    // The crowd: recruited characters still in the scene.
    int crowd = 0;
    for (const auto& c : _characters)
        if (c && c->Owner().ActiveInHierarchy() && c->Owner().CompareTag("SeekingCharacter")) ++crowd;
    std::vector<engine::Vec3>& officers = _officerPositions;
    officers.clear();
    for (const auto& o : _officers)
        if (o && o->Owner().ActiveInHierarchy()) officers.push_back(o->GetTransform().Position());
    FinishTriggerController* finish = _finish.Get();

    // Forget skips that have run out; drop a target that was recruited or has gone.
    std::erase_if(_skipped, [&](const auto& s) { return !s.first || s.second <= frame; });
    auto recruitable = [](const NeutralAIController& c) {
        return c.Owner().CompareTag("StayingCharacter") && !c.IsNotRecruited();
    };
    if (_target) {
        auto c = _target->GetComponent<NeutralAIController>();
        if (!c || !_target->ActiveInHierarchy() || !recruitable(*c)) _target.Reset();
    }
    // A bystander the leader stands on without recruiting it (the leader's pause after a recruit) is
    // left to the followers for a while.
    if (_target && FlatLength(_target->GetTransform().Position() - leader) < 1.6f &&
        frame - _targetSince > 90) {
        _skipped.emplace_back(_target, frame + 240);
        _target.Reset();
    }

    const bool enough = crowd >= _crowdWanted;
    if (!enough && (!_target || frame >= _nextChoice)) {
        engine::Ref<engine::SceneObject> best;
        float bestCost = engine::kInfinity;
        for (const auto& c : _characters) {
            if (!c || !c->Owner().ActiveInHierarchy() || !recruitable(*c)) continue;
            engine::SceneObject& o = c->Owner();
            bool skipped = false;
            for (const auto& s : _skipped) skipped = skipped || s.first.Get() == &o;
            if (skipped) continue;
            const engine::Vec3 p = o.GetTransform().Position();
            float cost = FlatLength(p - leader);
            // Onward is better than back: the finish lies ahead.
            if (finish) {
                const engine::Vec3 f = finish->GetTransform().Position();
                cost += 0.6f * (FlatLength(p - f) - FlatLength(leader - f));
            }
            for (const engine::Vec3& officer : officers) {
                const float d = FlatLength(p - officer);
                if (d < kOfficerAvoid) cost += 3.0f * (kOfficerAvoid - d);
            }
            if (_target.Get() == &o) cost -= 4.0f + _targetBonus;  // keep to a choice unless a far better one shows
            if (cost < bestCost) {
                bestCost = cost;
                best = o.Self();
            }
        }
        if (best.Get() != _target.Get()) {
            _target = best;
            _targetSince = frame;
            _targetBonus = 3.0f * _rng.Unit();
        }
        _nextChoice = frame + 30;
    }

    engine::Vec3 goal;
    if (!enough && _target) {
        _heading = Heading::Bystander;
        goal = _target->GetTransform().Position();
    } else if (finish) {
        _heading = Heading::Finish;
        // Straight over the line, then on a little: the finish run takes over once the crowd is counted.
        goal = finish->GetTransform().Position() + engine::Vec3{0, 0, 4};
    } else {
        _heading = Heading::Nothing;
        _direction = {};
        return;
    }
    if (FlatLength(leader - _lastLeader) > 0.6f) {
        _lastLeader = leader;
        _lastProgressFrame = frame;
    }
    _direction = Steer(scene, leader, Waypoint(scene, leader, goal));
}

engine::Vec3 Bot::Waypoint(engine::Scene& scene, engine::Vec3 leader, engine::Vec3 goal) {
    // Round the blocks of a street that turns: the first corner of a path over the walkable ground
    // that lies beyond a step. A scene without navigation ground (or a goal that cannot be reached)
    // leaves the straight line.
    engine::NavigationWorld* world = engine::NavigationWorld::Find(scene);
    const engine::NavigationGeometry* ground = world ? world->Geometry(kPathClearance) : nullptr;
    if (!ground || ground->Empty()) return goal;
    ground->FindPath(leader, goal, _path);
    for (const engine::Vec3& corner : _path.corners)
        if (FlatLength(corner - leader) > kCornerReach) return corner;
    return goal;
}

engine::Vec3 Bot::Steer(engine::Scene& scene, engine::Vec3 leader, engine::Vec3 goal) {
    engine::Vec3 want = FlatUnit(goal - leader);
    for (const engine::Vec3& officer : _officerPositions) {
        const engine::Vec3 away = Flat(leader - officer);
        const float d = FlatLength(away);
        if (d < kOfficerWary && d > 1e-3f) want = want + FlatUnit(away) * (1.2f * (kOfficerWary - d) / kOfficerWary);
    }
    want = FlatUnit(want);

    // Stuck for a second with a drag held: step aside for a while.
    if (_frame < _sidestepUntil) {
        want = _sidestep;
    } else if (_frame - _lastProgressFrame > 60) {
        const engine::Vec3 side{want.z, 0, -want.x};
        _sidestep = _rng.Unit() < 0.5f ? side : side * -1.0f;
        if (FlatLength(_sidestep) < 0.5f) _sidestep = {_rng.Unit() < 0.5f ? 1.0f : -1.0f, 0, 0};
        _sidestepUntil = _frame + 45;
        _lastProgressFrame = _frame;
        want = _sidestep;
    }

    // The leader stops whenever a wall lies within reach along either axis of the drag: drop that axis.
    const engine::Vec3 from = leader;
    const bool xBlocked = want.x != 0 && WallDistance(scene, from, {want.x > 0 ? 1.0f : -1.0f, 0, 0}) < kWallReach;
    const bool zBlocked = want.z != 0 && WallDistance(scene, from, {0, 0, want.z > 0 ? 1.0f : -1.0f}) < kWallReach;
    engine::Vec3 d = want;
    if (xBlocked) d.x = 0;
    if (zBlocked) d.z = 0;
    if (FlatLength(d) < 0.25f) {
        // Blocked straight ahead: go round along the other axis, toward the goal's side.
        if (zBlocked && !xBlocked) {
            float s = goal.x - leader.x;
            if (std::fabs(s) < 0.5f) s = _rng.Unit() < 0.5f ? 1.0f : -1.0f;
            d = {s > 0 ? 1.0f : -1.0f, 0, 0};
            if (WallDistance(scene, from, d) < kWallReach) d = d * -1.0f;
        } else if (xBlocked && !zBlocked) {
            float s = goal.z - leader.z;
            if (std::fabs(s) < 0.5f) s = 1.0f;
            d = {0, 0, s > 0 ? 1.0f : -1.0f};
            if (WallDistance(scene, from, d) < kWallReach) d = d * -1.0f;
        } else {
            d = {want.x > 0 ? -1.0f : 1.0f, 0, 0};  // a corner: back out along x
        }
    }
    return FlatUnit(d);
}

}  // namespace app
