// Two runtimes in one process are two worlds: each frame, scene load and button reads its own
// runtime's clock, preferences, random source, button operations, materials, vibration, analytics
// record, audio, file fault hooks, autosave loops, pools and ads provider, whichever was made last.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/ClassDesc.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Vibration.h"
#include "engine/render/Material.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiOperations.h"
#include "template/ads/AdsSystem.h"
#include "template/savable/LocalReadFileInterface.h"
#include "template/savable/MemoryFileInterface.h"
#include "template/savable/SavableAPI.h"
#include "template/utils/Pool.h"
#include "tests/savable/SaveTestSupport.h"

namespace {

// Puts two runtimes side by side and checks that state reached through static calls belongs to the
// runtime whose frame is running. Work is handed over with AddFrameTask and happens when RunFrame
// is called on that runtime; outside a frame, the same calls reach the most recently made runtime
// still alive. A task stays in place while its Connection is held, so scopes decide which frames
// run it. Button operations are registered before the scene loads, since an unknown name is
// already reported at loading.
class Tally : public engine::Component {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d = engine::ClassDesc::Of<Tally, engine::Component>("TestTally");
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    void Tap() { ++taps; }
    int taps = 0;
};

// One runtime with a scene of a tally and a button bound to its "Tap".
struct World {
    // The scene function runs when the scene is loaded, so tally and button are empty until
    // LoadSceneNow. It captures this, so a World must stay at its address while its runtime can
    // still load the scene.
    explicit World(std::uint64_t seed) : runtime({seed, nullptr}) {
        runtime.SetBuildList({{"world", "", [this](engine::Scene& s) {
                                   tally = s.CreateObject("Tally").AddComponent<Tally>();
                                   button = s.CreateObject("Button").AddComponent<engine::Button>();
                                   button->Target = tally;
                                   button->Operation = "Tap";
                               }}});
    }
    // What the facades said inside this runtime's frame.
    struct Seen {
        std::int64_t frame = 0;
        int kept = 0;
        int roll = 0;
    };
    // The task appends one entry for each frame while the returned connection is held. The vector
    // is captured by reference and must outlive that connection.
    engine::Connection Watch(std::vector<Seen>& seen) {
        return runtime.AddFrameTask([&seen] {
            seen.push_back({engine::Time::FrameCount(), engine::Prefs::GetInt("Kept"), engine::Random::Range(0, 1000000)});
        });
    }
    engine::Runtime runtime;
    engine::Ref<Tally> tally;
    engine::Ref<engine::Button> button;
};

TEST(TwoRuntimes, SideBySideEachFrameSeesItsOwnClockPreferencesAndRandomSource) {
    World first(1);
    first.runtime.Preferences().SetInt("Kept", 1);
    World second(2);  // made last: the current one outside any frame
    second.runtime.Preferences().SetInt("Kept", 2);
    for (World* w : {&first, &second}) engine::UiOperations::Add<Tally>(w->runtime.Registry(), "Tap", &Tally::Tap);
    first.runtime.LoadSceneNow(0);
    second.runtime.LoadSceneNow(0);
    // Declared before the connections, so the tasks are gone before the vectors they write to.
    std::vector<World::Seen> seenFirst, seenSecond;
    const engine::Connection a = first.Watch(seenFirst);
    const engine::Connection b = second.Watch(seenSecond);
    // Three frames against one, so that a shared clock would show up in the counts: the last
    // entries must read 3 and 1.
    for (int i = 0; i < 3; ++i) first.runtime.RunFrame(1.0f / 60);
    second.runtime.RunFrame(1.0f / 60);

    ASSERT_EQ(seenFirst.size(), 3u);
    ASSERT_EQ(seenSecond.size(), 1u);
    EXPECT_EQ(seenFirst.back().frame, 3);
    EXPECT_EQ(seenFirst.back().kept, 1) << "the first runtime's frame read the second one's preferences";
    EXPECT_EQ(seenSecond.back().frame, 1);
    EXPECT_EQ(seenSecond.back().kept, 2);
    // Seeded alike, a runtime's first draw is the same whoever else runs: here seeds 1 and 2.
    engine::RandomSource one(1), two(2);
    EXPECT_EQ(seenFirst.front().roll, one.Range(0, 1000000));
    EXPECT_EQ(seenSecond.front().roll, two.Range(0, 1000000));
    EXPECT_EQ(&engine::Runtime::Current(), &second.runtime) << "outside a frame the last one made is current";
}

TEST(TwoRuntimes, ButtonOperationsAreEachRuntimesOwn) {
    // Has to exist before the scenes load, since the missing operation is logged during loading.
    engine::LogCapture logs;
    World first(1);
    World second(2);
    engine::UiOperations::Add<Tally>(first.runtime.Registry(), "Tap", &Tally::Tap);  // the first one only
    first.runtime.LoadSceneNow(0);
    second.runtime.LoadSceneNow(0);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "TestTally has no operation \"Tap\" (it offers: none)"))
        << "the second runtime's button knows no operation of the first";
    const engine::Connection clickFirst = first.runtime.AddFrameTask([&] { first.button->Click(); });
    const engine::Connection clickSecond = second.runtime.AddFrameTask([&] { second.button->Click(); });
    first.runtime.RunFrame(1.0f / 60);
    second.runtime.RunFrame(1.0f / 60);
    // Both buttons were clicked once. The click on the second finds no operation bound, so its
    // count stays at 0.
    EXPECT_EQ(first.tally->taps, 1);
    EXPECT_EQ(second.tally->taps, 0);
}

