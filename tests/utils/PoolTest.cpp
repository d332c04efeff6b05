/*
 * Checks a process-wide pool of reusable elements, kept separately for each element type. Elements
 * put in get an enter callback; taking one out returns the oldest with an exit callback, or calls
 * the given factory if none is left. The recorders write their callbacks to a shared log, and most
 * tests compare that log and the number of factory calls. The element types cover raw pointers,
 * shared pointers, scene references and plain values.
 */
#include "template/utils/Pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PoolTestElements.h"

namespace {

using PoolTesting::EventLog;
using PoolTesting::Recorder;
using PoolTesting::Ticket;
using Template::Scripts::Utils::Pool;
using RecorderPool = Pool<Recorder*>;
using SharedPool = Pool<std::shared_ptr<Recorder>>;
using RefPool = Pool<engine::Ref<Recorder>>;
using TicketPool = Pool<Ticket>;

// The pools are process-wide: every test starts and ends with them empty.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { ClearAll(); }
    // The raw pointer pool may still name `a`, `b` or `fresh`, which die with the fixture, so it
    // has to be emptied before the next test.
    void TearDown() override { ClearAll(); }
    static void ClearAll() {
        RecorderPool::ForceClearAll();
        SharedPool::ForceClearAll();
        RefPool::ForceClearAll();
        TicketPool::ForceClearAll();
    }

    // A factory that counts its calls and hands out `made`.
    auto FactoryOf(Recorder* made) {
        return [this, made] {
            ++factoryCalls;
            return made;
        };
    }

    // Declared ahead of the recorders, which are built with a reference to it, so it also outlives
    // them.
    EventLog log;
    int factoryCalls = 0;
    Recorder a{"A", log}, b{"B", log}, fresh{"fresh", log};
};

TEST_F(PoolTest, EmptyPoolReturnsTheFactoryResultWithoutExit) {
    EXPECT_EQ(RecorderPool::GetFromPool(FactoryOf(&fresh)), &fresh);
    EXPECT_EQ(factoryCalls, 1);
    // A new element from the factory gets neither an enter nor an exit.
    EXPECT_TRUE(log.empty());
}

TEST_F(PoolTest, TakesTheOldestFirstEachAfterItsExit) {
    RecorderPool::SetInPool(&a);
    RecorderPool::SetInPool(&b);
    EXPECT_EQ(RecorderPool::GetFromPool(FactoryOf(&fresh)), &a);
    EXPECT_EQ(RecorderPool::GetFromPool(FactoryOf(&fresh)), &b);
    EXPECT_EQ(factoryCalls, 0);
    EXPECT_EQ(log, (EventLog{"A enter", "B enter", "A exit", "B exit"}));
}

TEST_F(PoolTest, PoolingTwiceRepeatsEnterButKeepsOneEntry) {
    RecorderPool::SetInPool(&a);
    // The second call still logs an enter but adds no entry, so the second take below falls
    // through to the factory.
    RecorderPool::SetInPool(&a);
    EXPECT_EQ(RecorderPool::GetFromPool(FactoryOf(&fresh)), &a);
    EXPECT_EQ(RecorderPool::GetFromPool(FactoryOf(&fresh)), &fresh);
    EXPECT_EQ(factoryCalls, 1);
    EXPECT_EQ(log, (EventLog{"A enter", "A enter", "A exit"}));
}

