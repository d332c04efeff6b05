// Every signal record of the program, as the bus delivers and traces it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/runtime/Runtime.h"
#include "engine/core/Trace.h"
#include "game/camera/OnCameraIsOnStart.h"
#include "game/camera/OnWin.h"
#include "game/crowd/AnimateCameraOnFinish.h"
#include "game/crowd/OnFinishLevel.h"
#include "game/crowd/OnIncreaseCameraFOV.h"
#include "game/finish/OnFinishCheckCrowdNumber.h"
#include "game/neutrals/OnDestroyPoliceCarAndPoliceMan.h"
#include "game/player/OnAllowRotation.h"
#include "game/ui/OnRefreshCoins.h"
#include "game/ui/OnSliderRefresh.h"
#include "template/samples/signals/InputSignalData.h"
#include "template/signal/SignalBus.h"

// The runtime is needed only for a live scene object to put into the police car signal; the bus
// and the trace are used directly.
TEST(SignalCatalogue, EveryRecordIsDeliveredByValueAndTracedByName) {
    engine::Runtime runtime;
    // The build list has one scene with a single object, so index 0 loads it and the first root is
    // the Car.
    runtime.SetBuildList({{"s", "", [](engine::Scene& s) { s.CreateObject("Car"); }}});
    runtime.LoadSceneNow(0);
    auto car = runtime.ActiveScene().Roots()[0]->Self();

    std::vector<std::string> lines;
    engine::Connection sink = engine::Trace::AddSink([&](const nlohmann::ordered_json& j) {
        // The sink gets a const record, so frame and time are removed from a copy. Without them
        // the expected lines do not depend on the runtime's clock.
        auto copy = j;
        copy.erase("frame");
        copy.erase("time");
        lines.push_back(copy.dump());
    });
    Template::Scripts::Signal::SignalBus bus;
    int seen = 0;
    // The one subscription in this test. The other signals are checked through their trace lines
    // alone, while this one also shows the value arriving: 0 plus -1 gives -1.
    bus.Sub<OnSliderRefresh>([&](OnSliderRefresh s) { seen += s.Multiplier; });
    // The order here must match the expected list, line by line. A new record needs an entry in
    // both.
    bus.Fire(OnCameraIsOnStart{})
        .Fire(OnIncreaseCameraFOV{6})
        .Fire(OnSliderRefresh{-1})
        .Fire(OnFinishCheckCrowdNumber{})
        .Fire(OnFinishLevel{true})
        .Fire(AnimateCameraOnFinish{})
        .Fire(OnWin{})
        .Fire(OnRefreshCoins{500})
        .Fire(OnAllowRotation{true})
        .Fire(OnDestroyPoliceCarAndPoliceMan{car, {}})
        .Fire(Template::Samples::Signals::InputSignalData{true, false, false, true});
    sink.Disconnect();
    EXPECT_EQ(seen, -1);
    // Keys are the field names exactly as the records spell them. CoinsToAdd is printed as 500.0
    // although 500 was passed, an object reference is printed as its name, an empty one as null,
    // and InputSignalData without its namespace.
    const std::vector<std::string> expected = {
        R"({"event":"signal","type":"OnCameraIsOnStart","fields":{}})",
        R"({"event":"signal","type":"OnIncreaseCameraFOV","fields":{"CrowdNumber":6}})",
        R"({"event":"signal","type":"OnSliderRefresh","fields":{"Multiplier":-1}})",
        R"({"event":"signal","type":"OnFinishCheckCrowdNumber","fields":{}})",
        R"({"event":"signal","type":"OnFinishLevel","fields":{"Done":true}})",
        R"({"event":"signal","type":"AnimateCameraOnFinish","fields":{}})",
        R"({"event":"signal","type":"OnWin","fields":{}})",
        R"({"event":"signal","type":"OnRefreshCoins","fields":{"CoinsToAdd":500.0}})",
        R"({"event":"signal","type":"OnAllowRotation","fields":{"CanRotate":true}})",
        R"({"event":"signal","type":"OnDestroyPoliceCarAndPoliceMan","fields":{"CarPos":"Car","PolicaMan":null}})",
        R"({"event":"signal","type":"InputSignalData","fields":{"IsUp":true,"IsDown":false,"IsRight":false,"IsLeft":true}})",
    };
    EXPECT_EQ(lines, expected);
}