// What a runtime's frame reads of the state modules keep in its context.
struct ModuleState {
    engine::Color building;
    int pulses = 0;
    std::vector<std::string> events;
    const engine::Audio* audio = nullptr;
    const engine::Runtime* runtime = nullptr;
    const engine::InputState* input = nullptr;
};

// Reads through the static calls, so the answer depends on where it is called: inside a frame it
// describes that runtime, outside one the most recently made runtime still alive.
ModuleState ReadModuleState() {
    ModuleState seen{engine::MaterialLibrary::Shared().Get("building")->MainColor, engine::Vibration::Pulses(), {},
                     engine::Audio::Current(), &engine::Runtime::Current(), engine::Input::Bound()};
    // An entry without an "event" field is kept as an empty string, so it still counts in the
    // comparisons.
    for (const auto& e : engine::AnalyticsEvents::Recorded()) seen.events.push_back(e.value("event", ""));
    return seen;
}

TEST(TwoRuntimes, MaterialsVibrationAnalyticsAndAudioAreEachRuntimesOwn) {
    World first(1);
    World second(2);
    first.runtime.LoadSceneNow(0);
    second.runtime.LoadSceneNow(0);
    // The green part tells changed from unchanged: this red has g = 0, while the built-in material
    // is expected to have g = 1.
    const engine::Color red{1, 0, 0, 1};
    std::vector<ModuleState> seenFirst, seenSecond;
    const engine::Connection changeFirst = first.runtime.AddFrameTask([&] {
        engine::MaterialLibrary::Shared().Get("building")->MainColor = red;
        engine::Vibration::ShortPulse();
        engine::Vibration::ShortPulse();
        engine::AnalyticsSdk::DesignEvent("first_only");
        seenFirst.push_back(ReadModuleState());
    });
    const engine::Connection readSecond = second.runtime.AddFrameTask([&] { seenSecond.push_back(ReadModuleState()); });
    // The first runtime makes its changes before the second one reads, so anything shared between
    // them would already be visible in the second frame.
    first.runtime.RunFrame(1.0f / 60);
    second.runtime.RunFrame(1.0f / 60);

    ASSERT_EQ(seenFirst.size(), 1u);
    ASSERT_EQ(seenSecond.size(), 1u);
    EXPECT_EQ(seenFirst[0].building.g, 0) << "the first runtime's frame did not see its own material change";
    EXPECT_EQ(seenFirst[0].pulses, 2);
    // The recorded field holds the kind of event, "design", and not the name passed to
    // DesignEvent.
    EXPECT_THAT(seenFirst[0].events, ::testing::ElementsAre("design"));
    EXPECT_EQ(seenSecond[0].building.g, 1) << "a material changed in the first runtime reached the second";
    EXPECT_EQ(seenSecond[0].pulses, 0) << "the first runtime's pulses were counted in the second";
    EXPECT_THAT(seenSecond[0].events, ::testing::IsEmpty()) << "the first runtime's events were recorded in the second";
    EXPECT_EQ(seenFirst[0].audio, &first.runtime.GetAudio()) << "the first runtime's sounds played through another audio";
    EXPECT_EQ(seenSecond[0].audio, &second.runtime.GetAudio());
    EXPECT_EQ(seenFirst[0].runtime, &first.runtime);
    EXPECT_EQ(seenFirst[0].input, &first.runtime.GetInput()) << "the first runtime's frame read another's input";
    EXPECT_EQ(seenSecond[0].runtime, &second.runtime);
    EXPECT_EQ(seenSecond[0].input, &second.runtime.GetInput());
}

