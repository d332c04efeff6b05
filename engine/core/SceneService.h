#pragma once
// The base of a module's per-scene state (a physics world, navigation geometry, a render list).
// A scene makes each service on first use (Scene::Service<T>(), which calls T(Scene&)) and destroys
// its services when it ends, after every object's destruction steps, in the reverse order of their
// making: a component's OnDestruction may still reach its module's service.

namespace engine {

class SceneService {
public:
    SceneService() = default;
    SceneService(const SceneService&) = delete;
    SceneService& operator=(const SceneService&) = delete;
    virtual ~SceneService() = default;
};

}  // namespace engine
