#pragma once
// The shipped level 1 on a 1080 × 1920 screen (the test harness, tests/support/GameHarness.h), with
// preferences the test sets up, and taps on the buttons a player can reach.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/GameSetup.h"
#include "engine/platform/Prefs.h"
#include "tests/support/GameHarness.h"

namespace shop_test {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// Preferences that live in memory, can be read after the runtime has gone, and can fail their
// Nth write the way a killed process fails it: nothing of that write reaches storage.
struct Disk {
    engine::PrefMap stored;
    int writes = 0;
    int failAt = 0;  // 0: never
};

class FaultyStorage final : public engine::PrefsStorage {
public:
    explicit FaultyStorage(std::shared_ptr<Disk> disk) : _disk(std::move(disk)) {}
    engine::PrefMap Load() override { return _disk->stored; }
    void Store(const engine::PrefMap& values) override {
        if (++_disk->writes == _disk->failAt) throw std::runtime_error("killed during a write");
        if (_disk->failAt == 0 || _disk->writes < _disk->failAt) _disk->stored = values;
    }

private:
    std::shared_ptr<Disk> _disk;
};

class Level : public test_support::GameHarness {
public:
    explicit Level(std::shared_ptr<Disk> disk) : GameHarness(Options(std::move(disk))) {
        Load(app::LevelIndex(rt, 1));
        Frames(5);
    }
    void Tap(const std::string& op, const std::string& object = {}) {
        ASSERT_TRUE(GameHarness::Tap(op, object)) << "no button " << op << " " << object << " can be tapped";
    }

    engine::Runtime& rt = Runtime();

private:
    static test_support::GameHarnessOptions Options(std::shared_ptr<Disk> disk) {
        test_support::GameHarnessOptions o;
        o.prefs = std::make_unique<FaultyStorage>(std::move(disk));
        o.width = kWidth;
        o.height = kHeight;
        return o;
    }
};

inline std::shared_ptr<Disk> DiskWithCoins(float coins) {
    auto disk = std::make_shared<Disk>();
    disk->stored["Coins"] = coins;
    return disk;
}

inline float CoinsOn(const engine::PrefMap& m) {
    auto it = m.find("Coins");
    return it == m.end() ? 0.0f : std::get<float>(it->second);
}
inline int IntOn(const engine::PrefMap& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? 0 : std::get<int>(it->second);
}

}  // namespace shop_test
