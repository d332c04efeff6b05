// Scene-wide look-ups by class against a walk over the whole hierarchy, on scenes that a seeded
// sequence of changes keeps reshaping: objects made, copied, moved, switched off and on, destroyed;
// components attached, disabled and destroyed. Look-ups run between the changes and from inside
// the lifecycle steps the changes cause, so that a stale or half-updated index shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneInternals.h"
#include "engine/scene_io/Instantiate.h"
#include "tests/engine/EngineTest.h"
#include "tests/engine/Holder.h"

using engine::Component;
using engine::SceneObject;

namespace engine_test {
namespace {

// What the look-ups must give: a depth-first walk from every root, in root order.
template <class T>
std::vector<const Component*> Walked(const engine::Scene& scene, bool includeInactive) {
    std::vector<const Component*> out;
    for (const auto* root : scene.Roots())
        for (const auto& r : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(r.Get());
    return out;
}

template <class T>
std::vector<const Component*> Found(const engine::Scene& scene, bool includeInactive) {
    std::vector<const Component*> out;
    for (const auto& r : scene.FindAll<T>(includeInactive)) out.push_back(r.Get());
    return out;
}

// A name of one letter and a number. Built by appending: GCC 12 at -O3 reports a false overlapping
// copy (-Wrestrict) for `"p" + std::to_string(n)`, which inserts at the front of the temporary.
std::string Numbered(char letter, int number) {
    std::string name(1, letter);
    name += std::to_string(number);
    return name;
}

// Every class the scenes hold, both ways; the first mismatch is reported with `where`.
template <class T>
void ExpectSameAsWalk(const engine::Scene& scene, const std::string& where, const char* name) {
    for (bool all : {false, true}) {
        const auto walked = Walked<T>(scene, all);
        ASSERT_EQ(Found<T>(scene, all), walked) << name << (all ? " (all)" : " (active)") << " at " << where;
        const Component* first = walked.empty() ? nullptr : walked.front();
        ASSERT_EQ(scene.Find<T>(all).Get(), first) << name << (all ? " (all)" : " (active)") << " first, at " << where;
    }
}

void ExpectAllSameAsWalk(const engine::Scene& scene, const std::string& where) {
    ExpectSameAsWalk<Probe>(scene, where, "Probe");
    ExpectSameAsWalk<DerivedProbe>(scene, where, "DerivedProbe");
    ExpectSameAsWalk<Holder>(scene, where, "Holder");
    ExpectSameAsWalk<Component>(scene, where, "Component");
}

// A seeded source of choices, the same everywhere.
struct Choices {
    std::uint64_t s;
    int Below(int n) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((s >> 33) % static_cast<std::uint64_t>(n));
    }
};

class SceneFind : public EngineTest, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    engine::Scene& S() { return rt.ActiveScene(); }

    // Live objects, active or not, in scene order, leaving out those already asked to go.
    std::vector<SceneObject*> Objects() {
        std::vector<SceneObject*> out;
        for (auto* o : S().AllObjects())
            if (!Doomed(*o)) out.push_back(o);
        return out;
    }
    bool Doomed(const SceneObject& o) const {
        for (const SceneObject* p = &o; p; p = p->Parent())
            for (const auto* d : doomed)
                if (d == p) return true;
        return false;
    }
    SceneObject* Pick(Choices& c) {
        auto all = Objects();
        return all.empty() ? nullptr : all[static_cast<std::size_t>(c.Below(static_cast<int>(all.size())))];
    }

    void Attach(SceneObject& o, int kind) {
        if (kind == 0) {
            AddProbe(o, Numbered('p', made++));
        } else if (kind == 1) {
            auto d = std::make_shared<DerivedProbe>();
            d->Label = Numbered('d', made++);
            o.Attach(d);
        } else {
            o.AddComponent<Holder>();
        }
        Watch(o);
    }
    // The object's probes compare look-ups with the walk in every lifecycle step they receive.
    void Watch(SceneObject& o) {
        for (auto& p : o.GetComponents<Probe>())
            if (!p->hook)
                p->hook = [this](Probe& self, Moment m) {
                    if (checkInSteps)
                        ExpectAllSameAsWalk(self.GetScene(), "a step of " + self.Label + " (moment " + std::to_string(static_cast<int>(m)) + ")");
                };
    }

