#pragma once
// Path requests of the game's characters. They go through this one table, so that scene tests can
// tell every request a character made, in order, even several in one decision tick. The app installs
// the implementation on the path planner (InstallModuleParts, ModuleParts.cpp); tests install one
// that records what was asked. Everything else (animation, agents, physics, effects, renderers) the
// components reach directly.
//
//   StartPath                                the object's path planner; the new path replaces the agent's
//
// Parts() throws PartsMissing when nothing is installed: a game component's lifecycle step then fails
// with that message, logged with the component's class, instead of acting on half a world.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"

class EngineParts {
public:
    virtual ~EngineParts() = default;

    // The path planner on the object
    virtual void StartPath(engine::SceneObject& object, engine::Vec3 from, engine::Vec3 to) = 0;
};

class PartsMissing : public std::logic_error {
public:
    PartsMissing()
        : std::logic_error(
              "no engine parts installed: the physics, navigation, animation and render modules must be installed "
              "before a level runs") {}
};

// The installed implementation; throws PartsMissing when there is none.
[[nodiscard]] EngineParts& Parts();
// Replaces the installed implementation (nullptr removes it); returns the previous one.
std::unique_ptr<EngineParts> SetParts(std::unique_ptr<EngineParts> parts);
