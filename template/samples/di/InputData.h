#pragma once
// Which of the four direction keys the injection sample's InputSystem saw held this frame.

namespace Template::Samples::DI {

struct InputData {
    bool IsUp = false;
    bool IsDown = false;
    bool IsRight = false;
    bool IsLeft = false;
};

}  // namespace Template::Samples::DI
