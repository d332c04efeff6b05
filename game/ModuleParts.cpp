#include "game/ModuleParts.h"

#include "engine/nav/Navigation.h"

namespace {

class ModuleParts final : public EngineParts {
public:
    void StartPath(engine::SceneObject& object, engine::Vec3 from, engine::Vec3 to) override {
        // The completion callback does nothing: the agent on the object follows the new path.
        if (auto p = object.GetComponent<engine::PathPlanner>()) p->StartPath(from, to, {});
    }
};

}  // namespace

void InstallModuleParts() { SetParts(std::make_unique<ModuleParts>()); }
