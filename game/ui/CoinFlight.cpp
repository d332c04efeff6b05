/*
 * Flies a row of coins along one arc, each starting a fixed interval after the one before.
 * OnActivation hides the coins, notes the counter's total and rewinds the clock; OnLateFrame then
 * works out each coin's place from that one clock, so no coin keeps progress of its own. The
 * landed count is kept between frames so that the counter hears of it only when it changes.
 */
#include "game/ui/CoinFlight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "game/ui/CoinBarUI.h"

const engine::ClassDesc& CoinFlight::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<CoinFlight, Template::Scripts::DI::InjectedMono>("CoinFlight")
            .Field("_coins", &CoinFlight::_coins)
            .Field("_from", &CoinFlight::_from)
            .Field("_to", &CoinFlight::_to)
            .Field("_coinBar", &CoinFlight::_coinBar)
            .Field("_award", &CoinFlight::_award);
    return desc;
}

void CoinFlight::OnActivation() {
    // Filled on the first activation and reused after that. A coin without a UiRect is hidden
    // below but takes no part in the flight or the count.
    if (_rects.empty()) {
        _rects.reserve(_coins.size());
        for (const auto& c : _coins)
            if (c)
                if (auto r = c->GetComponent<engine::UiRect>()) _rects.push_back(r);
    }
    for (const auto& c : _coins)
        if (c) c->SetActive(false);
    _time = 0;
    _landed = 0;
    _base = _coinBar ? _coinBar->CoinsValue() : 0;
    // The counter is put away while the level plays: the coins need it on the screen to fly to.
    if (_to)
        if (engine::Canvas* canvas = engine::UiLayout::CanvasOf(*_to)) canvas->Owner().SetActive(true);
    // OnLateFrame relies on this: it dereferences both ends and divides by the number of coins.
    _flying = !_rects.empty() && _from && _to;
}

// The middle of an element, in this canvas's units from its bottom-left corner.
engine::Vec2 CoinFlight::CentreOf(const engine::SceneObject& o) const {
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    const engine::Vec2 c = engine::UiLayout::ScreenRectOf(o, w, h).Center();
    const float scale = engine::UiLayout::ScaleOf(Owner(), w, h);
    return scale > 0 ? engine::Vec2{c.x / scale, c.y / scale} : engine::Vec2{};
}

void CoinFlight::OnLateFrame() {
    if (!_flying) return;
    _time += engine::Time::DeltaTime();
    const engine::Vec2 from = CentreOf(*_from), to = CentreOf(*_to);
    // The arc bows to the right of the straight way, so the coins do not cross the panel's text.
    const engine::Vec2 way = to - from;
    const float length = std::sqrt(way.x * way.x + way.y * way.y);
    // A quarter turn clockwise of the unit way: straight up (0, 1) gives (1, 0). Coinciding ends
    // give no side, which avoids dividing by zero.
    const engine::Vec2 side = length > 0 ? engine::Vec2{way.y / length, -way.x / length} : engine::Vec2{};
    const int count = static_cast<int>(_rects.size());
    int landed = 0;
    for (int i = 0; i < count; ++i) {
        // Negative until the coin's turn comes. Coin 2 starts at 0.14 s, so at 0.415 s it is
        // halfway, t = 0.5.
        const float t = (_time - static_cast<float>(i) * kInterval) / kFlight;
        engine::SceneObject& coin = _rects[static_cast<std::size_t>(i)]->Owner();
        if (t <= 0 || t >= 1) {
            coin.SetActive(false);
            if (t >= 1) ++landed;
            continue;
        }
        const float eased = t * t * (3 - 2 * t);
        const float bow = kArc * std::sin(t * 3.14159265f);
        _rects[static_cast<std::size_t>(i)]->Position = from + way * eased + side * bow;
        coin.SetActive(true);
    }
    if (landed != _landed) {
        _landed = landed;
        // With a base of 100, an award of 500 and 3 of 10 coins landed, the figure is 250.
        if (_coinBar) _coinBar->ShowCounting(_base + _award * static_cast<float>(landed) / static_cast<float>(count));
    }
    if (landed == count) _flying = false;
}
