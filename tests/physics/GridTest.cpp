// The world against a plain model: a few hundred frames of colliders that move in small steps and
// long jumps, stand still long enough to be treated as at rest and then move again, switch on and off,
// and are destroyed and replaced. Every frame the reported exits and entries, and a handful of ray
// casts, must match what testing every pair and every collider directly gives; with layers, objects
// move between layers and the layers that meet change too.

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "tests/physics/PhysicsTest.h"

namespace physics_test {
namespace {

using engine::SceneObject;
using engine::Vec3;

struct Tracked {
    SceneObject* object;
    engine::Collider* collider;
    int order;          // creation order of the collider: its registration order
    bool mobile;
    int restUntil = 0;  // stands still until this frame
};

class GridTest : public PhysicsTest {
public:
    engine::RandomSource rng{20240611};
    std::vector<Tracked> live;  // objects that exist at the coming step
    int created = 0;
    float spread = 30;  // colliders are placed within this of the origin on x and z
    // With layers: objects on layers 0..3 and 40 (outside the range, which meets every layer), and
    // the model's own table of which of 0..3 meet.
    bool layered = false;
    bool meet[4][4] = {{true, true, true, true}, {true, true, true, true}, {true, true, true, true}, {true, true, true, true}};

    int RandomLayer() {
        const int layer = rng.Range(0, 5);
        return layer == 4 ? 40 : layer;
    }
    [[nodiscard]] bool Meet(int a, int b) const { return a > 3 || b > 3 || meet[a][b]; }

    void Create(bool mobile) {
        std::string name = "o";  // appended, not `"o" + ...`: GCC 12 at -O3 warns falsely (-Wrestrict) on that
        name += std::to_string(created);
        SceneObject& o = Object(name, {rng.Range(-spread, spread), rng.Range(-1.0f, 1.0f), rng.Range(-spread, spread)});
        o.GetTransform().SetRotation(engine::Quat::Euler(0, static_cast<float>(rng.Range(0, 4)) * 30.0f, 0));
        if (layered) o.SetLayer(RandomLayer());
        const bool trigger = rng.Range(0, 2) == 0;
        engine::Collider* c = nullptr;
        switch (mobile ? rng.Range(0, 3) : 0) {
            case 0:
                c = Box(o, mobile ? Vec3{1, 2, 1} : Vec3{rng.Range(2.0f, 20.0f), 4, rng.Range(2.0f, 20.0f)}, trigger).Get();
                break;
            case 1:
                c = Sphere(o, rng.Range(0.3f, 2.5f), trigger).Get();
                break;
            default: {
                auto capsule = o.AddComponent<engine::CapsuleCollider>();
                capsule->IsTrigger = trigger;
                capsule->Radius = rng.Range(0.3f, 1.0f);
                capsule->Height = rng.Range(1.0f, 4.0f);
                capsule->Direction = rng.Range(0, 3);
                c = capsule.Get();
            }
        }
        live.push_back({&o, c, created++, mobile});
    }

    static bool Live(const Tracked& t) { return t.collider->IsActiveAndEnabled(); }

