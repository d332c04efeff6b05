#pragma once
// The framework's single entry point for advertisements. The provider is shared by every AdsSystem
// of a runtime (kept in its engine context, so that two runtimes have two) and made by the first one
// created (Init, which a real network's subclass overrides).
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

    // The current runtime's provider; none when no runtime exists.
    [[nodiscard]] static std::shared_ptr<IAdsProvider> SharedProvider();
    // Forgets the current runtime's provider, so that a test can start over. Nothing else calls it.
    static void ForgetSharedProviderForTests();

protected:
    virtual void Init();
    static void SetSharedProvider(std::shared_ptr<IAdsProvider> provider);

private:
    engine::Routine ShowAdsRoutine(std::function<void(bool)> onFinish);

    engine::RoutineHandle _current;
};

}  // namespace Template::Scripts::Ads
