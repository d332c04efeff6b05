#include "template/FrameworkComponents.h"

#include "engine/scene_io/ClassDesc.h"
#include "engine/runtime/EngineComponents.h"
#include "template/ads/AdsSystem.h"
#include "template/analytics/AnalyticsHandler.h"
#include "template/di/MonoDI.h"
#include "template/first_scene/FirstScene.h"
#include "template/levels/SceneProgression.h"
#include "template/time_services/TimeServiceMono.h"

namespace Template {

void RegisterFrameworkComponents(engine::ComponentRegistry& registry) {
    engine::RegisterEngineComponents(registry);
    registry.Add(Scripts::DI::MonoDI::Desc());
    registry.Add(Scripts::DI::InjectedMono::Desc());
    registry.Add(Scripts::DI::SingleMono::Desc());
    registry.Add(Scripts::Levels::SceneProgression::Desc());
    registry.Add(Scripts::FirstScene::FirstScene::Desc());
    registry.Add(Scripts::Ads::AdsSystem::Desc());
    registry.Add(Scripts::Analytics::AnalyticsHandler::Desc());
    registry.Add(Scripts::TimeServices::TimeServiceMono::Desc());
}

}  // namespace Template
