/*
 * Fills a component registry with class descriptions, in one call meant to run before anything
 * looks these classes up there. The engine's own components go in first, then the framework's,
 * then the samples. Each class passes the description its static Desc returns, so a new framework
 * component needs a line here to be registered by this function. Settings methods are also bound
 * to text names, as UI operations on the same registry.
 */
#include "template/FrameworkComponents.h"

#include "engine/core/ClassDesc.h"
#include "engine/runtime/EngineComponents.h"
#include "engine/ui/InstallUi.h"
#include "template/ads/AdsSystem.h"
#include "template/analytics/AnalyticsHandler.h"
#include "template/di/MonoDI.h"
#include "template/first_scene/FirstScene.h"
#include "template/levels/SceneProgression.h"
#include "template/time_services/TimeServiceMono.h"
#include "engine/ui/UiOperations.h"
#include "template/input_helper/BasicCameraController.h"
#include "template/samples/di/GetPhysicsBody.h"
#include "template/samples/di/PlayerController.h"
#include "template/samples/pool/PoolController.h"
#include "template/samples/signals/InputSignalSystem.h"
#include "template/ui/progress/UiProgressView.h"
#include "template/utils/CaptureScreenShot.h"
#include "template/utils/ClearPreferencesSystem.h"
#include "template/utils/RestartSceneUtilSystem.h"
#include "template/utils/FPSDisplay.h"
#include "template/utils/settings/SettingsHandler.h"

namespace Template {

void RegisterFrameworkComponents(engine::ComponentRegistry& registry) {
    // The two engine calls add the built-in components and the UI ones, so a caller of this
    // function has no need to make them itself.
    engine::RegisterEngineComponents(registry);
    engine::RegisterUiComponents(registry);
    registry.Add(Scripts::DI::MonoDI::Desc());
    // A base class gets its own entry too: components such as BuildingMaterialSetter name
    // InjectedMono as their parent in their descriptions.
    registry.Add(Scripts::DI::InjectedMono::Desc());
    registry.Add(Scripts::DI::SingleMono::Desc());
    registry.Add(Scripts::Levels::SceneProgression::Desc());
    registry.Add(Scripts::FirstScene::FirstScene::Desc());
    registry.Add(Scripts::Ads::AdsSystem::Desc());
    registry.Add(Scripts::Analytics::AnalyticsHandler::Desc());
    registry.Add(Scripts::TimeServices::TimeServiceMono::Desc());

    using Scripts::Utils::SettingsHandler;
    registry.Add(SettingsHandler::Desc());
    // Ties a text name to a member function, so the operation can be found by that string. The
    // string is separate from the C++ name: renaming the method leaves it as it is, while changing
    // the string breaks whatever refers to the old one.
    engine::UiOperations::Add<SettingsHandler>(registry, "OpenView", &SettingsHandler::OpenView);
    engine::UiOperations::Add<SettingsHandler>(registry, "OnEnableHaptic", &SettingsHandler::OnEnableHaptic);
    engine::UiOperations::Add<SettingsHandler>(registry, "OnDisableHaptic", &SettingsHandler::OnDisableHaptic);
    engine::UiOperations::Add<SettingsHandler>(registry, "OnEnableSound", &SettingsHandler::OnEnableSound);
    engine::UiOperations::Add<SettingsHandler>(registry, "OnDisableSound", &SettingsHandler::OnDisableSound);
    engine::UiOperations::Add<SettingsHandler>(registry, "OpenPrivacyPolicy", &SettingsHandler::OpenPrivacyPolicy);
    registry.Add(Scripts::UI::Progress::UiProgressView::Desc());
    registry.Add(Scripts::UI::Progress::UiProgressViewBar::Desc());
    registry.Add(Scripts::InputHelper::BasicCameraController::Desc());
    registry.Add(Scripts::Utils::FPSDisplay::Desc());
    registry.Add(Scripts::Utils::ClearPreferencesSystem::Desc());
    registry.Add(Scripts::Utils::RestartSceneUtilSystem::Desc());
    registry.Add(Scripts::Utils::CaptureScreenShot::Desc());

    // The samples share the registry with the framework's classes and are added unconditionally,
    // whether or not a scene uses them.
    registry.Add(Samples::DI::InputSystem::Desc());
    registry.Add(Samples::DI::PlayerController::Desc());
    registry.Add(Samples::DI::PlayerSingle::Desc());
    registry.Add(Samples::DI::PlayerMoveController::Desc());
    registry.Add(Samples::DI::GetPhysicsBody::Desc());
    registry.Add(Samples::Signals::InputSignalSystem::Desc());
    registry.Add(Samples::Signals::PlayerSignalController::Desc());
    registry.Add(Samples::Pool::PoolObjectMono::Desc());
    registry.Add(Samples::Pool::PoolController::Desc());
}

}  // namespace Template
