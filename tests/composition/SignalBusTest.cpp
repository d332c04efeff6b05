// The signal bus: delivery order, failures, nesting, and changes of a list during its own delivery.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ClassDesc.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "support/SceneFixture.h"
#include "template/signal/SignalBus.h"

using Template::Scripts::Signal::SignalBus;
using Template::Scripts::Signal::SignalBusError;

namespace {

// Desc names the record and its field, so a fired Ping is traced with its Value. Pong has no Desc
// and is traced with empty fields.
struct Ping {
    int Value = 0;
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = engine::ClassDesc::Record<Ping>("Ping").Field("Value", &Ping::Value);
        return desc;
    }
};
struct Pong {};

// Callbacks append "name:what" to one shared log, so a single comparison of that log checks both
// who ran and in what order across listeners. The log and bus pointers are not owned and must be
// set before a callback uses them.
struct Listener : engine::Object {
    std::vector<std::string>* log = nullptr;
    std::string name;
    SignalBus* bus = nullptr;
    void OnPing(Ping p) { log->push_back(name + ":ping" + std::to_string(p.Value)); }
    void OnPong(Pong) { log->push_back(name + ":pong"); }
    void Throws(Ping) { throw std::runtime_error("listener broke"); }
    void FiresPong(Ping) {
        log->push_back(name + ":ping");
        bus->Fire(Pong{});
    }
    void SubscribesPing(Ping) {
        log->push_back(name + ":subscribes");
        bus->Sub<Ping>(this, &Listener::OnPing);
    }
    void UnsubscribesPing(Ping) {
        log->push_back(name + ":unsubscribes");
        bus->UnSub<Ping>(this, &Listener::OnPing);
    }
    void Clears(Ping) {
        log->push_back(name + ":clears");
        bus->Clear();
    }
    void Disposes(Pong) {
        log->push_back(name + ":disposes");
        bus->Dispose();
    }
    int depth = 0;
    // Fires the same type again from inside its own delivery, but only on the first call: depth is
    // 0 then and 1 on the nested call. Raising it before the inner Fire is what ends the
    // recursion.
    void Refires(Ping p) {
        log->push_back(name + ":depth" + std::to_string(depth));
        if (depth++ == 0) bus->Fire(p);
    }
};

class SignalBusTest : public ::testing::Test {
protected:
    // Besides the returned pointer, keep holds a second owner, so a test that wants a listener
    // destroyed has to drop both. The listener points at the fixture's bus; a test with its own
    // bus must repoint it.
    std::shared_ptr<Listener> Make(const std::string& name) {
        auto l = std::make_shared<Listener>();
        l->log = &log;
        l->name = name;
        l->bus = &bus;
        keep.push_back(l);
        return l;
    }
    SignalBus bus;
    std::vector<std::string> log;
    // Declared after bus, so these owners are released before the bus is destroyed.
    std::vector<std::shared_ptr<Listener>> keep;
};

}  // namespace

TEST_F(SignalBusTest, FiringAnUnsubscribedTypeDeliversNothingAndLeavesAnEmptyList) {
    EXPECT_FALSE(bus.HasList<Ping>());
    bus.Fire(Ping{1});
    // Firing alone creates the list for a type, even with nobody subscribed, so HasList turning
    // true says nothing about listeners.
    EXPECT_TRUE(bus.HasList<Ping>());
    EXPECT_EQ(bus.ListenerCount<Ping>(), 0u);
    auto a = Make("a");
    bus.Sub<Ping>(a.get(), &Listener::OnPing);  // the list first made by Fire is the one Sub fills
    bus.Fire(Ping{2});
    EXPECT_EQ(log, (std::vector<std::string>{"a:ping2"}));
}

TEST_F(SignalBusTest, DeliversInSubscriptionOrderAndTwiceToATwiceSubscribedCallback) {
    auto a = Make("a"), b = Make("b");
    bus.Sub<Ping>(a.get(), &Listener::OnPing).Sub<Ping>(b.get(), &Listener::OnPing).Sub<Ping>(a.get(), &Listener::OnPing);
    bus.Fire(Ping{7});
    EXPECT_EQ(log, (std::vector<std::string>{"a:ping7", "b:ping7", "a:ping7"}));
    bus.UnSub<Ping>(a.get(), &Listener::OnPing);  // the first occurrence only
    log.clear();
    bus.Fire(Ping{8});
    // Removing the first of a, b, a leaves b, a. Had the last one been removed, the order would be
    // a, b.
    EXPECT_EQ(log, (std::vector<std::string>{"b:ping8", "a:ping8"}));
}