TEST(TwoRuntimes, ARuntimesModuleStateEndsWithIt) {
    {
        // No frame is run here. As the one runtime alive it is current, so the static calls below
        // change its state, which has to vanish at the end of the block.
        World gone(1);
        engine::MaterialLibrary::Shared().Get("building")->MainColor = {1, 0, 0, 1};
        engine::Vibration::ShortPulse();
        engine::AnalyticsSdk::Initialize();
    }
    World next(1);
    const ModuleState seen = ReadModuleState();
    EXPECT_EQ(seen.building.g, 1) << "a new runtime starts from the built-in materials";
    EXPECT_EQ(seen.pulses, 0);
    EXPECT_THAT(seen.events, ::testing::IsEmpty());
    EXPECT_EQ(seen.audio, &next.runtime.GetAudio());
    EXPECT_EQ(seen.input, &next.runtime.GetInput());
}

TEST(TwoRuntimes, AnOlderRuntimeMayEndFirst) {
    {
        // Held by pointer so that it can end before the runtime made after it; two plain locals
        // would always end in the opposite order.
        auto first = std::make_unique<World>(1);
        World second(2);
        first.reset();
        EXPECT_EQ(&engine::Runtime::Current(), &second.runtime);
        // The key was never set in the second runtime, so the fallback of 7 comes back. This also
        // shows that its preferences still answer after the other runtime is gone.
        EXPECT_EQ(engine::Prefs::GetInt("Kept", 7), 7);
    }
    EXPECT_FALSE(engine::EngineContext::HasCurrent()) << "the last runtime's end made the first one's dead context current";
}

TEST(TwoRuntimes, WhenTheLastRuntimeGoesTheOneBeforeIsCurrentAgain) {
    World first(1);
    first.runtime.Preferences().SetInt("Kept", 1);
    {
        // Current from its construction to the end of this block, after which the first runtime
        // must answer the static calls again.
        World second(2);
        second.runtime.Preferences().SetInt("Kept", 2);
        EXPECT_EQ(engine::Prefs::GetInt("Kept"), 2);
    }
    EXPECT_EQ(&engine::Runtime::Current(), &first.runtime);
    EXPECT_EQ(engine::Input::Bound(), &first.runtime.GetInput());
    EXPECT_EQ(engine::Prefs::GetInt("Kept"), 1) << "the second runtime's preferences outlived it";
    EXPECT_EQ(engine::Audio::Current(), &first.runtime.GetAudio());
}

const std::vector<std::uint8_t> kBytes{1, 2, 3};

// Whether a file write made now, on this thread, meets a fault.
bool WriteFails(const std::string& file) {
    // A FileError is what counts as a fault. Another exception would pass through and fail the
    // test instead of being taken for one.
    try {
        engine::ReplaceFileAtomically(file, kBytes);
        return false;
    } catch (const engine::FileError&) {
        return true;
    }
}

