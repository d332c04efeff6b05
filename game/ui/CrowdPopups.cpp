/*
 * Shows short-lived labels over points in the world and pulses the crowd counter. Pop claims a
 * pooled label and records where it starts; OnLateFrame then ages, places, scales and fades each
 * live one until its lifetime ends. The counter's pulse runs apart from the labels, restarted by
 * the OnSliderRefresh signal. Sizes are worked out from those saved by Take, so scaling never
 * builds up from frame to frame.
 */
#include "game/ui/CrowdPopups.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraController.h"
#include "game/ui/OnSliderRefresh.h"
#include "game/ui/WorldToCanvas.h"
#include "template/signal/SignalBus.h"

namespace {

constexpr engine::Color kJoin{1.0f, 0.86f, 0.2f, 1};
constexpr engine::Color kLoss{1.0f, 0.3f, 0.26f, 1};

}  // namespace

const engine::ClassDesc& CrowdPopups::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<CrowdPopups, Template::Scripts::DI::InjectedMono>("CrowdPopups")
            .Field("_popups", &CrowdPopups::_popups)
            .Field("_counter", &CrowdPopups::_counter);
    return desc;
}

void CrowdPopups::Join(engine::Scene& scene, engine::Vec3 point) {
    if (auto popups = scene.Find<CrowdPopups>()) popups->Pop(point, true);
}

void CrowdPopups::Loss(engine::Scene& scene, engine::Vec3 point) {
    if (auto popups = scene.Find<CrowdPopups>()) popups->Pop(point, false);
}

// Called from both OnFirstFrame and Pop, since a pop may come before the first frame. The flag
// keeps a second call from adding every label to the pool again. Entries lacking a UiRect or Label
// are left out, so later code uses both unchecked.
void CrowdPopups::Take() {
    if (_taken) return;
    _taken = true;
    _pool.reserve(_popups.size());
    for (const auto& o : _popups) {
        if (!o) continue;
        Popup p;
        p.object = o;
        p.rect = o->GetComponent<engine::UiRect>();
        p.label = o->GetComponent<engine::Label>();
        if (!p.rect || !p.label) continue;
        p.size = p.label->FontSize;
        o->SetActive(false);
        _pool.push_back(p);
    }
    if (_counter) _counterSize = _counter->FontSize;
}

void CrowdPopups::OnFirstFrame() {
    Take();
    _signalBus->Sub<OnSliderRefresh>(this, &CrowdPopups::OnCountChange);
}

// Sets the time rather than adding to it, so quick changes restart the bump instead of lengthening
// it.
void CrowdPopups::OnCountChange(OnSliderRefresh) { _bump = kBumpTime; }

void CrowdPopups::Pop(engine::Vec3 point, bool join) {
    Take();
    // Comes before the pool check, so a loss shakes the camera even when there is no label to
    // show.
    if (!join)
        if (auto rig = GetScene().Find<CameraController>()) rig->Shake(kShakeTime, kShakeAmplitude);
    if (_pool.empty()) return;
    // A free label, or else the one that has shown longest.
    Popup* slot = &_pool.front();
    // With live ages of 0.2, 0.7 and 0.5 the second is reused; a free label met on the way ends
    // the search at once.
    for (Popup& p : _pool) {
        if (!p.live) {
            slot = &p;
            break;
        }
        if (p.age > slot->age) slot = &p;
    }
    slot->from = {point.x, point.y + kHead, point.z};
    slot->age = 0;
    slot->live = true;
    // Both texts fit in a string's own buffer: setting them allocates nothing.
    slot->label->SetText(join ? "+1" : "\xE2\x88\x92" "1");
    slot->label->Color = join ? kJoin : kLoss;
    slot->object->SetActive(false);  // drawn from the next late frame, where it is placed
}

int CrowdPopups::Showing() const noexcept {
    return static_cast<int>(std::count_if(_pool.begin(), _pool.end(), [](const Popup& p) { return p.live; }));
}

void CrowdPopups::OnLateFrame() {
    const float dt = engine::Time::DeltaTime();
    if (_counter && _counterSize > 0) {
        _bump = std::max(0.0f, _bump - dt);
        const float t = _bump / kBumpTime;  // 1 at the change, 0 when settled
        // Halfway through the bump t is 0.5, so the size is 1 + 0.45 * 0.25 = 1.1125 times the
        // authored one.
        _counter->FontSize = _counterSize * (1 + kBumpGrowth * t * t);
    }
    const auto camera = engine::Camera::Main();
    for (Popup& p : _pool) {
        if (!p.live) continue;
        // Read before the age advances, so a new label's first drawn frame is at t = 0, its
        // largest.
        const float t = p.age / kLifetime;
        p.age += dt;
        if (t >= 1 || !camera) {
            p.live = false;
            p.object->SetActive(false);
            continue;
        }
        const auto at = WorldToCanvas(*camera, {p.from.x, p.from.y + kRise * t, p.from.z}, *p.object);
        // Without a canvas point the label is only hidden: it stays live and keeps ageing, and can
        // reappear if a point is found later.
        if (!at) {
            p.object->SetActive(false);
            continue;
        }
        p.rect->Position = *at;
        // It pops up large, settles, and fades over its last half.
        const float pop = t < 0.15f ? 1.5f - t / 0.15f * 0.5f : 1.0f;
        p.label->FontSize = p.size * pop;
        // Opaque up to the halfway mark, then linear: t = 0.75 gives 0.5.
        p.label->Color.a = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f;
        p.object->SetActive(true);
    }
}
