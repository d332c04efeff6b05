/*
 * Finds the scene's root, builds its injection list once, and injects components as they are
 * handed over. Injection happens at once, while the sync phases wait in a queue until the root's
 * first frame. After that frame a new component is injected and run through both phases in a
 * single call.
 */
#include "template/di/MonoDI.h"

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "template/di/SceneObjectUtils.h"
#include "template/signal/SignalBus.h"

namespace Template::Scripts::DI {

engine::Ref<MonoDI> MonoDI::_instance;

const engine::ClassDesc& MonoDI::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<MonoDI, engine::Component>("MonoDI");
    return desc;
}

engine::Ref<MonoDI> MonoDI::Instance() {
    if (_instance) return _instance;
    auto& runtime = engine::Runtime::Current();
    if (runtime.HasScene()) _instance = runtime.ActiveScene().Find<MonoDI>();
    if (!_instance) {
        // Without a root nothing can be injected; say so once per scene, not once per component.
        static const engine::Scene* reported = nullptr;
        const engine::Scene* scene = runtime.HasScene() ? &runtime.ActiveScene() : nullptr;
        // Comparing with the last reported scene keeps the error to one line while many components
        // ask in turn.
        if (reported != scene) {
            reported = scene;
            engine::Log::Error("no active MonoDI in the scene: injectable components get no dependencies");
        }
        return {};
    }
    // Runs on every successful search, but the flag inside makes repeated calls return at once.
    _instance->Init();
    return _instance;
}

void MonoDI::Init() {
    if (_initialised) return;
    _initialised = true;
    auto offer = [this](const std::shared_ptr<engine::Object>& o) {
        const engine::Object& object = *o;
        // typeid on a reference to the object yields its run-time class, which the installer
        // compares with slot types. The entry is stored as a weak pointer, so the list does not
        // keep the object alive.
        _toInject.push_back({std::type_index(typeid(object)), o});
    };

    bool singleInHierarchy = false;
    Owner().Visit(false, [&](const engine::SceneObject& o) {
        for (const auto& c : o.Components()) {
            if (!c->IsScripted()) continue;
            offer(c->shared_from_this());
            if (dynamic_cast<SingleMono*>(c)) singleInHierarchy = true;
        }
        return true;
    });
    if (singleInHierarchy)
        engine::Log::Error(
            "A SingleMono must not be put into the system object that carries MonoDI; use a plain component there "
            "instead.");

    for (const auto& single : SceneObjectUtils::Find<SingleMono>()) offer(single.Lock());

    _bus = std::make_shared<Signal::SignalBus>();
    offer(_bus);
}

void MonoDI::FixDependencies(InjectedMono& injectedMono) {
    _generalInstaller.Inject(injectedMono, _toInject);
    // _wasStart turns true only after both loops of OnFirstFrame, so a component created during
    // them joins the queue.
    if (!_wasStart) {
        _injectOnStart.push_back(injectedMono.Self<InjectedMono>());
        return;
    }
    injectedMono.OnSyncStart();
    injectedMono.OnSyncAfterStart();
}

void MonoDI::OnFirstFrame() {
    // The queue may grow while it is walked (a phase that activates an object): walking by index
    // with the size read anew starts those components too, each with both phases in order.
    std::size_t firstPhaseDone = 0;
    for (; firstPhaseDone < _injectOnStart.size(); ++firstPhaseDone)
        if (auto c = _injectOnStart[firstPhaseDone]) c->OnSyncStart();
    for (std::size_t i = 0; i < _injectOnStart.size(); ++i) {
        // Held as a copy, because a phase may append to the queue and move its elements.
        auto c = _injectOnStart[i];
        // With two components queued, the first loop leaves firstPhaseDone at 2. If a second phase
        // then adds a third, it is reached at i = 2 and gets its first phase here, just before its
        // second.
        if (i >= firstPhaseDone) {
            firstPhaseDone = i + 1;
            if (c) c->OnSyncStart();
        }
        if (c) c->OnSyncAfterStart();
    }
    _wasStart = true;
    _injectOnStart.clear();
}

}  // namespace Template::Scripts::DI
