#include "template/ads/AdsSystem.h"

namespace Template::Scripts::Ads {

std::shared_ptr<IAdsProvider> AdsSystem::_adsProvider;

const engine::ClassDesc& AdsSystem::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<AdsSystem, engine::Component>("AdsSystem");
    return desc;
}

void AdsSystem::OnCreation() {
    if (!_adsProvider) Init();
}

void AdsSystem::Init() {
    _adsProvider = std::make_shared<FakeAdsProvider>();
    _adsProvider->Init();
}

bool AdsSystem::IsAvailable() { return _adsProvider && _adsProvider->IsAvailable(); }

void AdsSystem::ShowAds(std::function<void(bool)> onFinish) {
    if (_current) StopRoutine(_current);
    _current = StartRoutine(ShowAdsRoutine(std::move(onFinish)));
}

engine::Routine AdsSystem::ShowAdsRoutine(std::function<void(bool)> onFinish) {
    if (IsAvailable()) {
        _adsProvider->ShowAds([onFinish](bool success) {
            if (onFinish) onFinish(success);
        });
    } else if (onFinish) {
        onFinish(false);
    }
    co_return;
}

}  // namespace Template::Scripts::Ads
