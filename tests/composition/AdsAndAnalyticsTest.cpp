// The ads facade and the analytics handler with their stand-in back ends.
#include <gtest/gtest.h>

#include <climits>

#include "engine/platform/AnalyticsSdk.h"
#include "engine/runtime/Runtime.h"
#include "support/SceneFixture.h"
#include "template/ads/AdsSystem.h"
#include "template/analytics/AnalyticsHandler.h"
#include "template/analytics/ExternalAnalyticsProvider.h"

using namespace Template::Scripts;
using testing_support::CodeScene;
using testing_support::SceneFixture;

namespace {

struct CountingProvider final : Ads::IAdsProvider {
    bool available = true;
    int inits = 0, shows = 0;
    void Init() override { ++inits; }
    bool IsAvailable() override { return available; }
    void ShowAds(std::function<void(bool)> onFinish) override {
        ++shows;
        onFinish(true);
    }
};

// Global because AddComponent creates TestAdsSystem without arguments, so its Init has no other
// way to reach the test's provider.
std::shared_ptr<CountingProvider> g_provider;

// How a real network is plugged in: a subclass whose Init installs its provider.
class TestAdsSystem : public Ads::AdsSystem {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d = engine::ClassDesc::Of<TestAdsSystem, Ads::AdsSystem>("TestAdsSystem");
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

protected:
    // Installs the provider and then initialises it. The sharing test expects a single init from
    // three components, so this must run only for the first of them.
    void Init() override {
        SetSharedProvider(g_provider);
        g_provider->Init();
    }
};

class AdsTest : public ::testing::Test {
protected:
    // The provider is forgotten and replaced before a test adds its component; otherwise one
    // shared earlier could stay in use and the new counters would stay at 0.
    void SetUp() override {
        Ads::AdsSystem::ForgetSharedProviderForTests();
        g_provider = std::make_shared<CountingProvider>();
        f.Build({CodeScene("s", [](engine::Scene&) {})});
        f.Load(0);
    }
    // Keeps this test's provider from reaching later tests in the same process.
    void TearDown() override { Ads::AdsSystem::ForgetSharedProviderForTests(); }
    SceneFixture f;
};

}  // namespace

TEST_F(AdsTest, TheShippedProviderReportsEveryAdWatchedBeforeShowAdsReturns) {
    auto ads = f.Scene().CreateObject("Ads").AddComponent<Ads::AdsSystem>();
    EXPECT_TRUE(ads->IsAvailable());
    std::vector<bool> results;
    // The callback writes to a local by reference, and the result is checked without running a
    // frame, so a late report would fail the test.
    ads->ShowAds([&](bool watched) { results.push_back(watched); });
    EXPECT_EQ(results, std::vector<bool>{true});
    ads->ShowAds({});  // no callback: shown, reported to nobody
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(AdsTest, AnUnavailableAdReportsFalseOnceAndIsNeverShown) {
    g_provider->available = false;
    auto ads = f.Scene().CreateObject("Ads").AddComponent<TestAdsSystem>();
    std::vector<bool> results;
    ads->ShowAds([&](bool watched) { results.push_back(watched); });
    EXPECT_EQ(results, std::vector<bool>{false});
    // The false comes from the facade itself: the counting provider would have reported true, and
    // its show count stays 0.
    EXPECT_EQ(g_provider->shows, 0);
}

TEST_F(AdsTest, AllAdsSystemsShareOneProviderInitialisedOnce) {
    f.Scene().CreateObject("A").AddComponent<TestAdsSystem>();
    f.Scene().CreateObject("B").AddComponent<TestAdsSystem>();
    // Loading a newly built scene makes a third component, so sharing is checked within one scene
    // and across a scene change.
    f.Build({CodeScene("next", [](engine::Scene& s) { s.CreateObject("C").AddComponent<TestAdsSystem>(); })});
    f.Load(0);  // a later scene keeps the process's provider
    EXPECT_EQ(g_provider->inits, 1);
    EXPECT_EQ(Ads::AdsSystem::SharedProvider(), g_provider);
}

TEST(Analytics, LevelEventsGoToBothStandInsInOrder) {
    SceneFixture f;
    f.Build({CodeScene("s", [](engine::Scene&) {})});
    f.Load(0);
    // Cleared before the handler is added, because adding it is what records the initialize event
    // expected first.
    engine::AnalyticsEvents::Clear();
    auto handler = f.Scene().CreateObject("Analytics").AddComponent<Analytics::AnalyticsHandler>();
    handler->LevelStart(3);
    handler->LevelFinish(3);
    handler->CustomEvent("");
    std::vector<std::string> sent;
    for (const auto& e : engine::AnalyticsEvents::Recorded()) sent.push_back(e.dump());
    // A level event goes to publishing first, as the number 3, and then to analytics, as the
    // padded text 0003. A custom event goes to analytics alone, and an empty name is passed on
    // unchanged.
    EXPECT_EQ(sent, (std::vector<std::string>{
                        R"({"sdk":"analytics","event":"initialize"})",
                        R"({"sdk":"publishing","event":"level_started","level":3})",
                        R"({"sdk":"analytics","event":"progression","status":"start","progression01":"0003"})",
                        R"({"sdk":"publishing","event":"level_complete","level":3})",
                        R"({"sdk":"analytics","event":"progression","status":"complete","progression01":"0003"})",
                        R"({"sdk":"analytics","event":"design","name":""})",
                    }));
}

// A session that plays for hours sends events without end: memory keeps only the latest.
TEST(Analytics, MemoryKeepsTheLatestEventsOnly) {
    const engine::Runtime runtime({1, nullptr});  // its context keeps the record
    engine::AnalyticsEvents::Clear();
    // Sends 40 events more than are kept, so levels 0 to 39 fall out and level 40 becomes the
    // oldest.
    const int sent = static_cast<int>(engine::AnalyticsEvents::kKept) + 40;
    for (int level = 0; level < sent; ++level) engine::PublishingSdk::LevelStarted(level);
    const auto kept = engine::AnalyticsEvents::Recorded();
    ASSERT_EQ(kept.size(), engine::AnalyticsEvents::kKept);
    EXPECT_EQ(kept.front()["level"], 40) << "the oldest are the ones dropped";
    EXPECT_EQ(kept.back()["level"], sent - 1);
    // After a clear, a record that had been full must start again from its first entry.
    engine::AnalyticsEvents::Clear();
    engine::PublishingSdk::LevelComplete(7);
    ASSERT_EQ(engine::AnalyticsEvents::Recorded().size(), 1u);
    EXPECT_EQ(engine::AnalyticsEvents::Recorded().front()["level"], 7);
}

// Four is a minimum and the sign does not count towards it: -3 becomes -0003, while 12345 is not
// cut. INT_MIN is included because its positive counterpart does not fit an int.
TEST(Analytics, ProgressionNamesHaveAtLeastFourDigits) {
    struct Case {
        int index;
        const char* name;
    };
    for (const Case& c : {Case{7, "0007"}, Case{42, "0042"}, Case{12345, "12345"}, Case{-3, "-0003"}, Case{0, "0000"},
                          Case{INT_MIN, "-2147483648"}})
        EXPECT_EQ(Analytics::ExternalAnalyticsProvider::ProgressionName(c.index), c.name) << c.index;
}
