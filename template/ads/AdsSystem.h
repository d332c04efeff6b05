#pragma once
// The framework's single entry point for advertisements. The provider is shared by every AdsSystem
// of the process and made by the first one created (Init, which a real network's subclass overrides).
// ShowAds handles the whole request within the call: its routine finishes in its first step.

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"
#include "template/ads/IAdsProvider.h"

namespace Template::Scripts::Ads {

class AdsSystem : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnCreation() override;

    [[nodiscard]] bool IsAvailable();
    void ShowAds(std::function<void(bool)> onFinish);

    [[nodiscard]] static std::shared_ptr<IAdsProvider> SharedProvider() { return _adsProvider; }
    // Forgets the shared provider, so that a test process can start over. Nothing else calls it.
    static void ForgetSharedProviderForTests() { _adsProvider.reset(); }

protected:
    virtual void Init();
    static void SetSharedProvider(std::shared_ptr<IAdsProvider> provider) { _adsProvider = std::move(provider); }

private:
    engine::Routine ShowAdsRoutine(std::function<void(bool)> onFinish);

    static std::shared_ptr<IAdsProvider> _adsProvider;
    engine::RoutineHandle _current;
};

}  // namespace Template::Scripts::Ads
