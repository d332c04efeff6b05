// The six shipped levels: each loads with the crowd it was designed with, puts every character and
// route point on walkable ground, leads from the leader's start to the finish, keeps the edge of
// the ground out of every view the camera takes, and is won by the bot.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/Navigation.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "game/camera/CameraController.h"
#include "game/config/ConfigsHandler.h"
#include "game/crowd/CrowdTargetController.h"
#include "game/finish/FinishTriggerController.h"
#include "game/neutrals/NeutralAIController.h"
#include "game/police/PoliceManController.h"
#include "game/camera/OnCameraIsOnStart.h"
#include "game/player/MovementController.h"
#include "engine/physics/Physics.h"
#include "tests/support/GameHarness.h"

namespace {

const std::string kContent = std::string(CROWD_SOURCE_DIR) + "/content";

// What each level was designed with (docs/levels.md keeps the same table): the crowd to gather
// from shrinks and the police grow level by level.
struct Design {
    int level;
    int bystanders;
    int officers;
};
constexpr std::array kDesigns{Design{1, 42, 4}, Design{2, 41, 5}, Design{3, 36, 6},
                              Design{4, 29, 7}, Design{5, 24, 7}, Design{6, 22, 8}};
constexpr std::size_t kLeastSlots = 40;
constexpr float kAgentClearance = 0.45f;  // the widest agent of the prefabs (an officer)
constexpr float kBotClearance = 1.5f;     // the paths the bot plans keep this far from obstacles

class LoadedLevel : public test_support::GameHarness {
public:
    explicit LoadedLevel(int level) { Load(level); }
    [[nodiscard]] std::vector<engine::SceneObject*> Under(const std::string& parent) {
        std::vector<engine::SceneObject*> out;
        if (engine::SceneObject* p = Named(parent))
            for (engine::SceneObject* c : p->Children()) out.push_back(c);
        return out;
    }
};

std::string Where(engine::Vec3 p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.z << ")";
    return s.str();
}

class LevelFile : public testing::TestWithParam<Design> {};

TEST_P(LevelFile, LoadsWithItsDesignedCrowdPoliceAndFormation) {
    const Design d = GetParam();
    LoadedLevel lv(d.level);
    EXPECT_EQ(lv.Scene().Name(), "level" + std::to_string(d.level));
    EXPECT_EQ(lv.Scene().FindAll<NeutralAIController>().size(), static_cast<std::size_t>(d.bystanders));
    EXPECT_EQ(lv.Scene().FindAll<PoliceManController>().size(), static_cast<std::size_t>(d.officers));
    ASSERT_TRUE(lv.Scene().Find<FinishTriggerController>());
    lv.Frame();  // the formation's slots are taken up on the first frame
    const auto crowd = lv.Scene().Find<CrowdTargetController>();
    ASSERT_TRUE(crowd);
    EXPECT_GE(crowd->Slots().size(), kLeastSlots);
    for (const auto& slot : crowd->Slots()) EXPECT_TRUE(slot && slot->TargetTransform) << "a slot without its point";
}

TEST_P(LevelFile, EveryCharacterAndRoutePointStandsOnWalkableGround) {
    LoadedLevel lv(GetParam().level);
    const engine::NavigationGeometry* ground = engine::NavigationWorld::Of(lv.Scene()).Geometry(kAgentClearance);
    ASSERT_TRUE(ground && !ground->Empty());
    int checked = 0;
    for (const auto& c : lv.Scene().FindAll<NeutralAIController>()) {
        EXPECT_TRUE(ground->IsWalkable(c->GetTransform().Position()))
            << c->Owner().Name() << " starts inside an obstacle or off the street at " << Where(c->GetTransform().Position());
        ++checked;
    }
    for (const auto& c : lv.Scene().FindAll<PoliceManController>()) {
        EXPECT_TRUE(ground->IsWalkable(c->GetTransform().Position()))
            << "an officer starts inside an obstacle or off the street at " << Where(c->GetTransform().Position());
        ++checked;
    }
    for (engine::SceneObject* w : lv.Under("Waypoints")) {
        EXPECT_TRUE(ground->IsWalkable(w->GetTransform().Position()))
            << w->Name() << " lies inside an obstacle or off the street at " << Where(w->GetTransform().Position());
        ++checked;
    }
    EXPECT_GT(checked, GetParam().bystanders) << "no route points were found under \"Waypoints\"";
}

TEST_P(LevelFile, AWayLeadsFromTheLeadersStartOverTheFinishLine) {
    LoadedLevel lv(GetParam().level);
    engine::SceneObject* leader = lv.Named("Leader");
    const auto finish = lv.Scene().Find<FinishTriggerController>();
    engine::SceneObject* point = lv.Named("Finish point");
    ASSERT_TRUE(leader && finish && point);
    const engine::NavigationGeometry* ground = engine::NavigationWorld::Of(lv.Scene()).Geometry(kBotClearance);
    ASSERT_TRUE(ground);
    engine::NavPath path;
    ground->FindPath(leader->GetTransform().Position(), point->GetTransform().Position(), path);
    EXPECT_TRUE(path.found) << "the finish point cannot be reached from the start with room to spare";
    // The path crosses the line: some leg runs from before it to beyond it along the level's way north.
    const float lineZ = finish->GetTransform().Position().z;
    bool crosses = false;
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        crosses = crosses || (path.corners[i - 1].z < lineZ && path.corners[i].z > lineZ);
    EXPECT_TRUE(crosses);
}

// The edge of the ground must never be in view: every ray through the corners and edges of the
// screen either misses the ground (sky), meets it beyond the far clip, or meets it on the ground.
// Buildings are left out, so this is the strict form of the rule.
class GroundView {
public:
    GroundView(LoadedLevel& lv) : _lv(lv) {
        engine::SceneObject* ground = lv.Named("Ground");
        auto renderer = ground ? ground->GetComponent<engine::MeshRenderer>() : engine::Ref<engine::MeshRenderer>();
        if (renderer) {
            const engine::Vec3 c = ground->GetTransform().Position();
            _min = {c.x - renderer->Size.x / 2, c.z - renderer->Size.z / 2};
            _max = {c.x + renderer->Size.x / 2, c.z + renderer->Size.z / 2};
        }
        _camera = lv.Scene().Find<engine::Camera>();
    }
    [[nodiscard]] bool Ready() const { return _camera && _max.x > _min.x; }

