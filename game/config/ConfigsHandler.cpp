/*
 * Registers the five record references with the class description and hands each record out
 * through one shared test for an unset reference. The same omission is caught at two moments: by
 * the rule attached to the description, and by Checked when a getter is called. The getters change
 * nothing, so their order does not matter.
 */
#include "game/config/ConfigsHandler.h"

#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"

const engine::ClassDesc& ConfigsHandler::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<ConfigsHandler, Template::Scripts::DI::InjectedMono>("ConfigsHandler")
            .Field("_cameraConfig", &ConfigsHandler::_cameraConfig)
            .Field("_levelConfig", &ConfigsHandler::_levelConfig)
            .Field("_characterConfig", &ConfigsHandler::_characterConfig)
            .Field("_policeManConfig", &ConfigsHandler::_policeManConfig)
            .Field("_neutralsConfig", &ConfigsHandler::_neutralsConfig)
            .Check([](const ConfigsHandler& c, engine::RuleCheck& check) {
                // The names passed with this text match the ones registered above, so a report
                // points at the field to fill in.
                constexpr const char* what = "must name a configuration file";
                check.Require(static_cast<bool>(c._cameraConfig), "_cameraConfig", what);
                check.Require(static_cast<bool>(c._levelConfig), "_levelConfig", what);
                check.Require(static_cast<bool>(c._characterConfig), "_characterConfig", what);
                check.Require(static_cast<bool>(c._policeManConfig), "_policeManConfig", what);
                check.Require(static_cast<bool>(c._neutralsConfig), "_neutralsConfig", what);
            });
    return desc;
}

// T follows from the member passed in, and its static Desc() supplies the name in the message. On
// an object called "Configs", an unset _levelConfig throws: ConfigsHandler on "Configs" has no
// LevelConfig record.
template <class T>
std::shared_ptr<const T> ConfigsHandler::Checked(const engine::AssetRef<T>& record) const {
    // A reader would otherwise go on with no numbers at all; the failed step names what is missing.
    if (!record)
        throw std::runtime_error("ConfigsHandler on \"" + Owner().Name() + "\" has no " + T::Desc().Name() + " record");
    return record.Shared();
}

std::shared_ptr<const ::CameraConfig> ConfigsHandler::CameraConfig() const { return Checked(_cameraConfig); }
std::shared_ptr<const ::LevelConfig> ConfigsHandler::LevelConfig() const { return Checked(_levelConfig); }
// The error names the record type, MainCharacterConfig, while the field to fill in is
// _characterConfig.
std::shared_ptr<const ::MainCharacterConfig> ConfigsHandler::MainCharacterConfig() const {
    return Checked(_characterConfig);
}
std::shared_ptr<const ::PoliceManConfig> ConfigsHandler::PoliceManConfig() const { return Checked(_policeManConfig); }
std::shared_ptr<const ::NeutralsConfig> ConfigsHandler::NeutralsConfig() const { return Checked(_neutralsConfig); }
