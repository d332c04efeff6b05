/*
 * Keeps one provider in the current engine context and sends each AdsSystem's requests to it.
 * Creation fills the slot if it is empty; ShowAds then runs a routine that reports the outcome
 * through onFinish.
 */
#include "template/ads/AdsSystem.h"

#include "engine/core/EngineContext.h"

namespace Template::Scripts::Ads {

namespace {

struct RuntimeAds {
    std::shared_ptr<IAdsProvider> provider;
};

// Returns the slot itself, so callers can fill or clear it; a current context must exist, which
// the two public statics check first.
std::shared_ptr<IAdsProvider>& Provider() { return engine::EngineContext::Current().Own<RuntimeAds>().provider; }

}  // namespace

std::shared_ptr<IAdsProvider> AdsSystem::SharedProvider() {
    return engine::EngineContext::HasCurrent() ? Provider() : nullptr;
}

void AdsSystem::ForgetSharedProviderForTests() {
    if (engine::EngineContext::HasCurrent()) Provider().reset();
}

void AdsSystem::SetSharedProvider(std::shared_ptr<IAdsProvider> provider) { Provider() = std::move(provider); }

const engine::ClassDesc& AdsSystem::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<AdsSystem, engine::Component>("AdsSystem");
    return desc;
}

void AdsSystem::OnCreation() {
    if (!Provider()) Init();
}

// An override has to store its provider through SetSharedProvider, or the slot stays empty and the
// next AdsSystem created runs Init again.
void AdsSystem::Init() {
    Provider() = std::make_shared<FakeAdsProvider>();
    Provider()->Init();
}

bool AdsSystem::IsAvailable() {
    const std::shared_ptr<IAdsProvider>& provider = Provider();
    return provider && provider->IsAvailable();
}

void AdsSystem::ShowAds(std::function<void(bool)> onFinish) {
    if (_current) StopRoutine(_current);
    _current = StartRoutine(ShowAdsRoutine(std::move(onFinish)));
}

engine::Routine AdsSystem::ShowAdsRoutine(std::function<void(bool)> onFinish) {
    if (IsAvailable()) {
        // The callback is captured by copy because the provider may call it after this routine has
        // ended.
        Provider()->ShowAds([onFinish](bool success) {
            if (onFinish) onFinish(success);
        });
    } else if (onFinish) {
        onFinish(false);
    }
    co_return;
}

}  // namespace Template::Scripts::Ads
