// The one listener list under every "tell me when" of the engine, and its connections.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ListenerList.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

using engine::Connection;
using engine::ListenerList;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Collects what the listeners report, in the order of the calls. Listeners hold a pointer or
// reference to it, so it is declared ahead of the list in these tests.
struct Heard {
    std::vector<std::string> names;
    void Add(const std::string& n) { names.push_back(n); }
};

struct Receiver {
    Heard* heard;
    std::string name;
    // Appends its own name and the value, so a receiver named "member" given 7 records "member7".
    // This name is separate from the one handed to Add.
    void On(int value) { heard->Add(name + std::to_string(value)); }
};

TEST(ListenerList, DeliversInTheOrderOfAddingToEveryKindOfListener) {
    // A plain function cannot capture anything, so it reaches the local record through this static
    // pointer.
    static Heard* plainHeard = nullptr;
    Heard heard;
    plainHeard = &heard;
    ListenerList<int> list;
    Receiver r{&heard, "member"};
    // The connections are kept in variables because a discarded one would take its listener out
    // again before the delivery.
    const Connection a = list.Add([&](int v) { heard.Add("lambda" + std::to_string(v)); }, "lambda");
    const Connection b = list.Add(&r, &Receiver::On, "member");
    // The leading plus turns the lambda into an ordinary function pointer, so this covers the
    // third kind of listener.
    const Connection c = list.Add(+[](int v) { plainHeard->Add("plain" + std::to_string(v)); }, "plain");
    list.Deliver(7);
    EXPECT_THAT(heard.names, ElementsAre("lambda7", "member7", "plain7"));
    EXPECT_THAT(list.Names(), ElementsAre("lambda", "member", "plain"));
}

TEST(ListenerList, AConnectionTakesItsListenerOutWhenItGoesOutOfScopeOrIsMovedOver) {
    Heard heard;
    ListenerList<int> list;
    Connection kept = list.Add([&](int) { heard.Add("kept"); });
    {
        const Connection scoped = list.Add([&](int) { heard.Add("scoped"); });
        list.Deliver(0);
    }
    list.Deliver(0);
    // Two deliveries: "kept" and "scoped" hear the first, and only "kept" the second, since the
    // inner connection ended with its block.
    EXPECT_THAT(heard.names, ElementsAre("kept", "scoped", "kept"));

    // Moving hands the one listener over; assigning over a live connection takes its listener out.
    Connection moved = std::move(kept);
    EXPECT_TRUE(moved.Connected());
    // The connection held the listener that came from kept. Assigning a new one takes that
    // listener out, so only "second" is heard next.
    moved = list.Add([&](int) { heard.Add("second"); });
    heard.names.clear();
    list.Deliver(0);
    EXPECT_THAT(heard.names, ElementsAre("second"));

    // Released: the listener stays for the list's life.
    list.Add([&](int) { heard.Add("released"); }).Release();
    moved.Disconnect();
    heard.names.clear();
    list.Deliver(0);
    EXPECT_THAT(heard.names, ElementsAre("released"));
    // The released listener is the only one left, and no connection can take it out any more.
    EXPECT_EQ(list.Size(), 1u);
}

TEST(ListenerList, AConnectionThatOutlivesItsListDoesNothing) {
    // Declared outside the block so that it outlasts the list it is connected to.
    Connection c;
    {
        ListenerList<> list;
        c = list.Add([] {});
        EXPECT_TRUE(c.Connected());
    }
    EXPECT_FALSE(c.Connected());
    c.Disconnect();  // no list to reach: nothing happens, nothing is touched
}

// What listeners do to the list while it delivers, and what the pass and the next one call.
struct DuringDelivery {
    // Serves both as the key that the listeners compare against and as the source of the test's
    // name, so the spelling must match the strings in the test body.
    const char* what;
    std::vector<std::string> firstPass;
    std::vector<std::string> secondPass;
};

class ChangesDuringDelivery : public ::testing::TestWithParam<DuringDelivery> {};