    // `frames` frames of `mobile` moving colliders among 15 fixed ones, each checked against the model.
    // Returns the most pairs that overlapped at one step.
    std::size_t RunAgainstTheModel(int mobile, int frames, std::size_t minimumEvents, int minimumHits);
};

TEST_F(GridTest, ReportsAndRaysMatchTestingEveryPair) {
    Load();
    (void)RunAgainstTheModel(30, 400, 200, 200);
}

TEST_F(GridTest, ReportsMatchTestingEveryPairWhoseLayersMeet) {
    Load();
    layered = true;
    meet[1][1] = meet[2][3] = meet[3][2] = false;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) engine::PhysicsWorld::Of(Scene()).SetLayersMeet(a, b, meet[a][b]);
    (void)RunAgainstTheModel(40, 400, 200, 200);
}

// Hundreds of pairs a step, under registration numbers on both sides of 2,048: the step's pairs are put in
// order by a sort of their own above a few hundred, which must give the order the model does.
TEST_F(GridTest, ACrowdOfManyPairsIsReportedInTheOrderOfRegistration) {
    Load();
    SceneObject& gone = Object("gone", {0, 0, 0});
    for (int i = 0; i < 1950; ++i) (void)Sphere(gone, 1, true);
    Scene().Destroy(gone);
    Frames(1);
    (void)TakeRecord();
    spread = 12;
    EXPECT_GT(RunAgainstTheModel(200, 20, 1000, 10), 300u) << "the crowd should hold hundreds of pairs at once";
}

// Hundreds of colliders changing in one step: the step takes their searches in the order of the
// grid's cells rather than of registration, which must change nothing the model sees.
TEST_F(GridTest, HundredsOfCollidersChangingAtOnceAreReportedAsTestingEveryPairGives) {
    Load();
    spread = 40;
    EXPECT_GT(RunAgainstTheModel(400, 25, 500, 10), 100u) << "the crowd should hold many pairs at once";
}

std::size_t GridTest::RunAgainstTheModel(int mobile, int frames, std::size_t minimumEvents, int minimumHits) {
    std::size_t peak = 0;
    for (int i = 0; i < 15; ++i) Create(false);
    for (int i = 0; i < mobile; ++i) Create(true);

    std::set<std::pair<int, int>> before;  // overlapping pairs at the last step, by creation order
    std::map<int, std::string> names;
    for (const Tracked& t : live) names[t.order] = t.object->Name();
    int mismatches = 0;
    std::size_t events = 0;
    int hits = 0;
    for (int frame = 1; frame <= frames && mismatches < 5; ++frame) {
        // Changes before the frame; the frame's physics step sees them.
        std::vector<int> dying;  // creation orders
        for (Tracked& t : live) {
            const int roll = rng.Range(0, 1000);
            if (t.mobile && frame >= t.restUntil) {
                if (roll < 20) {
                    t.restUntil = frame + rng.Range(30, 80);  // long enough to count as at rest
                } else if (roll < 60) {
                    MoveTo(*t.object, {rng.Range(-spread, spread), 0, rng.Range(-spread, spread)});
                } else {
                    const Vec3 p = t.object->GetTransform().Position();
                    MoveTo(*t.object, p + Vec3{rng.Range(-1.5f, 1.5f), 0, rng.Range(-1.5f, 1.5f)});
                }
            }
            if (roll >= 980) t.collider->SetEnabled(!t.collider->Enabled());
            if (roll >= 970 && roll < 980) t.object->SetActive(!t.object->ActiveSelf());
            if (layered && roll >= 940 && roll < 970) t.object->SetLayer(RandomLayer());
        }
        if (layered && frame % 40 == 0) {
            const int a = rng.Range(0, 4), b = rng.Range(0, 4);
            meet[a][b] = meet[b][a] = !meet[a][b];
            engine::PhysicsWorld::Of(Scene()).SetLayersMeet(a, b, meet[a][b]);
        }
        if (frame % 25 == 0) {
            Tracked& victim = live[static_cast<std::size_t>(rng.Range(15, static_cast<int>(live.size())))];
            Scene().Destroy(*victim.object);
            dying.push_back(victim.order);
        }

        // The model: every pair of live colliders with a trigger among them, tested directly.
        std::set<std::pair<int, int>> now;
        for (std::size_t i = 0; i < live.size(); ++i)
            for (std::size_t j = 0; j < live.size(); ++j) {
                const Tracked &a = live[i], &b = live[j];
                if (a.order >= b.order || !Live(a) || !Live(b)) continue;
                if (!a.collider->IsTrigger && !b.collider->IsTrigger) continue;
                if (!Meet(a.object->Layer(), b.object->Layer())) continue;
                if (engine::Overlap(a.collider->Volume(), b.collider->Volume())) now.insert({a.order, b.order});
            }
        const auto active = [&](int order) {
            for (const Tracked& t : live)
                if (t.order == order) return t.object->ActiveInHierarchy();
            return false;  // destroyed: its listener is gone
        };
        std::vector<std::string> expected;
        for (const auto& [a, b] : before)
            if (!now.count({a, b})) {
                if (active(a)) expected.push_back(names[a] + ".Exit(" + names[b] + ")");
                if (active(b)) expected.push_back(names[b] + ".Exit(" + names[a] + ")");
            }
        for (const auto& [a, b] : now)
            if (!before.count({a, b})) {
                expected.push_back(names[a] + ".Entry(" + names[b] + ")");
                expected.push_back(names[b] + ".Entry(" + names[a] + ")");
            }
        before = now;

        Frames(1);
        peak = std::max(peak, engine::PhysicsWorld::Of(Scene()).ContactCount());
        const std::vector<std::string> reported = TakeRecord();
        events += reported.size();
        if (reported != expected) {
            ++mismatches;
            ADD_FAILURE() << "frame " << frame << ": reported " << ::testing::PrintToString(reported) << ", expected "
                          << ::testing::PrintToString(expected);
        }

        // The destroyed are gone after the frame; their pairs end at the next step.
        for (const int order : dying) {
            std::erase_if(live, [order](const Tracked& t) { return t.order == order; });
            Create(true);
            names[live.back().order] = live.back().object->Name();
        }

        // Ray casts: the nearest live collider along the ray, the earlier-registered one on a tie.
        for (int r = 0; r < 4; ++r) {
            const Vec3 origin{rng.Range(-40.0f, 40.0f), rng.Range(-1.0f, 1.0f), rng.Range(-40.0f, 40.0f)};
            const Vec3 dir{rng.Range(-1.0f, 1.0f), rng.Range(-0.1f, 0.1f), rng.Range(-1.0f, 1.0f)};
            const engine::Ray ray{origin, dir.Normalized()};
            if (ray.direction == Vec3{}) continue;
            std::string want = "nothing";
            float best = engine::kInfinity;
            int bestOrder = -1;
            for (const Tracked& t : live) {
                if (!Live(t) || t.object->Layer() > 31) continue;  // a layer outside 0..31 is in no mask
                float d = 0;
                Vec3 n;
                if (!engine::IntersectRay(t.collider->Volume(), ray, engine::kInfinity, d, n)) continue;
                if (d < best || (d == best && t.order < bestOrder)) {
                    best = d;
                    bestOrder = t.order;
                    want = t.object->Name();
                }
            }
            engine::RaycastHit hit;
            const std::string got = engine::Raycast(Scene(), ray, hit) ? hit.object->Name() : "nothing";
            if (got != want) {
                ++mismatches;
                ADD_FAILURE() << "frame " << frame << ": ray hit " << got << ", expected " << want;
            }
            hits += got != "nothing";
        }
    }
    EXPECT_GT(events, minimumEvents) << "the run should be busy enough to mean something";
    EXPECT_GT(hits, minimumHits) << "many rays should hit something";
    return peak;
}

}  // namespace
}  // namespace physics_test
