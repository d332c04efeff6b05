/*
 * Exercises a keyed pool that is reached through static calls, so its buckets would carry over
 * from one test to the next if the fixture did not clear them. A test pools elements under a
 * shared_ptr key, asks for one with a callback that runs when none is waiting, and compares the
 * result, the callback count and the order of the log. Three instantiations cover plain pointers,
 * engine::Ref and values, because a missing element reads differently in each: nullptr, an empty
 * Ref, or a result without a value.
 */
#include "template/utils/PoolWithSO.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PoolTestElements.h"

namespace {

using PoolTesting::EventLog;
using PoolTesting::Recorder;
using PoolTesting::Ticket;
using Template::Scripts::Utils::PoolWithSO;

// A key object; two prefabs with the same name are equal in value, yet distinct keys.
struct Prefab {
    std::string Name;
    friend bool operator==(const Prefab& a, const Prefab& b) { return a.Name == b.Name; }
};

using KeyedPool = PoolWithSO<Prefab, Recorder*>;
using KeyedRefPool = PoolWithSO<Prefab, engine::Ref<Recorder>>;
using KeyedTicketPool = PoolWithSO<Prefab, Ticket>;

class PoolWithSOTest : public ::testing::Test {
protected:
    // Clearing on both sides matters: the pools hold addresses of fixture members, which die with
    // the fixture right after TearDown.
    void SetUp() override { ClearAll(); }
    void TearDown() override { ClearAll(); }
    // Each instantiation is cleared through its own type, so a new pool alias used by a test needs
    // its own line here.
    static void ClearAll() {
        KeyedPool::ForceClearAll();
        KeyedRefPool::ForceClearAll();
        KeyedTicketPool::ForceClearAll();
    }

    // The usual onMissing: make `made` and pool it under `key`.
    auto PoolsUnder(const std::shared_ptr<Prefab>& key, Recorder* made) {
        // The closure owns a copy of the key, and reaches the counter through `this`, so it must
        // not outlive the fixture.
        return [this, key, made] {
            ++missingCalls;
            KeyedPool::SetInPool(key, made);
        };
    }
    auto PoolsNothing() {
        return [this] { ++missingCalls; };
    }

    // Declared before the recorders, so it is built before and destroyed after the elements that
    // point at it.
    EventLog log;
    int missingCalls = 0;
    std::shared_ptr<Prefab> coin = std::make_shared<Prefab>(Prefab{"coin"});
    std::shared_ptr<Prefab> gem = std::make_shared<Prefab>(Prefab{"gem"});
    Recorder a{"A", log}, b{"B", log}, fresh{"fresh", log};
};

TEST_F(PoolWithSOTest, ANewKeyTakesTheElementItsCallbackPools) {
    // With no bucket for coin, the callback pools `fresh` (enter) and the same request then takes
    // it out again (exit).
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsUnder(coin, &fresh)), &fresh);
    EXPECT_EQ(missingCalls, 1);
    EXPECT_EQ(log, (EventLog{"fresh enter", "fresh exit"}));
    // The bucket stays, empty: the next request takes the missing path again.
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsUnder(coin, &a)), &a);
    EXPECT_EQ(missingCalls, 2);
}

TEST_F(PoolWithSOTest, AKeyTakesItsOldestElementFirstWithoutTheCallback) {
    KeyedPool::SetInPool(coin, &a);
    KeyedPool::SetInPool(coin, &b);
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsNothing()), &a);
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsNothing()), &b);
    EXPECT_EQ(missingCalls, 0);
    EXPECT_EQ(log, (EventLog{"A enter", "B enter", "A exit", "B exit"}));
}

TEST_F(PoolWithSOTest, KeysEqualInValueButDistinctHaveSeparateBuckets) {
    // A second make_shared gives equal contents at another address, so the separate bucket can
    // come only from the key's identity.
    const auto twin = std::make_shared<Prefab>(Prefab{"coin"});
    ASSERT_EQ(*twin, *coin);
    KeyedPool::SetInPool(coin, &a);
    EXPECT_EQ(KeyedPool::GetFromPool(twin, PoolsUnder(twin, &b)), &b);
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsNothing()), &a);
    EXPECT_EQ(missingCalls, 1);
}

TEST_F(PoolWithSOTest, PoolingTwiceUnderOneKeyRepeatsEnterButKeepsOneEntry) {
    KeyedPool::SetInPool(coin, &a);
    KeyedPool::SetInPool(coin, &a);
    // The first take empties the bucket although `a` was pooled twice; the second runs the
    // callback and finds nothing.
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsNothing()), &a);
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsNothing()), nullptr);
    EXPECT_EQ(log, (EventLog{"A enter", "A enter", "A exit"}));
}