TEST_P(ChangesDuringDelivery, RemovalsAreDeferredAndAdditionsWaitForTheNextPass) {
    const std::string what = GetParam().what;
    Heard heard;
    ListenerList<> list;
    // Declared before the listeners because these capture them by reference and disconnect them
    // from inside a delivery.
    Connection first, second, third;
    // Holds the connections made during a delivery; otherwise they would end with the callback and
    // take the new listeners out at once.
    std::vector<Connection> added;
    first = list.Add([&] {
        heard.Add("first");
        if (what == "leave self") first.Disconnect();
        // The third listener has not had its turn yet, so it must be skipped in this very pass:
        // the first pass is "first", "second".
        if (what == "leave a later one") third.Disconnect();
        if (what == "add") added.push_back(list.Add([&] { heard.Add("added"); }));
        if (what == "add many") {  // more than the list can hold without moving
            for (int i = 0; i < 64; ++i) added.push_back(list.Add([] {}));
            added.push_back(list.Add([&] { heard.Add("added"); }));
        }
        if (what == "add, then take it out") list.Add([&] { heard.Add("added"); }).Disconnect();
        if (what == "clear") list.Clear();
    });
    second = list.Add([&] {
        heard.Add("second");
        if (what == "leave an earlier one") first.Disconnect();
    });
    third = list.Add([&] { heard.Add("third"); });
    list.Deliver();
    EXPECT_EQ(heard.names, GetParam().firstPass);
    heard.names.clear();
    // In the adding cases the first listener adds once more during this pass. That newest one has
    // to wait again, so "added" is expected only once.
    list.Deliver();
    EXPECT_EQ(heard.names, GetParam().secondPass);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangesDuringDelivery,
    ::testing::Values(DuringDelivery{"nothing", {"first", "second", "third"}, {"first", "second", "third"}},
                      DuringDelivery{"leave self", {"first", "second", "third"}, {"second", "third"}},
                      DuringDelivery{"leave a later one", {"first", "second"}, {"first", "second"}},
                      DuringDelivery{"leave an earlier one", {"first", "second", "third"}, {"second", "third"}},
                      DuringDelivery{"add", {"first", "second", "third"}, {"first", "second", "third", "added"}},
                      DuringDelivery{"add many", {"first", "second", "third"}, {"first", "second", "third", "added"}},
                      DuringDelivery{"add, then take it out", {"first", "second", "third"}, {"first", "second", "third"}},
                      DuringDelivery{"clear", {"first"}, {}}),
    [](const auto& info) {
        // Test names may not contain spaces or commas, so "leave self" becomes "leaveself". The
        // results have to stay distinct.
        std::string name = info.param.what;
        std::erase_if(name, [](char c) { return c == ' ' || c == ','; });
        return name;
    });

TEST(ListenerList, AFailingListenerIsLoggedWithItsNameAndTheOthersStillHear) {
    engine::LogCapture logs;
    Heard heard;
    ListenerList<int> list("the test listener");
    const Connection a = list.Add([](int) { throw std::runtime_error("no luck"); }, "thrower");
    // Not a std::exception, so there is no text to quote and the logged message ends after
    // "failed".
    const Connection b = list.Add([](int) { throw 5; }, "odd thrower");
    const Connection c = list.Add([&](int) { heard.Add("after"); }, "after");
    list.Deliver(1);
    EXPECT_THAT(heard.names, ElementsAre("after"));
    EXPECT_THAT(logs.Texts(engine::LogLevel::Error),
                ElementsAre("the test listener \"thrower\" failed: no luck", "the test listener \"odd thrower\" failed"));
}

TEST(ListenerList, NestedDeliveriesRunToTheEndAndChangesWaitForTheOutermost) {
    Heard heard;
    ListenerList<int> list;
    // Lives outside the callback, so the listener added there is still connected for the second
    // delivery.
    Connection extra;
    const Connection outer = list.Add([&](int depth) {
        heard.Add("outer" + std::to_string(depth));
        // Only depth 0 adds and delivers again. Without this condition the nested delivery would
        // call itself without end.
        if (depth == 0) {
            extra = list.Add([&](int d) { heard.Add("extra" + std::to_string(d)); });
            list.Deliver(1);  // the one added just now waits for the outermost pass to end
        }
    });
    list.Deliver(0);
    EXPECT_THAT(heard.names, ElementsAre("outer0", "outer1"));
    heard.names.clear();
    list.Deliver(2);
    // By now the outermost pass has ended and the added listener is in the list. Depth 2 adds
    // nothing further.
    EXPECT_THAT(heard.names, ElementsAre("outer2", "extra2"));
}

TEST(ListenerList, DeliverUntilChangedStopsAfterTheListenerThatChangedTheList) {
    Heard heard;
    ListenerList<> list;
    std::optional<Connection> late;
    const Connection a = list.Add([&] {
        heard.Add("a");
        // Adds on the first call only, because late is filled from then on. The first pass is thus
        // cut short before b, and the second runs through a, b and late.
        if (!late) late = list.Add([&] { heard.Add("late"); });
    });
    const Connection b = list.Add([&] { heard.Add("b"); });
    EXPECT_TRUE(list.DeliverUntilChanged());
    EXPECT_THAT(heard.names, ElementsAre("a"));
    heard.names.clear();
    EXPECT_FALSE(list.DeliverUntilChanged()) << "nothing changed this time";
    EXPECT_THAT(heard.names, ElementsAre("a", "b", "late"));
}

