#pragma once
// Pointer and keyboard state, one frame at a time.
//
// Backends (GLFW, the browser's touch and mouse events, a script) push events as they arrive;
// at the start of each frame BeginFrame() turns the queued events into this frame's state:
//   pointer: pressed this frame, held, released this frame, position in pixels (origin bottom-left)
//   keys:    held, pressed this frame, released this frame
// A press and a release within one frame both show: pressed and released are true, held is false.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key : std::uint8_t { W, A, S, D, Space, Escape, Enter, Up, Down, Left, Right, Other, Count };

[[nodiscard]] std::string_view KeyName(Key key) noexcept;
[[nodiscard]] Key KeyFromName(std::string_view name) noexcept;  // Key::Count when unknown

class InputState {
public:
    // Events from a backend, in arrival order
    void PointerDown(Vec2 pixels);
    void PointerMove(Vec2 pixels);
    void PointerUp(Vec2 pixels);
    void KeyDown(Key key);
    void KeyUp(Key key);

    void BeginFrame();  // applies the queued events

    [[nodiscard]] bool PointerPressed() const noexcept { return _pressed; }
    [[nodiscard]] bool PointerHeld() const noexcept { return _held; }
    [[nodiscard]] bool PointerReleased() const noexcept { return _released; }
    [[nodiscard]] Vec2 PointerPosition() const noexcept { return _position; }

    // A key outside the table (Key::Count, what KeyFromName gives for an unknown name) is never held.
    [[nodiscard]] bool KeyHeld(Key key) const noexcept { return key < Key::Count && _keysHeld[Index(key)]; }
    [[nodiscard]] bool KeyPressed(Key key) const noexcept { return key < Key::Count && _keysPressed[Index(key)]; }
    [[nodiscard]] bool KeyReleased(Key key) const noexcept { return key < Key::Count && _keysReleased[Index(key)]; }
    [[nodiscard]] bool AnyKeyHeld() const noexcept;

private:
    enum class Kind : std::uint8_t { Down, Move, Up, KeyDown, KeyUp };
    struct Event {
        Kind kind;
        Vec2 position;
        Key key;
    };
    static std::size_t Index(Key key) noexcept { return static_cast<std::size_t>(key); }

    std::vector<Event> _queue;
    bool _pressed = false, _held = false, _released = false;
    bool _downNow = false;
    Vec2 _position{};
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeys> _keysHeld{}, _keysPressed{}, _keysReleased{}, _keysDown{};
};

// The current runtime's input state: the runtime binds its own in its EngineContext (the screen's
// size is in engine/core/Screen.h).
struct Input {
    static void Bind(InputState* state);  // in the current context; nullptr: none
    [[nodiscard]] static InputState* Bound();  // the current context's, or nullptr

    [[nodiscard]] static bool PointerPressed();
    [[nodiscard]] static bool PointerHeld();
    [[nodiscard]] static bool PointerReleased();
    [[nodiscard]] static Vec2 PointerPosition();
    [[nodiscard]] static bool KeyHeld(Key key);
    [[nodiscard]] static bool KeyPressed(Key key);
    [[nodiscard]] static bool KeyReleased(Key key);
    [[nodiscard]] static bool AnyKeyHeld();
};

}  // namespace engine