    void Change(Choices& c, int step) {
        SceneObject* o = Pick(c);
        switch (c.Below(10)) {
            case 0: {  // a new object, at the root or under another
                SceneObject& made = S().CreateObject(Numbered('n', step), c.Below(3) == 0 ? nullptr : o);
                Attach(made, c.Below(3));
                break;
            }
            case 1:
            case 2:
                if (o) Attach(*o, c.Below(3));
                break;
            case 3:
                if (o) o->SetActive(!o->ActiveSelf());
                break;
            case 4: {  // under another object that is not below it, or to the roots
                SceneObject* to = c.Below(4) == 0 ? nullptr : Pick(c);
                if (o && to != o && !(to && to->IsDescendantOf(*o))) o->SetParent(to, c.Below(2) == 0);
                break;
            }
            case 5:
                if (o && c.Below(3) == 0) {
                    S().Destroy(*o);
                    doomed.push_back(o);
                }
                break;
            case 6:
                if (o) {
                    auto components = o->GetComponents<Component>();
                    if (!components.empty()) S().Destroy(*components[static_cast<std::size_t>(c.Below(static_cast<int>(components.size())))]);
                }
                break;
            case 7:
                if (o) {
                    auto copy = engine::Instantiate(*o, c.Below(2) == 0 ? nullptr : o->Parent());
                    for (auto* below : S().AllObjects())
                        if (below == copy.Get() || below->IsDescendantOf(*copy)) Watch(*below);
                }
                break;
            case 8:
                if (o)
                    for (auto& comp : o->GetComponents<Component>()) comp->SetEnabled(!comp->Enabled());
                break;
            default:  // the end of a frame: what was asked to go goes
                doomed.clear();
                engine::SceneInternals::FlushDestroyed(S());
                break;
        }
    }

    std::vector<SceneObject*> doomed;
    int made = 0;
    bool checkInSteps = false;
};

TEST_P(SceneFind, LookUpsByClassMatchAWalkOverTheHierarchyThroughEveryKindOfChange) {
    Choices c{GetParam()};
    LoadCode([&](engine::Scene& s) {
        // A hierarchy made while the scene is built, some of it switched off before it starts.
        std::vector<SceneObject*> built;
        for (int i = 0; i < 12; ++i) {
            SceneObject* parent = built.empty() || c.Below(3) == 0 ? nullptr : built[static_cast<std::size_t>(c.Below(static_cast<int>(built.size())))];
            built.push_back(&s.CreateObject(Numbered('b', i), parent));
            for (int k = c.Below(3); k > 0; --k) Attach(*built.back(), c.Below(3));
            if (c.Below(5) == 0) built.back()->SetActive(false);
        }
    });
    ExpectAllSameAsWalk(S(), "the start");
    checkInSteps = true;
    for (int step = 0; step < 300; ++step) {
        Change(c, step);
        // Not after every change: a class's list must also come right after several changes at once.
        if (c.Below(3) != 0) ExpectAllSameAsWalk(S(), "step " + std::to_string(step));
        if (HasFatalFailure()) return;
    }
    checkInSteps = false;
    Frames(1);
    ExpectAllSameAsWalk(S(), "the end");
}

INSTANTIATE_TEST_SUITE_P(Seeds, SceneFind, ::testing::Values(1u, 2u, 3u, 17u, 404u, 90125u));

TEST_F(EngineTest, AComponentBeingDestroyedIsStillFoundInItsOwnLastStepsAndNeverAfter) {
    Probe* probe = nullptr;
    std::vector<std::size_t> seenInSteps;
    LoadCode([&](engine::Scene& s) {
        auto& o = s.CreateObject("O");
        probe = AddProbe(o, "p").Get();
        AddProbe(s.CreateObject("Other"), "q");
    });
    ASSERT_EQ(rt.ActiveScene().FindAll<Probe>().size(), 2u);  // the index is built
    probe->hook = [&](Probe& self, Moment m) {
        if (m == Moment::Deactivation || m == Moment::Destruction) {
            const auto all = self.GetScene().FindAll<Probe>();
            seenInSteps.push_back(all.size());
        }
    };
    rt.ActiveScene().Destroy(probe->Owner());
    EXPECT_EQ(rt.ActiveScene().FindAll<Probe>().size(), 2u) << "asked to go, it stays until the frame ends";
    engine::SceneInternals::FlushDestroyed(rt.ActiveScene());
    EXPECT_EQ(seenInSteps, (std::vector<std::size_t>{2, 2}));
    const auto left = rt.ActiveScene().FindAll<Probe>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->Label, "q");
    EXPECT_EQ(rt.ActiveScene().Find<Probe>()->Label, "q");
}

}  // namespace
}  // namespace engine_test