TEST(TwoRuntimes, FileFaultsInjectedInOneRuntimeMeetOnlyItsWrites) {
    savetest::TempFolder folder;
    World first(1);
    World second(2);
    // Declared before the injection that refers to it, so the disk is destroyed after the
    // injection.
    engine::FullDisk disk;
    std::unique_ptr<engine::InjectedFileFaults> injected;
    // Both start at the opposite of what is expected, so a task that never ran would fail the
    // test.
    bool firstFailed = false, secondFailed = true;
    {
        // The injection belongs to the runtime that is current when it is made, so it is created
        // inside the first one's frame. The enclosing block ends this connection; otherwise the
        // later frame of the first runtime would inject the fault again.
        const engine::Connection inject = first.runtime.AddFrameTask([&] {
            injected = std::make_unique<engine::InjectedFileFaults>(disk);  // the first runtime's
            firstFailed = WriteFails(folder.File("first"));
        });
        const engine::Connection write = second.runtime.AddFrameTask([&] { secondFailed = WriteFails(folder.File("second")); });
        first.runtime.RunFrame(1.0f / 60);
        second.runtime.RunFrame(1.0f / 60);
    }
    EXPECT_TRUE(firstFailed) << "the first runtime's own write met its full disk";
    EXPECT_FALSE(secondFailed) << "a fault injected in the first runtime reached the second";
    EXPECT_FALSE(WriteFails(folder.File("outside"))) << "outside any frame the second runtime is current";
    // Ended outside any frame, while the second runtime is current, and it must still be lifted
    // from the first one.
    injected.reset();
    bool failedAfter = true;
    const engine::Connection again = first.runtime.AddFrameTask([&] { failedAfter = WriteFails(folder.File("first")); });
    first.runtime.RunFrame(1.0f / 60);
    EXPECT_FALSE(failedAfter) << "the injection ended with its scope";
}

namespace Savable = Template::Scripts::Savable;

// A store made inside `world`'s frame (so in its runtime), with one change.
std::unique_ptr<Savable::SavableAPI> StoreIn(World& world, const std::string& file,
                                             std::shared_ptr<Savable::IFileInterface> disk,
                                             Savable::AutoSaveSchedule schedule) {
    // Filled by the task in the single frame run below. The task moves disk away and refers to
    // locals, so it must run once and be disconnected on return, which the local connection sees
    // to.
    std::unique_ptr<Savable::SavableAPI> store;
    const engine::Connection make = world.runtime.AddFrameTask([&] {
        store = std::make_unique<Savable::SavableAPI>(Savable::SavableContext{file}, std::move(disk), schedule);
    });
    world.runtime.RunFrame(1.0f / 60);
    // Gives the autosave loop something to write; the tests then watch for the file to appear.
    store->SaveInt(1, 5);
    return store;
}

TEST(TwoRuntimes, EachRuntimesFramesTurnOnlyItsOwnAutosaveLoops) {
    using namespace std::chrono_literals;
    World first(1);
    World second(2);
    // Both stores share one disk but use different file names, so the files present show whose
    // loop has turned.
    auto disk = std::make_shared<Savable::MemoryFileInterface>();
    // With a delay of 0 ms a loop is due whenever it is pumped, so the test does not have to wait
    // for time to pass.
    const Savable::AutoSaveSchedule everyFrame{Savable::AutoSaveSchedule::Runner::FrameLoop, 0ms};
    const auto storeFirst = StoreIn(first, "first.save", disk, everyFrame);
    const auto storeSecond = StoreIn(second, "second.save", disk, everyFrame);
    // Connected after both stores were made, so the frames run inside StoreIn do not go through
    // this task.
    const engine::Connection pumpFirst = first.runtime.AddFrameTask([] { Savable::SavableThread::PumpAll(); });
    first.runtime.RunFrame(1.0f / 60);
    EXPECT_TRUE(disk->Contents("first.save").has_value());
    EXPECT_FALSE(disk->Contents("second.save").has_value()) << "the first runtime's frame turned the second's loop";
    const engine::Connection pumpSecond = second.runtime.AddFrameTask([] { Savable::SavableThread::PumpAll(); });
    second.runtime.RunFrame(1.0f / 60);
    EXPECT_TRUE(disk->Contents("second.save").has_value());
}

