#pragma once
// The device's vibration facility: one short, light pulse.
//
// On the page: navigator.vibrate, where the browser has it. On the desktop and in headless runs,
// which have no vibration motor, the pulse is an info line in the log ("vibration: short pulse").
//
//   ShortPulse()   one pulse
//   Pulses()       pulses the current runtime asked for since it was made (for tests and traces);
//                  each runtime's EngineContext keeps its own count

namespace engine {

struct Vibration {
    static void ShortPulse();
    [[nodiscard]] static int Pulses();
};

}  // namespace engine
