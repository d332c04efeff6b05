#pragma once
// A plain object that wants a tick every frame.

namespace Template::Scripts::TimeServices {

class IUpdater {
public:
    virtual ~IUpdater() = default;
    virtual void OnUpdate(float deltaTime) = 0;  // deltaTime: the frame time in seconds
};

}  // namespace Template::Scripts::TimeServices