// A loop on its own thread carries its runtime to that thread: its writes meet the faults of the
// runtime it was started in, not of the one the frame thread has current.
TEST(TwoRuntimes, AnAutosaveThreadWritesInItsOwnRuntime) {
    using namespace std::chrono_literals;
    savetest::TempFolder folder;
    World first(1);
    World second(2);  // current on the test's thread from here on
    engine::FullDisk disk;
    std::unique_ptr<engine::InjectedFileFaults> injected;
    // StoreIn runs another frame of the first runtime while this task is still connected; the
    // check for an existing injection keeps that frame from making a second one.
    const engine::Connection inject = first.runtime.AddFrameTask([&] {
        if (!injected) injected = std::make_unique<engine::InjectedFileFaults>(disk);
    });
    first.runtime.RunFrame(1.0f / 60);
    const Savable::AutoSaveSchedule ownThread{Savable::AutoSaveSchedule::Runner::OwnThread, 1ms};
    const std::string fileFirst = folder.File("first.save");
    const std::string fileSecond = folder.File("second.save");
    {
        // The stores live in an inner block, so they are gone before the injection is lifted and
        // before the disk and the folder end.
        const auto storeFirst = StoreIn(first, fileFirst, std::make_shared<Savable::LocalReadFileInterface>(), ownThread);
        const auto storeSecond = StoreIn(second, fileSecond, std::make_shared<Savable::LocalReadFileInterface>(), ownThread);
        // One deadline for both waits below: a loop that never saves makes the test fail after
        // about 20 seconds instead of hanging.
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        // Waits until both things have happened: the second file exists and the first loop has
        // been refused at least three times. Three refusals show that a failed save is tried again
        // and does not end the loop.
        while ((!std::filesystem::exists(fileSecond) || disk.Refused() < 3) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(std::filesystem::exists(fileSecond)) << "the second runtime's loop saved";
        EXPECT_GE(disk.Refused(), 3u) << "the first runtime's loop met the first runtime's full disk, again and again";
        EXPECT_FALSE(std::filesystem::exists(fileFirst));
        // No new change is made after this. The value stored earlier must have survived the
        // refused writes for the file to appear.
        disk.SetFull(false);
        while (!std::filesystem::exists(fileFirst) && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(std::filesystem::exists(fileFirst)) << "once there is room the first runtime's loop saves too";
    }
    injected.reset();
}

// The number tells where an element came from: 1 was put into the first runtime's pool, 2 and 3
// are made on demand when a pool has nothing to give.
struct Pooled final : Template::Scripts::Utils::IPoolObject {
    explicit Pooled(int n = 0) : n(n) {}
    void OnEnterPool() override {}
    void OnExitPool() override {}
    int n;
};

TEST(TwoRuntimes, PoolsAndTheAdsProviderAreEachRuntimesOwn) {
    using PooledPool = Template::Scripts::Utils::Pool<std::shared_ptr<Pooled>>;
    World first(1);
    World second(2);
    first.runtime.LoadSceneNow(0);
    second.runtime.LoadSceneNow(0);
    // Holding both providers keeps them alive together, so different addresses at the end really
    // mean two objects and not one address used twice.
    std::shared_ptr<Template::Scripts::Ads::IAdsProvider> adsFirst, adsSecond;
    int takenFirst = -1, takenSecond = -1;
    const engine::Connection inFirst = first.runtime.AddFrameTask([&] {
        PooledPool::SetInPool(std::make_shared<Pooled>(1));
        first.runtime.ActiveScene().CreateObject("Ads").AddComponent<Template::Scripts::Ads::AdsSystem>();
        adsFirst = Template::Scripts::Ads::AdsSystem::SharedProvider();
    });
    const engine::Connection inSecond = second.runtime.AddFrameTask([&] {
        // The first runtime's frame has already pooled an element with n = 1, so a shared pool
        // would hand out 1 here in place of the newly made 2.
        takenSecond = PooledPool::GetFromPool([] { return std::make_shared<Pooled>(2); })->n;
        second.runtime.ActiveScene().CreateObject("Ads").AddComponent<Template::Scripts::Ads::AdsSystem>();
        adsSecond = Template::Scripts::Ads::AdsSystem::SharedProvider();
    });
    first.runtime.RunFrame(1.0f / 60);
    second.runtime.RunFrame(1.0f / 60);
    // The earlier task of this runtime is still connected and pools another element with n = 1 in
    // the same frame. Whichever element is taken, 1 means it came from this runtime's pool and 3
    // would mean the pool was empty.
    const engine::Connection takeFirst = first.runtime.AddFrameTask([&] {
        takenFirst = PooledPool::GetFromPool([] { return std::make_shared<Pooled>(3); })->n;
    });
    first.runtime.RunFrame(1.0f / 60);
    EXPECT_EQ(takenSecond, 2) << "the second runtime was handed the first one's pooled element";
    EXPECT_EQ(takenFirst, 1) << "the first runtime's element waited in its own pool";
    ASSERT_NE(adsFirst, nullptr);
    ASSERT_NE(adsSecond, nullptr);
    EXPECT_NE(adsFirst, adsSecond) << "the two runtimes shared one ads provider";
}

}  // namespace
