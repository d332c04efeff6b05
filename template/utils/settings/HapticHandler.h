#pragma once
// One short, light vibration pulse when the player has haptics switched on.
//
//   SmallHaptic()   a pulse through the device's vibration facility, or nothing when haptics are off

namespace Template::Scripts::Utils {

class HapticHandler {
public:
    HapticHandler() = delete;
    static void SmallHaptic();
};

}  // namespace Template::Scripts::Utils