    // Empty when the view from `position` with `rotation` keeps to the ground on each screen.
    std::string EdgeSeenFrom(engine::Vec3 position, engine::Quat rotation) {
        auto& t = _camera->GetTransform();
        t.SetPosition(position);
        t.SetRotation(rotation);
        for (const auto& [w, h] : kScreens) {
            _lv.Runtime().GetScreen().Set(w, h);
            for (const engine::Vec2 at : {engine::Vec2{0, 0}, {w / 2.0f, 0}, {float(w), 0}, {0, h / 2.0f}, {float(w), h / 2.0f},
                                          {0, float(h)}, {w / 2.0f, float(h)}, {float(w), float(h)}}) {
                const engine::Ray ray = _camera->ScreenPointToRay(at);
                const engine::Vec3 d = ray.direction.Normalized();
                if (d.y >= -1e-6f) continue;
                const float distance = -ray.origin.y / d.y;
                if (distance > _camera->FarClip) continue;
                const engine::Vec3 hit = ray.origin + d * distance;
                if (hit.x < _min.x || hit.x > _max.x || hit.z < _min.y || hit.z > _max.y) {
                    std::ostringstream s;
                    s << "from " << Where(position) << " at height " << position.y << " on a " << w << "x" << h
                      << " screen the ground ends in view at " << Where(hit);
                    return s.str();
                }
            }
        }
        return {};
    }

private:
    // A tall phone, the desktop window and a tablet held upright.
    static constexpr std::array<std::pair<int, int>, 3> kScreens{{{1170, 2532}, {540, 960}, {1536, 2048}}};
    LoadedLevel& _lv;
    engine::Ref<engine::Camera> _camera;
    engine::Vec2 _min{}, _max{};
};

TEST_P(LevelFile, TheCameraNeverShowsTheEdgeOfTheGround) {
    LoadedLevel lv(GetParam().level);
    GroundView view(lv);
    ASSERT_TRUE(view.Ready()) << "a level needs its \"Ground\" plane and a camera";
    engine::SceneObject* camera = lv.Named("Main Camera");
    engine::SceneObject* flight = lv.Named("Camera flight start");
    engine::SceneObject* sweepEnd = lv.Named("Camera sweep end");
    engine::SceneObject* leader = lv.Named("Leader");
    const auto finish = lv.Scene().Find<FinishTriggerController>();
    const auto configs = lv.Scene().Find<ConfigsHandler>();
    ASSERT_TRUE(camera && flight && sweepEnd && leader && finish && configs);

    // The rig trails the leader at its authored offset, which grows with each recruit up to the
    // config's largest count.
    const engine::Vec3 offset = camera->GetTransform().Position() - leader->GetTransform().Position();
    const engine::Quat following = camera->GetTransform().Rotation();
    engine::Vec3 grown = offset;
    const auto config = configs->CameraConfig();
    ASSERT_TRUE(config);
    for (int n = 1; n <= config->MaxValue + 1; ++n) grown = CameraController::GrowOffset(grown, *config, n);
    ASSERT_GT(grown.y, offset.y);

    std::vector<std::string> seen;
    auto look = [&](engine::Vec3 p, engine::Quat q) {
        if (std::string edge = view.EdgeSeenFrom(p, q); !edge.empty() && seen.size() < 5) seen.push_back(edge);
    };
    // Following: from every point of the streets, on a 4-unit lattice.
    int points = 0;
    for (const engine::WalkableArea& area : engine::CollectWalkableAreas(lv.Scene()))
        for (float x = -area.halfSize.x; x <= area.halfSize.x; x += 4)
            for (float z = -area.halfSize.y; z <= area.halfSize.y; z += 4) {
                const engine::Vec3 p{area.center.x + x, 0, area.center.y + z};
                look(p + offset, following);
                look(p + grown, following);
                ++points;
            }
    ASSERT_GT(points, 100);
    // The opening flight, from its start to the rig's place behind the leader.
    const engine::Vec3 from = flight->GetTransform().Position(), to = leader->GetTransform().Position() + offset;
    for (int i = 0; i <= 20; ++i) look(from + (to - from) * (i / 20.0f), following);
    // The closing sweep, from behind the leader on the line to its end point, facing the line.
    const engine::Vec3 line = finish->GetTransform().Position();
    for (const engine::Vec3 start : {line + offset, line + grown}) {
        const engine::Vec3 end = sweepEnd->GetTransform().Position();
        for (int i = 0; i <= 20; ++i) {
            const engine::Vec3 p = start + (end - start) * (i / 20.0f);
            engine::Transform& t = camera->GetTransform();
            t.SetPosition(p);
            t.LookAt(line);
            look(p, t.Rotation());
        }
    }
    EXPECT_TRUE(seen.empty()) << seen.front();
}

bool WallWithin(engine::Scene& scene, engine::Vec3 from, engine::Vec3 along, float reach) {
    engine::RaycastHit hit;
    return along.Length() > 0 &&
           engine::Raycast(scene, engine::Ray{{from.x, 0.5f, from.z}, along.Normalized()}, hit, reach, MovementController::kBoundaryMask);
}

// Only buildings and kerbs stop the leader. A drag held diagonally into anything else in the street
// (a parked car, a planter, a tree, a billboard) from each of its sides lets the leader slide past
// or walk through it: each case starts 0.8 units off one face, on open ground, and must cover at
// least 1.5 units in half a second (a pinned leader covers none).
TEST_P(LevelFile, ADiagonalDragIntoWhatIsNoWallDoesNotPinTheLeader) {
    LoadedLevel lv(GetParam().level);
    engine::SceneObject* leaderObject = lv.Named("Leader");
    ASSERT_TRUE(leaderObject);
    const auto mover = leaderObject->GetComponent<MovementController>();
    ASSERT_TRUE(mover);
    auto& input = lv.Runtime().GetInput();
    lv.Frame();
    mover->OnCameraIsDone({});  // as when the opening flight ends: the leader is steerable
    const engine::NavigationGeometry* ground = engine::NavigationWorld::Of(lv.Scene()).Geometry(kAgentClearance);
    ASSERT_TRUE(ground);
    const engine::Vec2 anchor{540, 600};

    // The warm-up tap that closes the start screen.
    input.PointerDown(anchor);
    lv.Frame();
    input.PointerUp(anchor);
    lv.Frame();
    const std::array<std::string, 5> kinds{"Police car", "Planter", "Tree", "Billboard", "Planter tree"};
    int tried = 0;
    std::vector<std::string> pinned;
    for (engine::SceneObject* o : lv.Scene().AllObjects()) {
        const std::string& name = o->Name();
        const bool obstacle = std::any_of(kinds.begin(), kinds.end(), [&](const std::string& k) { return name.rfind(k, 0) == 0; });
        if (!obstacle || !o->ActiveInHierarchy()) continue;
        const engine::Vec3 at = o->GetTransform().Position();
        engine::Vec2 half{1, 1};  // the trunk or the stand of what has no collider
        if (const auto box = o->GetComponent<engine::BoxCollider>()) half = {box->Size.x / 2, box->Size.z / 2};
        // From each side, the drag pointing into the obstacle and along it either way.
        const struct {
            engine::Vec2 side;  // the face the leader starts off
            engine::Vec2 along;
        } faces[] = {{{-1, 0}, {0, 1}}, {{1, 0}, {0, 1}}, {{0, -1}, {1, 0}}, {{0, 1}, {1, 0}}};
        for (const auto& f : faces)
            for (const float turn : {-1.0f, 1.0f}) {
                const engine::Vec3 start{at.x + f.side.x * (half.x + 0.8f), 0, at.z + f.side.y * (half.y + 0.8f)};
                if (!ground->IsWalkable(start)) continue;
                const engine::Vec2 drag{-f.side.x + f.along.x * turn, -f.side.y + f.along.y * turn};
                // A kerb or a building the drag points at stops the leader by the rules: those cases
                // are the walls' own, not the obstacle's.
                if (WallWithin(lv.Scene(), start, {drag.x, 0, 0}, 3) || WallWithin(lv.Scene(), start, {0, 0, drag.y}, 3)) continue;
                leaderObject->GetTransform().SetPosition({start.x, leaderObject->GetTransform().Position().y, start.z});
                input.PointerDown(anchor);
                lv.Frame();
                input.PointerMove({anchor.x + drag.x * 200, anchor.y + drag.y * 200});
                for (int frame = 0; frame < 30; ++frame) lv.Frame();
                input.PointerUp({anchor.x + drag.x * 200, anchor.y + drag.y * 200});
                lv.Frame();
                const engine::Vec3 end = leaderObject->GetTransform().Position();
                const float moved = std::hypot(end.x - start.x, end.z - start.z);
                ++tried;
                if (moved < 1.5f && pinned.size() < 5)
                    pinned.push_back(name + " at " + Where(at) + ": from " + Where(start) + " dragging (" +
                                     std::to_string(drag.x) + ", " + std::to_string(drag.y) + ") the leader moved " +
                                     std::to_string(moved));
            }
    }
    EXPECT_GT(tried, 0) << "no obstacle that is no wall was found";
    std::string seen;
    for (const std::string& p : pinned) seen += "\n  " + p;
    EXPECT_TRUE(pinned.empty()) << "pinned:" << seen;
}

// While the bot plays, the characters spread out: no two of them stand on one spot (agents keep
// about their two radii apart; a heap is a stack at a fraction of that).
TEST_P(LevelFile, CharactersDoNotPileUpWhileTheBotPlays) {
    LoadedLevel lv(GetParam().level);
    lv.Session().Autoplay(1);
    constexpr float kHeap = 0.3f;
    std::vector<engine::Vec3> at;
    std::string heap;
    float nearest = 1e9f;
    for (int frame = 1; frame <= 40 * 60 && heap.empty(); ++frame) {
        lv.Frame();
        if (frame % 30) continue;
        at.clear();
        for (const auto& c : lv.Scene().FindAll<NeutralAIController>()) at.push_back(c->GetTransform().Position());
        for (const auto& c : lv.Scene().FindAll<PoliceManController>()) at.push_back(c->GetTransform().Position());
        for (std::size_t i = 0; i < at.size() && heap.empty(); ++i)
            for (std::size_t j = i + 1; j < at.size(); ++j) {
                const float d = std::sqrt((at[i].x - at[j].x) * (at[i].x - at[j].x) + (at[i].z - at[j].z) * (at[i].z - at[j].z));
                nearest = std::fmin(nearest, d);
                if (d < kHeap) {
                    heap = "frame " + std::to_string(frame) + ": two characters " + std::to_string(d) + " apart at " + Where(at[i]);
                    break;
                }
            }
    }
    EXPECT_TRUE(heap.empty()) << heap;
    EXPECT_LT(nearest, 1e9f) << "no characters were seen";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelFile, testing::ValuesIn(kDesigns),
                         [](const testing::TestParamInfo<Design>& info) { return "Level" + std::to_string(info.param.level); });

TEST(Build, ListsTheBootSceneAndTheSixLevelsInOrder) {
    test_support::GameHarness game;
    for (const Design& d : kDesigns) {
        game.Load(d.level);
        EXPECT_EQ(game.Scene().Name(), "level" + std::to_string(d.level));
    }
    EXPECT_THROW(game.Load(static_cast<int>(kDesigns.size()) + 1), std::out_of_range) << "a seventh level or more";
}

// ---- the bot on every level ---------------------------------------------------------------------

// Reads a run's trace line by line: whether OnWin came while build index `level` was the scene,
// and whether that is settled (the win came, or the level was left).
class WinWatch {
public:
    explicit WinWatch(int level) : _level(level) {}
    void Feed(const std::string& line) {
        if (_settled || line.empty()) return;
        const auto e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_discarded() || !e.is_object()) return;
        if (e.value("event", "") == "scene") {
            if (_inside) _settled = true;
            _inside = e.value("index", -1) == _level;
        } else if (_inside && e.value("event", "") == "signal" && e.value("type", "") == "OnWin") {
            _won = _settled = true;
        }
    }
    [[nodiscard]] bool Won() const noexcept { return _won; }
    [[nodiscard]] bool Settled() const noexcept { return _settled; }

private:
    int _level;
    bool _inside = false, _won = false, _settled = false;
};