TEST_F(SignalBusTest, AFailingListenerIsLoggedAndTheOthersStillRun) {
    // Must exist before the Fire below, so that the error logged during delivery is captured.
    engine::LogCapture capture;
    auto a = Make("a"), b = Make("b");
    bus.Sub<Ping>(a.get(), &Listener::Throws).Sub<Ping>(b.get(), &Listener::OnPing);
    EXPECT_NO_THROW(bus.Fire(Ping{1}));
    EXPECT_EQ(log, (std::vector<std::string>{"b:ping1"}));
    // Fatal on purpose: the next line reads element 0, which must exist.
    ASSERT_EQ(capture.Count(engine::LogLevel::Error), 1);
    const std::string text = capture.Texts(engine::LogLevel::Error)[0];
    EXPECT_NE(text.find("Listener"), std::string::npos);            // where the failure happened
    EXPECT_EQ(text.find("listener broke"), std::string::npos);      // the trace alone, not the message
}

TEST_F(SignalBusTest, ANestedSignalIsDeliveredWholeBeforeTheNextOuterListener) {
    auto a = Make("a"), b = Make("b"), c = Make("c");
    bus.Sub<Ping>(a.get(), &Listener::FiresPong).Sub<Ping>(b.get(), &Listener::OnPing);
    bus.Sub<Pong>(b.get(), &Listener::OnPong).Sub<Pong>(c.get(), &Listener::OnPong);
    bus.Fire(Ping{3});
    // FiresPong logs before it fires, so "a:ping" comes first. Both Pong listeners then run inside
    // a's callback, and only after it returns does b get the outer Ping.
    EXPECT_EQ(log, (std::vector<std::string>{"a:ping", "b:pong", "c:pong", "b:ping3"}));
}

TEST_F(SignalBusTest, NestedFiringOfTheSameTypeIsAllowed) {
    auto a = Make("a"), b = Make("b");
    bus.Sub<Ping>(a.get(), &Listener::Refires).Sub<Ping>(b.get(), &Listener::OnPing);
    bus.Fire(Ping{5});
    // The outer Fire calls a at depth 0, whose inner Fire calls a at depth 1 and then b. The
    // second "b:ping5" is the outer delivery carrying on.
    EXPECT_EQ(log, (std::vector<std::string>{"a:depth0", "a:depth1", "b:ping5", "b:ping5"}));
}

// Unlike an exception thrown by a listener, which is logged and passed over, this error ends the
// delivery and reaches the caller of Fire.
TEST_F(SignalBusTest, ChangingAListDuringItsOwnDeliveryStopsItWithAClearError) {
    struct Case {
        const char* name;
        void (Listener::*changer)(Ping);
        std::size_t countAfter;
    };
    // Each case starts from three subscriptions, so adding one leaves 4 and removing one leaves 2.
    for (const Case& c : {Case{"subscribe", &Listener::SubscribesPing, 4u}, Case{"unsubscribe", &Listener::UnsubscribesPing, 2u}}) {
        SCOPED_TRACE(c.name);
        SignalBus local;
        log.clear();
        auto a = Make("a"), b = Make("b");
        // Make pointed a at the fixture's bus, but the change has to hit the list being delivered,
        // which belongs to local. Listener b only logs and needs no repointing.
        a->bus = &local;
        // The changer sits in the middle: a's OnPing shows that delivery had begun, and b's shows
        // whether it went on after the change.
        local.Sub<Ping>(a.get(), &Listener::OnPing).Sub<Ping>(a.get(), c.changer).Sub<Ping>(b.get(), &Listener::OnPing);
        try {
            local.Fire(Ping{1});
            ADD_FAILURE() << "no error reached the firer";
        } catch (const SignalBusError& e) {
            EXPECT_NE(std::string(e.what()).find("Ping"), std::string::npos);
        }
        ASSERT_GE(log.size(), 2u);
        // substr(1) cuts off the one-letter listener name, so "a:subscribes" is compared as
        // ":subscribes".
        EXPECT_EQ(log.back().substr(1), std::string(":") + (c.countAfter == 4 ? "subscribes" : "unsubscribes"));
        EXPECT_EQ(std::count(log.begin(), log.end(), "b:ping1"), 0);  // delivery stopped there
        EXPECT_EQ(local.ListenerCount<Ping>(), c.countAfter);         // the change itself took effect
        log.clear();
        // Nothing is asserted here; an exception from this Fire would leave the test body and fail
        // it.
        local.Fire(Pong{});  // another type is unaffected
    }
}