TEST_F(PoolTest, ForceClearAllForgetsElementsWithoutCallbacks) {
    RecorderPool::SetInPool(&a);
    // Drops the enter just logged, so that whatever remains can only come from the clearing or the
    // take.
    log.clear();
    RecorderPool::ForceClearAll();
    EXPECT_EQ(RecorderPool::GetFromPool(FactoryOf(&fresh)), &fresh);
    EXPECT_EQ(factoryCalls, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(PoolTest, ElementTypesHaveSeparatePools) {
    auto shared = std::make_shared<Recorder>("S", log);
    SharedPool::SetInPool(shared);
    EXPECT_EQ(RecorderPool::GetFromPool(FactoryOf(&fresh)), &fresh);
    // The factory returns an empty pointer, so getting `shared` back proves that it came from the
    // pool.
    EXPECT_EQ(SharedPool::GetFromPool([] { return std::shared_ptr<Recorder>(); }), shared);
}

TEST_F(PoolTest, AnEmptyHandleIsNotPooled) {
    // Had the null been stored, the next take would return it instead of calling the factory.
    RecorderPool::SetInPool(nullptr);
    EXPECT_EQ(RecorderPool::GetFromPool(FactoryOf(&fresh)), &fresh);
    EXPECT_EQ(factoryCalls, 1);
}

// A scene may destroy a pooled component while the process-wide pool still names it.
TEST_F(PoolTest, AnElementDestroyedWhilePooledIsSkipped) {
    auto first = std::make_shared<Recorder>("first", log);
    auto second = std::make_shared<Recorder>("second", log);
    RefPool::SetInPool(engine::Ref<Recorder>(first));
    RefPool::SetInPool(engine::Ref<Recorder>(second));
    // The pool's reference does not keep the element alive, so its oldest entry is now dead.
    first.reset();
    log.clear();

    const engine::Ref<Recorder> taken = RefPool::GetFromPool([] { return engine::Ref<Recorder>(); });
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Name(), "second");
    // The dead entry is passed over with no exit callback, and without falling back to the
    // factory.
    EXPECT_EQ(log, (EventLog{"second exit"}));
}

TEST_F(PoolTest, ADestroyedElementIsNotPooledAgain) {
    auto gone = std::make_shared<Recorder>("gone", log);
    const engine::Ref<Recorder> handle(gone);
    gone.reset();
    RefPool::SetInPool(handle);
    // The factory returns an empty reference, just as a dead entry would look, so a flag is needed
    // to tell the two apart.
    bool made = false;
    (void)RefPool::GetFromPool([&] {
        made = true;
        return engine::Ref<Recorder>();
    });
    EXPECT_TRUE(made);
    EXPECT_TRUE(log.empty());
}

TEST_F(PoolTest, ValuesAreKeptByValueAndComparedWithEquality) {
    TicketPool::SetInPool(Ticket(1, log));
    TicketPool::SetInPool(Ticket(2, log));
    // A separate object equal to the first ticket: it gets its enter callback but is not stored,
    // so the third take has to make ticket 9.
    TicketPool::SetInPool(Ticket(1, log));
    EXPECT_EQ(TicketPool::GetFromPool([&] { return Ticket(9, log); }).Number, 1);
    EXPECT_EQ(TicketPool::GetFromPool([&] { return Ticket(9, log); }).Number, 2);
    EXPECT_EQ(TicketPool::GetFromPool([&] { return Ticket(9, log); }).Number, 9);
    EXPECT_EQ(log, (EventLog{"ticket 1 enter", "ticket 2 enter", "ticket 1 enter", "ticket 1 exit", "ticket 2 exit"}));
}

// An element that pools others when it leaves the pool, as a reused object that spawns more may.
class Spawner : public PoolTesting::Recorder {
public:
    Spawner(EventLog& log, Recorder& spawned) : Recorder("spawner", log), _spawned(&spawned) {}
    void OnExitPool() override {
        Recorder::OnExitPool();
        // Runs while GetFromPool is still handing out this object, so it changes the pool in the
        // middle of a take.
        RecorderPool::SetInPool(_spawned);
    }

private:
    Recorder* _spawned;
};

// The take must have finished with its own entry before the callback adds another. Here `b` enters
// during the first take and is returned by the second, with no factory call.
TEST_F(PoolTest, AnExitCallbackMayUseThePool) {
    Spawner spawner(log, b);
    RecorderPool::SetInPool(&spawner);
    EXPECT_EQ(RecorderPool::GetFromPool(FactoryOf(&fresh)), &spawner);
    EXPECT_EQ(RecorderPool::GetFromPool(FactoryOf(&fresh)), &b);
    EXPECT_EQ(factoryCalls, 0);
}

}  // namespace