bool WonInTrace(const std::string& trace, int level) {
    std::istringstream in(trace);
    WinWatch watch(level);
    for (std::string line; std::getline(in, line);) watch.Feed(line);
    return watch.Won();
}

struct HeadlessRun {
    bool started = false;
    bool settled = false;  // the trace showed the win or the level's end, and reading stopped there
    int status = -1;       // the runner's exit status when it ran to its end
    bool won = false;
};

// Runs the bot in a headless runner of its own and reads its trace as it comes; once the level's
// outcome is known the pipe is closed (the runner ends on its next write).
HeadlessRun Headless(int level, int seed, int seconds) {
    const std::string command = std::string(CROWD_HEADLESS) + " --scene " + std::to_string(level) + " --autoplay --seed " +
                                std::to_string(seed) + " --seconds " + std::to_string(seconds) +
                                " --trace - --quiet --content " + kContent;
    HeadlessRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    run.started = true;
    WinWatch watch(level);
    std::string line;
    std::array<char, 4096> buffer{};
    while (!watch.Settled() && std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
        line += buffer.data();
        if (line.empty() || line.back() != '\n') continue;
        line.pop_back();
        watch.Feed(line);
        line.clear();
    }
    run.settled = watch.Settled();
    run.won = watch.Won();
    run.status = pclose(pipe);
    return run;
}

