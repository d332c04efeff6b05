/*
 * Writes each gameplay event to the run trace, then hands it to the provider made in OnCreation or
 * set in its place.
 */
#include "template/analytics/AnalyticsHandler.h"

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "template/analytics/ExternalAnalyticsProvider.h"

namespace Template::Scripts::Analytics {

const engine::ClassDesc& AnalyticsHandler::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<AnalyticsHandler, engine::Component>("AnalyticsHandler");
    return desc;
}

void AnalyticsHandler::OnCreation() { _provider = std::make_unique<ExternalAnalyticsProvider>(); }

void AnalyticsHandler::LevelStart(int index) {
    // Emitted before the provider is tested, so the event is traced even when there is no
    // provider, as before OnCreation or after SetProvider with null.
    engine::Trace::Emit("analytics", {{"call", "LevelStart"}, {"index", index}});
    if (_provider) _provider->LevelStart(index);
}

void AnalyticsHandler::LevelFinish(int index) {
    engine::Trace::Emit("analytics", {{"call", "LevelFinish"}, {"index", index}});
    if (_provider) _provider->LevelFinish(index);
}

void AnalyticsHandler::CustomEvent(const std::string& id) {
    engine::Trace::Emit("analytics", {{"call", "CustomEvent"}, {"id", id}});
    if (_provider) _provider->CustomEvent(id);
}

}  // namespace Template::Scripts::Analytics