TEST(ListenerList, AWatchedReceiverIsSkippedOnceItIsGoneAndFirstMatchesAreTakenOut) {
    Heard heard;
    ListenerList<int> list;
    auto alive = std::make_shared<Receiver>(Receiver{&heard, "r"});
    Receiver other{&heard, "o"};
    // The last argument is the object to watch. The list does not keep it alive, as the reset
    // further down shows.
    list.Add(alive.get(), &Receiver::On, "r", alive).Release();
    list.Add(&other, &Receiver::On, "o1").Release();
    list.Add(&other, &Receiver::On, "o2").Release();
    list.Deliver(1);
    // The texts come from the receivers: the two entries for other both record "o" followed by the
    // value 1. They are not the list names "o1" and "o2".
    EXPECT_THAT(heard.names, ElementsAre("r1", "o1", "o1"));
    // Two entries match this receiver and method, and only the earlier one is removed.
    EXPECT_TRUE(list.DisconnectFirst(&other, &Receiver::On));
    alive.reset();
    heard.names.clear();
    list.Deliver(2);
    EXPECT_THAT(heard.names, ElementsAre("o2"));
    // The entry "r" is passed over in delivery but still listed, so Names and actual calls can
    // differ for a receiver that is gone.
    EXPECT_THAT(list.Names(), ElementsAre("r", "o2"));
    EXPECT_FALSE(list.DisconnectFirst(+[](int) {})) << "a function never added is not found";
}

TEST(ListenerList, RefusesAnEmptyListener) {
    ListenerList<int> list("the step");
    // Refused when adding, so the caller that passed the empty function gets the exception and not
    // a later delivery.
    EXPECT_THROW((void)list.Add(std::function<void(int)>{}, "nothing"), std::invalid_argument);
    EXPECT_THROW((void)list.Add(static_cast<Receiver*>(nullptr), &Receiver::On, "nobody"), std::invalid_argument);
    EXPECT_TRUE(list.Empty());
}

// The log's sinks are such a list, delivered to from other threads too (the autosave loop).
TEST(ListenerList, ASharedListTakesListenersFromOneThreadWhileAnotherDelivers) {
    engine::SharedListenerList<int> list("the shared listener");
    std::atomic<long> sum{0};
    // Connected before the thread starts and kept to the end, so it hears all 2000 deliveries of
    // 1, however the other additions interleave.
    const Connection counting = list.Add([&](int v) { sum += v; });
    std::thread deliverer([&] {
        for (int i = 0; i < 2000; ++i) list.Deliver(1);
    });
    for (int i = 0; i < 500; ++i) {
        // Added and taken out again in one round, so both kinds of change meet the deliveries
        // running on the other thread.
        const Connection passing = list.Add([](int) {});
    }
    // Both results are read only after the deliveries have ended. By then the passing listeners
    // are gone and one is left.
    deliverer.join();
    EXPECT_EQ(sum.load(), 2000);
    EXPECT_EQ(list.Size(), 1u);
}

// Frame tasks, the scene-loaded listeners and the log's sinks share the list's fault handling.
TEST(ListenerList, AFailingFrameTaskOrLogSinkIsContainedAndTheFrameGoesOn) {
    engine::LogCapture logs;
    engine::Runtime rt;
    rt.SetBuildList({{"empty", "", [](engine::Scene&) {}}});
    rt.LoadSceneNow(0);
    int after = 0;
    // Registered ahead of the counting task, so the count also shows that a failure does not stop
    // the tasks after it.
    const Connection failing = rt.AddFrameTask([] { throw std::runtime_error("task broke"); }, "breaker");
    const Connection counting = rt.AddFrameTask([&] { ++after; });
    const Connection badSink = engine::Log::AddSink([](engine::LogLevel, std::string_view) { throw std::logic_error("sink"); });
    EXPECT_NO_THROW(rt.RunFrame(1.0f / 60));
    EXPECT_NO_THROW(rt.RunFrame(1.0f / 60));
    EXPECT_EQ(after, 2);
    // One error for each of the two frames, both from the breaker task. The failures of the sink
    // itself add nothing to this count.
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 2) << "the capture still hears what the bad sink did not";
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "the end-of-frame task \"breaker\" failed: task broke"));
}

}  // namespace