TEST_F(SignalBusTest, ClearDropsEveryListAndALaterSubStartsAFreshOne) {
    auto a = Make("a");
    bus.Sub<Ping>(a.get(), &Listener::OnPing).Sub<Pong>(a.get(), &Listener::OnPong);
    bus.Clear();
    // These fires find no listeners but make new empty lists, so the Dispose below has something
    // to drop.
    bus.Fire(Ping{1}).Fire(Pong{});
    EXPECT_TRUE(log.empty());
    bus.Dispose();
    EXPECT_FALSE(bus.HasList<Ping>());
    bus.Sub<Ping>(a.get(), &Listener::OnPing);
    bus.Fire(Ping{2});
    EXPECT_EQ(log, (std::vector<std::string>{"a:ping2"}));
}

// The lists being walked used to be destroyed under the delivery (a use after free).
TEST_F(SignalBusTest, ClearingFromInsideAListenerStopsTheDeliveryAndLaterFiresDeliverNothing) {
    struct Case {
        const char* name;
        bool nested;  // cleared from a listener of a signal fired by a listener
    };
    for (const Case& c : {Case{"own delivery", false}, Case{"nested delivery", true}}) {
        SCOPED_TRACE(c.name);
        SignalBus local;
        log.clear();
        auto a = Make("a"), b = Make("b"), d = Make("d");
        // All three act on the local bus, since Disposes, Clears and FiresPong go through this
        // pointer.
        for (auto* l : {a.get(), b.get(), d.get()}) l->bus = &local;
        local.Sub<Ping>(a.get(), &Listener::OnPing);
        if (c.nested) {
            local.Sub<Ping>(a.get(), &Listener::FiresPong);
            // d comes before b, so b's OnPong is still waiting when the bus is disposed and must
            // not appear in the log.
            local.Sub<Pong>(d.get(), &Listener::Disposes).Sub<Pong>(b.get(), &Listener::OnPong);
        } else {
            local.Sub<Ping>(d.get(), &Listener::Clears);
        }
        for (int i = 0; i < 8; ++i) local.Sub<Ping>(b.get(), &Listener::OnPing);  // enough to move the list
        // Clearing during delivery ends it quietly, where Sub or UnSub on the same list raises
        // SignalBusError. None of the eight b callbacks may run, in either case.
        EXPECT_NO_THROW(local.Fire(Ping{1}));
        const std::vector<std::string> expected =
            c.nested ? std::vector<std::string>{"a:ping1", "a:ping", "d:disposes"} : std::vector<std::string>{"a:ping1", "d:clears"};
        EXPECT_EQ(log, expected);
        log.clear();
        local.Fire(Ping{2}).Fire(Pong{});
        EXPECT_TRUE(log.empty());
        local.Sub<Ping>(b.get(), &Listener::OnPing);  // a fresh list works as before
        local.Fire(Ping{3});
        EXPECT_EQ(log, std::vector<std::string>{"b:ping3"});
    }
}

TEST_F(SignalBusTest, ADestroyedReceiverIsNeverCalled) {
    auto a = Make("a"), b = Make("b");
    bus.Sub<Ping>(a.get(), &Listener::OnPing).Sub<Ping>(b.get(), &Listener::OnPing);
    // The first element is a, the first listener made. With this owner and the local pointer both
    // gone, the object is destroyed; a bus that kept it alive would log "a:ping4".
    keep.erase(keep.begin());
    a.reset();  // destroyed while still subscribed
    bus.Fire(Ping{4});
    EXPECT_EQ(log, (std::vector<std::string>{"b:ping4"}));
}

TEST_F(SignalBusTest, FreeCallbacksAndEmptyCallbacks) {
    int calls = 0;
    bus.Sub<Ping>(std::function<void(Ping)>{});  // empty: skipped
    // Adds the value rather than counting calls, so 3 means one delivery of Ping{3}.
    bus.Sub<Ping>([&](Ping p) { calls += p.Value; });
    bus.Fire(Ping{3});
    EXPECT_EQ(calls, 3);
}

TEST_F(SignalBusTest, EverySignalIsTracedWithItsFields) {
    std::vector<std::string> lines;
    // The sink is registered with the trace as a whole, not with this bus, and it writes to a
    // local vector, so it is disconnected before the checks. The ordered JSON keeps its keys in
    // insertion order, which lets whole lines be compared as text.
    engine::Connection sink = engine::Trace::AddSink([&](const nlohmann::ordered_json& j) { lines.push_back(j.dump()); });
    // No one is subscribed to either type; signals are traced all the same.
    bus.Fire(Ping{9}).Fire(Pong{});
    sink.Disconnect();
    ASSERT_EQ(lines.size(), 2u);
    // No runtime runs here: the clock stands at zero, and every line still says so.
    EXPECT_EQ(lines[0], R"({"event":"signal","type":"Ping","fields":{"Value":9},"frame":0,"time":0.0})");
    EXPECT_EQ(lines[1], R"({"event":"signal","type":"Pong","fields":{},"frame":0,"time":0.0})");
}
