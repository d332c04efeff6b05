/*
 * Backend calls only append events to a queue; BeginFrame replays them in arrival order into the
 * flags the getters read, so what a frame sees stays the same until the next BeginFrame. The
 * down-now flags follow each event and carry over between frames, while the held flags are copies
 * taken once the whole queue is applied. The static Input functions look up the InputState bound
 * in the current EngineContext at each call and forward to it.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {
// Indexed by a Key's number, so the names must stand in the enum's order.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "W", "A", "S", "D", "Space", "Escape", "Enter", "Up", "Down", "Left", "Right", "Other"};
}

std::string_view KeyName(Key key) noexcept {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "Unknown";
}

Key KeyFromName(std::string_view name) noexcept {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return Key::Count;
}

void InputState::PointerDown(Vec2 p) { _queue.push_back({Kind::Down, p, Key::Other}); }
void InputState::PointerMove(Vec2 p) { _queue.push_back({Kind::Move, p, Key::Other}); }
void InputState::PointerUp(Vec2 p) { _queue.push_back({Kind::Up, p, Key::Other}); }
void InputState::KeyDown(Key key) { _queue.push_back({Kind::KeyDown, {}, key}); }
void InputState::KeyUp(Key key) { _queue.push_back({Kind::KeyUp, {}, key}); }

void InputState::BeginFrame() {
    _pressed = _released = false;
    _keysPressed.fill(false);
    _keysReleased.fill(false);
    for (const Event& e : _queue) {
        switch (e.kind) {
            case Kind::Down:
                // Only a change from up to down counts as a press. Down, Up, Down in one frame
                // leaves pressed, released and held all true; a second Down without an Up between
                // adds nothing.
                if (!_downNow) _pressed = true;
                _downNow = true;
                _position = e.position;
                break;
            case Kind::Move: _position = e.position; break;
            case Kind::Up:
                if (_downNow) _released = true;
                _downNow = false;
                _position = e.position;
                break;
            case Kind::KeyDown:
                // Key::Count would index one past the arrays, so an event carrying it is dropped
                // here.
                if (e.key < Key::Count) {
                    if (!_keysDown[Index(e.key)]) _keysPressed[Index(e.key)] = true;
                    _keysDown[Index(e.key)] = true;
                }
                break;
            case Kind::KeyUp:
                if (e.key < Key::Count) {
                    if (_keysDown[Index(e.key)]) _keysReleased[Index(e.key)] = true;
                    _keysDown[Index(e.key)] = false;
                }
                break;
        }
    }
    _queue.clear();
    _held = _downNow;
    _keysHeld = _keysDown;
}

bool InputState::AnyKeyHeld() const noexcept {
    return std::any_of(_keysHeld.begin(), _keysHeld.end(), [](bool b) { return b; });
}

namespace {
// The input state a context's facade reads.
struct BoundInput {
    InputState* state = nullptr;
};

InputState& BoundState() {
    // Null covers both no current context and a context with nothing bound. The facade throws for
    // either, so code that can run without input tests Input::Bound() first.
    InputState* const state = Input::Bound();
    if (!state) throw std::logic_error("no input state is bound: create an engine::Runtime first");
    return *state;
}
}  // namespace

void Input::Bind(InputState* state) { EngineContext::Current().Own<BoundInput>().state = state; }
InputState* Input::Bound() {
    return EngineContext::HasCurrent() ? EngineContext::Current().Own<BoundInput>().state : nullptr;
}

bool Input::PointerPressed() { return BoundState().PointerPressed(); }
bool Input::PointerHeld() { return BoundState().PointerHeld(); }
bool Input::PointerReleased() { return BoundState().PointerReleased(); }
Vec2 Input::PointerPosition() { return BoundState().PointerPosition(); }
bool Input::KeyHeld(Key key) { return BoundState().KeyHeld(key); }
bool Input::KeyPressed(Key key) { return BoundState().KeyPressed(key); }
bool Input::KeyReleased(Key key) { return BoundState().KeyReleased(key); }
bool Input::AnyKeyHeld() { return BoundState().AnyKeyHeld(); }

}  // namespace engine
