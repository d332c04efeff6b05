#pragma once
// The composition root of a scene.
//
//   Instance()          the root of the current scene, found and initialised on first use
//   FixDependencies(c)  injects one component, then starts it or queues it for the first frame
//   OnFirstFrame        first phases of every queued component, then every second phase
//
// The injection list, built once by Init: the scripted components of the root's object and its
// descendants (object first, then depth-first; components in attachment order), then every
// SingleMono of the active scene, then one new SignalBus that the root owns.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "template/di/GeneralInstaller.h"
#include "template/di/InjectedMono.h"

namespace Template::Scripts::DI {

class MonoDI final : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    // Empty when the active scene has no active root (reported once at error level).
    [[nodiscard]] static engine::Ref<MonoDI> Instance();

    void FixDependencies(InjectedMono& injectedMono);
    void OnFirstFrame() override;

    // For tests and tools
    [[nodiscard]] const std::vector<Offered>& InjectionList() const noexcept { return _toInject; }
    [[nodiscard]] bool WasStarted() const noexcept { return _wasStart; }
    [[nodiscard]] bool WasInitialised() const noexcept { return _initialised; }

private:
    void Init();

    static engine::Ref<MonoDI> _instance;
    std::vector<Offered> _toInject;
    GeneralInstaller _generalInstaller;
    std::vector<engine::Ref<InjectedMono>> _injectOnStart;
    bool _wasStart = false;
    bool _initialised = false;
    std::shared_ptr<Signal::SignalBus> _bus;  // the scene's bus, owned by the root
};

}  // namespace Template::Scripts::DI
