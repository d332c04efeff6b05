#pragma once
// The award seen going home: while the result screen counts its coins up, coins leave the panel's
// coin one after another and fly in an arc into the coin counter at the top, which counts up as
// each lands (what it shows; the stored total changes once, when the award is paid).
//
//   OnActivation    shows the counter's canvas and starts a flight of every coin from `_from` to `_to`
//   OnLateFrame     moves the coins, and shows the counter's share of the landed ones
//   Landed()        coins landed in this flight
//   _coins   authored: objects with a UiRect (anchored bottom-left) and an Image, under this canvas
//   _from, _to       authored: the panel's coin and the counter's coin (any canvas)
//   _coinBar         authored: the counter
//   _award           authored: the coins the flight carries in all

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ClassDesc.h"
#include "engine/ui/UiRect.h"
#include "template/di/InjectedMono.h"

class CoinBarUI;

class CoinFlight : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr float kInterval = 0.07f;  // between two coins' starts
    static constexpr float kFlight = 0.55f;    // one coin's time in the air
    static constexpr float kArc = 260;         // canvas units the arc bows out

    void OnActivation() override;
    void OnLateFrame() override;
    [[nodiscard]] int Landed() const noexcept { return _landed; }

    // Authored
    std::vector<engine::Ref<engine::SceneObject>> _coins;
    engine::Ref<engine::SceneObject> _from;
    engine::Ref<engine::SceneObject> _to;
    engine::Ref<CoinBarUI> _coinBar;
    float _award = 500;

private:
    [[nodiscard]] engine::Vec2 CentreOf(const engine::SceneObject& o) const;
    std::vector<engine::Ref<engine::UiRect>> _rects;
    float _time = 0;
    float _base = 0;  // the counter's total when the flight began
    int _landed = 0;
    bool _flying = false;
};
