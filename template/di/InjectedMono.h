#pragma once
// The base class of every component that receives its collaborators from the scene's composition
// root. Its creation step hands it to the root, which fills its dependency slots and starts it in
// two phases: OnSyncStart, then OnSyncAfterStart (for components present at scene load, all first
// phases run before any second phase, on the root's first frame).
//
// Slots every injectable component has, in this order, all `In`:
//   _signalBus, _adsSystem, _sceneProgression, _time, _analyticsHandler

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"
#include "template/di/Markers.h"

namespace Template::Scripts::Signal {
class SignalBus;
}
namespace Template::Scripts::Ads {
class AdsSystem;
}
namespace Template::Scripts::Levels {
class SceneProgression;
}
namespace Template::Scripts::TimeServices {
class TimeServiceMono;
}
namespace Template::Scripts::Analytics {
class AnalyticsHandler;
}

namespace Template::Scripts::DI {

class InjectedMono : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    // Hands the component to the composition root. Derived classes keep this step as it is.
    void OnCreation() final;

    virtual void OnSyncStart() {}
    virtual void OnSyncAfterStart() {}

protected:
    engine::Ref<Signal::SignalBus> _signalBus;
    engine::Ref<Ads::AdsSystem> _adsSystem;
    engine::Ref<Levels::SceneProgression> _sceneProgression;
    engine::Ref<TimeServices::TimeServiceMono> _time;
    engine::Ref<Analytics::AnalyticsHandler> _analyticsHandler;
};

// A single-instance component: injected like every InjectedMono, and offered for injection when it
// lies in the active scene outside the composition root's hierarchy.
class SingleMono : public InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};

}  // namespace Template::Scripts::DI
