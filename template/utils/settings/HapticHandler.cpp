/*
 * Reads the stored switch on each call, so a changed setting applies from the next pulse.
 */
#include "template/utils/settings/HapticHandler.h"

#include "engine/platform/Vibration.h"
#include "template/utils/settings/SettingsHandler.h"

namespace Template::Scripts::Utils {

void HapticHandler::SmallHaptic() {
    if (SettingsHandler::IsHaptic()) engine::Vibration::ShortPulse();
}

}  // namespace Template::Scripts::Utils
