/*
 * Turns a reported absence into stored coins and a short banner. The first frame builds a detector
 * and registers this object as its handler; OnMissing then bounds the absence and runs the bonus
 * service, which sees the wallet through this class's own Gold and SetGold. SetGold stores
 * nothing: it only notes the gain in _granted, and OnMissing makes the real payment through
 * PayCoins afterwards.
 */
#include "game/rewards/OfflineBonusUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/rewards/GameSave.h"
#include "game/rewards/PayCoins.h"
#include "game/rewards/RewardClock.h"
#include "game/shop/Wardrobe.h"
#include "template/bonus/OfflineBonusService.h"
#include "template/time_services/TimeServiceMono.h"

const engine::ClassDesc& OfflineBonusUI::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<OfflineBonusUI, Template::Scripts::DI::InjectedMono>("OfflineBonusUI")
                                              .Slot("_save", &OfflineBonusUI::_save, Template::Scripts::DI::In)
                                              .Field("_offline", &OfflineBonusUI::_offline)
                                              .Field("_banner", &OfflineBonusUI::_banner)
                                              .Field("_text", &OfflineBonusUI::_text);
    return desc;
}

void OfflineBonusUI::OnFirstFrame() {
    _banner->SetActive(false);
    if (!_save || !_time) {
        engine::Log::Error("OfflineBonusUI on \"" + Owner().Name() + "\" needs a GameSave and a TimeServiceMono in its scene");
        return;
    }
    _detector = std::make_unique<Template::Scripts::TimeServices::MissingDetector>(_save->Store(), _time->Service(),
                                                                                    GameSave::kAbsenceId, RewardClock::Current());
    _detector->Register(this);
}

void OfflineBonusUI::OnDestruction() {
    // There is no detector when the first frame stopped early. Otherwise it leaves the time
    // service here, while _detector still owns it.
    if (_detector && _time) _time->UnRegister(_detector.get());
}

void OfflineBonusUI::OnLateFrame() {
    if (_bannerLeft <= 0) return;
    _bannerLeft -= engine::Time::UnscaledDeltaTime();
    if (_bannerLeft <= 0) _banner->SetActive(false);
}

void OfflineBonusUI::OnMissing(double secondMissing) {
    const OfflineBonusRecord& r = *_offline;
    if (!(secondMissing >= r.MinimumSeconds)) return;  // a few seconds away (or no number) pay nothing
    // Capped before the framework's arithmetic: a long absence pays the cap, not a wrapped product.
    const double seconds = std::min(secondMissing, static_cast<double>(r.Cap) / r.GoldPerMissingSeconds);
    _granted = 0;
    Template::Scripts::Bonus::OfflineBonusConfig rates;
    rates.GoldPerMissingSeconds = static_cast<std::uint64_t>(r.GoldPerMissingSeconds);
    Template::Scripts::Bonus::OfflineBonusService(rates, *this).OnMissing(seconds);
    // The cap is applied again to the gain itself. If the service granted nothing, _granted is
    // still the 0 set above, and neither payment nor banner follows.
    const float paid = static_cast<float>(std::min<std::uint64_t>(_granted, static_cast<std::uint64_t>(r.Cap)));
    if (paid <= 0) return;
    PayCoins(paid, {}, _signalBus.Get());
    _lastPaid = paid;
    _text->SetText("While you were away: " + std::to_string(static_cast<long long>(paid)));
    _banner->SetActive(true);
    _bannerLeft = kBannerSeconds;
}

std::uint64_t OfflineBonusUI::Gold() const {
    // Rounded down, so 12.7 coins read as 12. A negative total reads as 0, since converting -5.0
    // to an unsigned type is undefined.
    return static_cast<std::uint64_t>(std::max(0.0f, std::floor(Wardrobe::Coins())));
}

void OfflineBonusUI::SetGold(std::uint64_t value) {
    const std::uint64_t before = Gold();
    // The gain over the stored coins: with 250 stored, a value of 300 grants 50. A lower value
    // grants 0 instead of wrapping round.
    _granted = value >= before ? value - before : 0;
}
