#pragma once
// What a join and a loss feel like on the screen: a "+1" rising from each recruit, a red "−1" from
// each follower an officer hands over at the car, the crowd counter bumping at both, and at a loss a
// short shake of the camera. The labels come from an authored pool (the oldest is taken again when
// all are showing), so nothing is made while the level runs.
//
//   Join(scene, point) / Loss(scene, point)   shows one on the scene's CrowdPopups, if it has one
//   Pop(point, join)                          the same, on this one
//   Showing()                                 labels on the screen now (for tests)
//   _popups    authored: objects with a UiRect (anchored bottom-left) and a Label, under a canvas
//   _counter   authored: the crowd counter's label, bumped at each change of the count

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ClassDesc.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "template/di/InjectedMono.h"

struct OnSliderRefresh;

class CrowdPopups : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr float kLifetime = 0.9f;   // seconds a label shows
    static constexpr float kRise = 2.4f;       // units it climbs over that time
    static constexpr float kHead = 2.6f;       // it starts this far above the character's feet
    static constexpr float kBumpTime = 0.3f;
    static constexpr float kBumpGrowth = 0.45f;  // the counter's size at the start of a bump, over its own
    static constexpr float kShakeTime = 0.3f;
    static constexpr float kShakeAmplitude = 0.45f;

    static void Join(engine::Scene& scene, engine::Vec3 point);
    static void Loss(engine::Scene& scene, engine::Vec3 point);

    void OnFirstFrame() override;
    void OnLateFrame() override;
    void Pop(engine::Vec3 point, bool join);
    void OnCountChange(OnSliderRefresh refresh);
    [[nodiscard]] int Showing() const noexcept;

    // Authored
    std::vector<engine::Ref<engine::SceneObject>> _popups;
    engine::Ref<engine::Label> _counter;

private:
    struct Popup {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::UiRect> rect;
        engine::Ref<engine::Label> label;
        engine::Vec3 from{};
        float age = 0;
        float size = 0;
        bool live = false;
    };
    void Take();
    std::vector<Popup> _pool;
    bool _taken = false;
    float _counterSize = 0;
    float _bump = 0;  // seconds of the counter's bump left
};
