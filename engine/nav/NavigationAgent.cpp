#include <cmath>

#include "engine/core/Scene.h"
#include "engine/nav/Navigation.h"

namespace engine {

namespace {
// Nearer than this to the end of its path, an agent has arrived.
constexpr float kArrival = 1e-3f;
}  // namespace

const ClassDesc& NavigationAgent::Desc() {
    static const ClassDesc desc = ClassDesc::Of<NavigationAgent, Component>("NavigationAgent")
                                      .Builtin()
                                      .Field("MaxSpeed", &NavigationAgent::MaxSpeed)
                                      .Field("MaxAcceleration", &NavigationAgent::MaxAcceleration)
                                      .Field("CanMove", &NavigationAgent::CanMove)
                                      .Field("Radius", &NavigationAgent::Radius)
                                      .Field("UpdateRotation", &NavigationAgent::UpdateRotation);
    return desc;
}

void NavigationAgent::SetPath(const NavPath& path) {
    _corners.assign(path.corners.begin(), path.corners.end());
    _remaining.resize(_corners.size());
    float sum = 0;
    for (std::size_t i = _corners.size(); i-- > 0;) {
        if (i + 1 < _corners.size()) {
            const float dx = _corners[i + 1].x - _corners[i].x, dz = _corners[i + 1].z - _corners[i].z;
            sum += std::sqrt(dx * dx + dz * dz);
        }
        _remaining[i] = sum;
    }
    // The first corner is where the path was planned from: where the agent stands.
    Toward(_corners.size() > 1 ? 1 : 0);
    _last = _corners.empty() ? Vec3{} : _corners.back();
    _reachedEnd = false;
}

void NavigationAgent::ResetPath() {
    _corners.clear();
    _remaining.clear();
    Toward(0);
    _last = {};
    _reachedEnd = false;
}

void NavigationAgent::Toward(int next) {
    _next = next;
    const auto k = static_cast<std::size_t>(next);
    _corner = k < _corners.size() ? _corners[k] : Vec3{};
    _cornerRemaining = k < _remaining.size() ? _remaining[k] : 0.0f;
}

Vec2 NavigationAgent::Advance(Vec2 at, float dt) {
    const int count = static_cast<int>(_corners.size());
    if (!CanMove || count == 0 || _reachedEnd) {
        // Standing (or without a path, braking to a stand is moot: there is nowhere to go).
        _speed = 0;
        _velocity = {};
        return at;
    }
    const float maxSpeed = MaxSpeed > 0 ? MaxSpeed : 0;
    const float accel = MaxAcceleration > 0 ? MaxAcceleration : 0;

    const Vec3 c = _corner;
    const float dx = c.x - at.x, dz = c.z - at.y;
    const float toEnd = std::sqrt(dx * dx + dz * dz) + _cornerRemaining;
    if (toEnd <= kArrival) {
        _reachedEnd = true;
        Toward(count - 1);
        _speed = 0;
        _velocity = {};
        return {_last.x, _last.z};
    }

    // The speed it may have: under MaxSpeed at once, within reach of a stop at the end, and no more
    // than MaxAcceleration away from the last frame's.
    // The fastest it may go and still stop at the end braking MaxAcceleration·dt a frame: the speed
    // v whose frames of braking, v·dt + (v − a·dt)·dt + ..., add up to the way left.
    float target = maxSpeed;
    const float half = accel * dt * 0.5f;
    const float brake = std::sqrt(half * half + 2 * accel * toEnd) - half;
    if (brake < target) target = brake;
    float speed = _speed > maxSpeed ? maxSpeed : _speed;
    const float change = accel * dt;
    if (target > speed) speed = target < speed + change ? target : speed + change;
    else speed = target > speed - change ? target : speed - change;
    if (speed < 0) speed = 0;
    _speed = speed;

    float step = speed * dt;
    Vec2 dir{};
    while (step > 0 && _next < count) {
        const Vec3 corner = _corner;
        const float ex = corner.x - at.x, ez = corner.z - at.y;
        const float len = std::sqrt(ex * ex + ez * ez);
        if (len > 0) dir = {ex / len, ez / len};
        if (len <= step) {
            at = {corner.x, corner.z};
            step -= len;
            if (_next == count - 1) {
                _reachedEnd = true;
                break;
            }
            Toward(_next + 1);
        } else {
            at = {at.x + ex / len * step, at.y + ez / len * step};
            step = 0;
        }
    }
    if (_reachedEnd) {
        _speed = 0;
        _velocity = {};
    } else {
        _velocity = {dir.x * speed, 0, dir.y * speed};
    }
    return at;
}

void NavigationAgent::StopInCrowd() {
    _reachedEnd = true;
    _speed = 0;
    _velocity = {};
}

NavigationAgent::~NavigationAgent() {
    if (_world) _world->Remove(*this);
}

void NavigationAgent::OnActivation() { NavigationWorld::Of(GetScene()).Add(*this); }
void NavigationAgent::OnDeactivation() {
    NavigationWorld::Of(GetScene()).Remove(*this);
    _speed = 0;
    _velocity = {};
}

}  // namespace engine