TEST_F(PoolWithSOTest, OneElementMayWaitUnderTwoKeys) {
    KeyedPool::SetInPool(coin, &a);
    KeyedPool::SetInPool(gem, &a);
    // Taking `a` under coin leaves its entry under gem in place, so duplicates are dropped per key
    // and not across the pool.
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsNothing()), &a);
    EXPECT_EQ(KeyedPool::GetFromPool(gem, PoolsNothing()), &a);
    EXPECT_EQ(missingCalls, 0);
}

TEST_F(PoolWithSOTest, ACallbackThatPoolsNothingGivesNoElement) {
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsNothing()), nullptr);
    EXPECT_EQ(missingCalls, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(PoolWithSOTest, ACallbackThatPoolsUnderAnotherKeyGivesNoElement) {
    // After the callback, the request looks again under coin only; `a` stays under gem for a later
    // request.
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsUnder(gem, &a)), nullptr);
    EXPECT_EQ(missingCalls, 1);
    EXPECT_EQ(KeyedPool::GetFromPool(gem, PoolsNothing()), &a);
}

TEST_F(PoolWithSOTest, AnEmptiedBucketWithACallbackThatPoolsNothingGivesNoElement) {
    KeyedPool::SetInPool(coin, &a);
    // Leaves coin with a bucket that exists but is empty, unlike a key that was never seen.
    ASSERT_EQ(KeyedPool::GetFromPool(coin, PoolsNothing()), &a);
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsNothing()), nullptr);
    EXPECT_EQ(missingCalls, 1);
}

TEST_F(PoolWithSOTest, NoElementReadsAsAnEmptyRef) {
    const engine::Ref<Recorder> taken = KeyedRefPool::GetFromPool(coin, [] {});
    EXPECT_FALSE(taken);
}

TEST_F(PoolWithSOTest, NoElementReadsAsNoValue) {
    EXPECT_FALSE(KeyedTicketPool::GetFromPool(coin, [] {}).has_value());
    const auto taken = KeyedTicketPool::GetFromPool(coin, [&] { KeyedTicketPool::SetInPool(coin, Ticket(4, log)); });
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->Number, 4);
}

TEST_F(PoolWithSOTest, AnElementDestroyedWhilePooledIsSkipped) {
    auto gone = std::make_shared<Recorder>("gone", log);
    KeyedRefPool::SetInPool(coin, engine::Ref<Recorder>(gone));
    // `gone` is the only shared_ptr, so this destroys the recorder while its Ref still waits in
    // the bucket. The log is then cleared of the enter line, and a later line would mean a
    // callback on a dead element.
    gone.reset();
    log.clear();
    bool missing = false;
    EXPECT_FALSE(KeyedRefPool::GetFromPool(coin, [&] { missing = true; }));
    EXPECT_TRUE(missing);
    EXPECT_TRUE(log.empty());
}

TEST_F(PoolWithSOTest, ForceClearAllDropsEveryBucket) {
    KeyedPool::SetInPool(coin, &a);
    KeyedPool::SetInPool(gem, &b);
    log.clear();
    KeyedPool::ForceClearAll();
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsUnder(coin, &fresh)), &fresh);
    EXPECT_EQ(KeyedPool::GetFromPool(gem, PoolsNothing()), nullptr);
    EXPECT_EQ(missingCalls, 2);
    // No "A exit" or "B exit" appears: a forced clear drops elements without telling them.
    EXPECT_EQ(log, (EventLog{"fresh enter", "fresh exit"}));
}

// Leaving the pool, this element pools others under many new keys, so the bucket list grows
// while the request that took it is still running.
class Scatterer : public Recorder {
public:
    Scatterer(EventLog& log, Recorder& other) : Recorder("scatterer", log), _other(&other) {}
    // Runs inside GetFromPool and calls back into the same pool. Each of the 64 keys is a new
    // object, so each call needs a new bucket, and `_other` ends up waiting under all of them.
    void OnExitPool() override {
        Recorder::OnExitPool();
        for (int i = 0; i < 64; ++i) {
            keys.push_back(std::make_shared<Prefab>(Prefab{std::to_string(i)}));
            KeyedPool::SetInPool(keys.back(), _other);
        }
    }
    std::vector<std::shared_ptr<Prefab>> keys;

private:
    Recorder* _other;
};

TEST_F(PoolWithSOTest, AnExitCallbackMayAddBuckets) {
    Scatterer scatterer(log, b);
    KeyedPool::SetInPool(coin, &scatterer);
    EXPECT_EQ(KeyedPool::GetFromPool(coin, PoolsNothing()), &scatterer);
    ASSERT_EQ(scatterer.keys.size(), 64u);
    // The last key added still finds its element without the callback, so buckets made during the
    // outer request are kept.
    EXPECT_EQ(KeyedPool::GetFromPool(scatterer.keys.back(), PoolsNothing()), &b);
    EXPECT_EQ(missingCalls, 0);
}

}  // namespace
