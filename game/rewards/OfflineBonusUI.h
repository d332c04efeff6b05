#pragma once
// The offline bonus: time away, as the framework's absence detection reports it (a MissingDetector
// on the scene's time service, its stamp in the game's save store), pays coins through the
// framework's OfflineBonusService at the record's rate, up to its cap; absences shorter than the
// record's minimum pay nothing. The coins are stored at once (nothing is lost to a kill) and a
// banner says "While you were away: N" for a few seconds; it takes no taps, so it can show over
// a level in play as well as over the start screen.
//
//   OnFirstFrame   starts the detector
//   OnLateFrame    hides the banner when its time is up
//   OnMissing      the absence handler
//   LastPaid       what the last absence paid (0: none yet)

#include <cstdint>
#include <memory>

#include "engine/core/AssetRef.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ClassDesc.h"
#include "engine/ui/Label.h"
#include "game/rewards/OfflineBonusRecord.h"
#include "template/bonus/ISavableOfflineData.h"
#include "template/di/InjectedMono.h"
#include "template/time_services/IMissingHandler.h"
#include "template/time_services/MissingDetector.h"

class GameSave;

class OfflineBonusUI : public Template::Scripts::DI::InjectedMono,
                       public Template::Scripts::TimeServices::IMissingHandler,
                       private Template::Scripts::Bonus::ISavableOfflineData {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr float kBannerSeconds = 4;

    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnDestruction() override;
    void OnMissing(double secondMissing) override;
    [[nodiscard]] float LastPaid() const noexcept { return _lastPaid; }

    engine::AssetRef<OfflineBonusRecord> _offline;  // authored: "configs/offline.json"
    engine::Ref<engine::SceneObject> _banner;
    engine::Ref<engine::Label> _text;

private:
    // The wallet as the bonus service reaches it: gold is the coins; what it adds is the grant.
    [[nodiscard]] std::uint64_t Gold() const override;
    void SetGold(std::uint64_t value) override;
    [[nodiscard]] std::uint64_t Diamond() const override { return 0; }
    void SetDiamond(std::uint64_t) override {}
    [[nodiscard]] std::uint64_t Score() const override { return 0; }
    void SetScore(std::uint64_t) override {}

    engine::Ref<GameSave> _save;
    std::unique_ptr<Template::Scripts::TimeServices::MissingDetector> _detector;
    std::uint64_t _granted = 0;
    float _lastPaid = 0;
    float _bannerLeft = 0;
};
