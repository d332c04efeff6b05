#pragma once
// Development markers without behaviour: placing them on an object changes nothing.
//
//   ClearPreferencesSystem   marks a scene used to clear the preferences store by hand
//   RestartSceneUtilSystem   marks a scene used to restart the level by hand
//   CaptureScreenShot        marks a scene used to take screenshots by hand

#include "engine/core/Component.h"
#include "engine/scene_io/ClassDesc.h"

namespace Template::Scripts::Utils {

class ClearPreferencesSystem : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};

class RestartSceneUtilSystem : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};

class CaptureScreenShot : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};

}  // namespace Template::Scripts::Utils
