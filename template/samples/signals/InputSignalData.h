#pragma once
// Signal of the signal sample: which of the four direction keys are held.

#include <nlohmann/json.hpp>

namespace Template::Samples::Signals {

struct InputSignalData {
    bool IsUp = false;
    bool IsDown = false;
    bool IsRight = false;
    bool IsLeft = false;

    [[nodiscard]] nlohmann::ordered_json Fields() const {
        return {{"IsUp", IsUp}, {"IsDown", IsDown}, {"IsRight", IsRight}, {"IsLeft", IsLeft}};
    }
};

}  // namespace Template::Samples::Signals
