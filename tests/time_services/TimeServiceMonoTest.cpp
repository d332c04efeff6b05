// The time service component: it ticks its updaters once per frame with the scaled frame time.

#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/core/Time.h"
#include "template/time_services/TimeServiceMono.h"

namespace {

using Template::Scripts::TimeServices::IUpdater;
using Template::Scripts::TimeServices::TimeServiceMono;

// Runs TimeServiceMono inside a real runtime and checks that its updaters get the scaled frame
// time and that it passes registrations on to its service. The fixture builds a scene of one
// object, loads it and registers a recorder; each RunFrame then adds one entry to the recorder's
// list.
struct Recorder final : IUpdater {
    void OnUpdate(float deltaTime) override { deltas.push_back(deltaTime); }
    std::vector<float> deltas;
};

class TimeServiceComponent : public ::testing::Test {
protected:
    TimeServiceComponent() {
        runtime.SetBuildList({{"time", "", [this](engine::Scene& scene) {
                                   mono = scene.CreateObject("Services").AddComponent<TimeServiceMono>();
                               }}});
        // Loading runs the builder above, which sets mono, so the registration has to come after
        // it.
        runtime.LoadSceneNow(0);
        mono->Register(&recorder);
    }

    engine::Runtime runtime;
    engine::Ref<TimeServiceMono> mono;
    Recorder recorder;
};

TEST_F(TimeServiceComponent, PassesTheScaledFrameTimeEachFrame) {
    runtime.RunFrame(0.5f);
    engine::Time::SetTimeScale(0.5f);
    runtime.RunFrame(0.5f);
    engine::Time::SetTimeScale(0.0f);  // the start screen holds the level still
    // Scale 0 does not skip the tick: the updater is still called, with 0, after 0.5 and 0.5 * 0.5
    // = 0.25.
    runtime.RunFrame(0.5f);
    EXPECT_EQ(recorder.deltas, (std::vector<float>{0.5f, 0.25f, 0.0f}));
}

TEST_F(TimeServiceComponent, ForwardsRegistrationsToItsService) {
    Recorder second;
    mono->Register(&second);
    mono->UnRegister(&recorder);
    runtime.RunFrame(0.1f);
    EXPECT_TRUE(recorder.deltas.empty());
    EXPECT_EQ(second.deltas, std::vector<float>{0.1f});
    EXPECT_EQ(mono->Service().Updaters().size(), 1u);
}

}  // namespace
