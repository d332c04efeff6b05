/*
 * Describes the slots shared by injectable components and sends each new component to the
 * composition root.
 */
#include "template/di/InjectedMono.h"

#include "template/ads/AdsSystem.h"
#include "template/analytics/AnalyticsHandler.h"
#include "template/di/MonoDI.h"
#include "template/levels/SceneProgression.h"
#include "template/signal/SignalBus.h"
#include "template/time_services/TimeServiceMono.h"

namespace Template::Scripts::DI {

const engine::ClassDesc& InjectedMono::Desc() {
    // Built once, on first call. Classes that name InjectedMono as their base get these slots too,
    // since the installer also walks up the class tree.
    static const engine::ClassDesc desc = engine::ClassDesc::Of<InjectedMono, engine::Component>("InjectedMono")
                                              .Slot("_signalBus", &InjectedMono::_signalBus, In)
                                              .Slot("_adsSystem", &InjectedMono::_adsSystem, In)
                                              .Slot("_sceneProgression", &InjectedMono::_sceneProgression, In)
                                              .Slot("_time", &InjectedMono::_time, In)
                                              .Slot("_analyticsHandler", &InjectedMono::_analyticsHandler, In);
    return desc;
}

const engine::ClassDesc& SingleMono::Desc() {
    // Adds no slots; the separate type is what lets the root find these components across the
    // scene.
    static const engine::ClassDesc desc = engine::ClassDesc::Of<SingleMono, InjectedMono>("SingleMono");
    return desc;
}

void InjectedMono::OnCreation() {
    // Without a root the component is neither injected nor started through the two sync phases.
    if (auto root = MonoDI::Instance()) root->FixDependencies(*this);
}

}  // namespace Template::Scripts::DI
