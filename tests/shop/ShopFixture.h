#pragma once
// The shipped level 1 on a 1080 × 1920 screen, with preferences the test sets up, and taps on the
// buttons a player can reach (found the way the bot finds them).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/GameSetup.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRaycast.h"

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

class Level {
public:
    explicit Level(std::shared_ptr<Disk> disk) : rt(Options(std::move(disk))) {
        app::InstallGame(rt);
        app::LoadBuild(rt, std::string(CROWD_SOURCE_DIR) + "/content");
        rt.GetScreen().Set(kWidth, kHeight);
        rt.LoadSceneNow(app::LevelIndex(rt, 1));
        Frames(5);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.RunFrame(1.0f / 60);
    }
    // The reachable button whose operation is `op` (and, when given, whose object has that name).
    [[nodiscard]] std::optional<engine::Vec2> Find(const std::string& op, const std::string& object = {}) {
        std::vector<engine::TappableButton> buttons;
        engine::TappableButtons(rt.ActiveScene(), kWidth, kHeight, buttons);
        for (const auto& b : buttons)
            if (b.button->Operation == op && (object.empty() || b.button->Owner().Name() == object)) return b.at;
        return std::nullopt;
    }
    void Tap(const std::string& op, const std::string& object = {}) {
        const auto at = Find(op, object);
        ASSERT_TRUE(at) << "no button " << op << " " << object << " can be tapped";
        rt.GetInput().PointerDown(*at);
        rt.RunFrame(1.0f / 60);
        rt.GetInput().PointerUp(*at);
        Frames(2);
    }
    template <class T>
    [[nodiscard]] engine::Ref<T> One() const {
        return rt.ActiveScene().Find<T>(true);
    }
    [[nodiscard]] engine::SceneObject* Named(const std::string& name) const {
        for (engine::SceneObject* o : rt.ActiveScene().AllObjects())
            if (o->Name() == name) return o;
        return nullptr;
    }

    engine::Runtime rt;

private:
    static engine::RuntimeOptions Options(std::shared_ptr<Disk> disk) {
        engine::RuntimeOptions o;
        o.prefs = std::make_unique<FaultyStorage>(std::move(disk));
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
