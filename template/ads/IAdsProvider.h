#pragma once
// An advertising back end.

#include <functional>

namespace Template::Scripts::Ads {

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;
    virtual void Init() = 0;
    [[nodiscard]] virtual bool IsAvailable() = 0;
    // Shows one advertisement and calls onFinish(true) when it was watched to the end. May return
    // before onFinish is called; onFinish is always called on the main thread.
    virtual void ShowAds(std::function<void(bool)> onFinish) = 0;
};

// Every advertisement is available and watched at once.
class FakeAdsProvider final : public IAdsProvider {
public:
    void Init() override {}
    bool IsAvailable() override { return true; }
    void ShowAds(std::function<void(bool)> onFinish) override {
        if (onFinish) onFinish(true);
    }
};

}  // namespace Template::Scripts::Ads
