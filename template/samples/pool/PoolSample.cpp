// The pool sample's components.
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/scene_io/Instantiate.h"
#include "template/samples/pool/PoolController.h"
#include "template/utils/Pool.h"

namespace Template::Samples::Pool {

using ObjectPool = Template::Scripts::Utils::Pool<engine::Ref<PoolObjectMono>>;

const engine::ClassDesc& PoolObjectMono::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<PoolObjectMono, engine::Component>("PoolObjectMono");
    return d;
}

// Waiting copies stay alive but inactive, so reuse needs only SetActive(true) and no new
// Instantiate.
void PoolObjectMono::OnEnterPool() { Owner().SetActive(false); }
void PoolObjectMono::OnExitPool() { Owner().SetActive(true); }

const engine::ClassDesc& PoolController::Desc() {
    static const engine::ClassDesc d =
        engine::ClassDesc::Of<PoolController, engine::Component>("PoolController").Field("Prototype", &PoolController::Prototype);
    return d;
}

void PoolController::OnFrame() {
    if (!engine::Input::KeyReleased(engine::Key::Space)) return;
    engine::Ref<PoolObjectMono> obj = ObjectPool::GetFromPool([this] {
        ++_copies;
        // The prototype waits hidden in the scene; its copy is shown like a reused one.
        engine::Ref<PoolObjectMono> copy = engine::Instantiate(*Prototype);
        // Instantiate may return null, hence the check before Owner() is used.
        if (copy) copy->Owner().SetActive(true);
        return copy;
    });
    // Each release starts its own wait: with releases at 0 s and 1 s the copies go back at 2 s and
    // 3 s, so the second release cannot reuse the first copy.
    StartRoutine(DestroyObjectAfterTime(obj));
}

// Taken by value so that the coroutine holds its own Ref across the wait; a reference would point
// at OnFrame's local, gone by then.
engine::Routine PoolController::DestroyObjectAfterTime(engine::Ref<PoolObjectMono> obj) {
    co_await engine::WaitSeconds{kShowSeconds};
    ObjectPool::SetInPool(obj);
}

// The pool outlives this controller, so entries left in it could be handed to a later one.
void PoolController::OnDestruction() { ObjectPool::ForceClearAll(); }

}  // namespace Template::Samples::Pool
