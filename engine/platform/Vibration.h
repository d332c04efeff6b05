#pragma once
// The device's vibration facility: one short, light pulse.
//
// On the page: navigator.vibrate, where the browser has it. On the desktop and in headless runs,
// which have no vibration motor, the pulse is an info line in the log ("vibration: short pulse").
//
//   ShortPulse()   one pulse
//   Pulses()       pulses asked for since the program started (for tests and traces)

namespace engine {

struct Vibration {
    static void ShortPulse();
    [[nodiscard]] static int Pulses() noexcept;
};

}  // namespace engine