TEST(WonInTrace, SeesOnWinOnlyWithinItsLevel) {
    const std::string two = R"({"event":"scene","index":2,"name":"level2","frame":0,"time":0})";
    const std::string three = R"({"event":"scene","index":3,"name":"level3","frame":9,"time":1})";
    const std::string win = R"({"event":"signal","type":"OnWin","fields":{},"frame":5,"time":0.5})";
    const std::string lost = R"({"event":"signal","type":"OnFinishLevel","fields":{"Done":false},"frame":5,"time":0.5})";
    const struct {
        std::string trace;
        int level;
        bool won;
    } cases[] = {
        {two + "\n" + win + "\n", 2, true},
        {two + "\n" + lost + "\n", 2, false},
        {two + "\n" + three + "\n" + win + "\n", 2, false},  // the win belongs to level 3
        {two + "\n" + three + "\n" + win + "\n", 3, true},
        {win + "\n" + two + "\n", 2, false},                 // before the level began
        {"", 2, false},
    };
    for (const auto& c : cases) EXPECT_EQ(WonInTrace(c.trace, c.level), c.won) << c.trace;
}

// Three seeds a level, each run in its own process, all at once, each read until its outcome. A level must be won on at
// least two of its three: runs are deterministic, so this never flickers, and one loss is left
// as room for tuning a level close to the edge of the curve without the test tracking single
// seeds; a level that no longer plays (a blocked street, a finish out of reach) loses all three.
TEST(Levels, EachIsWonByTheBotOnAtLeastTwoOfThreeSeeds) {
    constexpr int kSeeds = 3;
    constexpr int kSeconds = 100;  // the longest level's slowest win of twenty seeds takes about 75
    std::array<int, kDesigns.size()> wins{};
    std::vector<std::future<HeadlessRun>> runs;
    for (int seed = 1; seed <= kSeeds; ++seed)
        for (const Design& d : kDesigns) runs.push_back(std::async(std::launch::async, Headless, d.level, seed, kSeconds));
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const std::size_t i = k % kDesigns.size();
        const int seed = static_cast<int>(k / kDesigns.size()) + 1;
        const HeadlessRun r = runs[k].get();
        ASSERT_TRUE(r.started);
        // A run read to its end must have ended well; one cut short at its outcome ends on a closed pipe.
        if (!r.settled) {
            ASSERT_EQ(r.status, 0) << "level " << kDesigns[i].level << " seed " << seed << ": the runner failed";
        }
        wins[i] += r.won ? 1 : 0;
    }
    for (std::size_t i = 0; i < kDesigns.size(); ++i)
        EXPECT_GE(wins[i], 2) << "level " << kDesigns[i].level << " won on " << wins[i] << " of " << kSeeds << " seeds";
}

}  // namespace
