#pragma once
// Holds the level's five configuration records and is offered for injection by the composition root.
// Readers take their record on their first frame and keep the record itself, so a field changed while
// the level runs reaches them at its next use.
//
//   CameraConfig() / LevelConfig() / MainCharacterConfig() / PoliceManConfig() / NeutralsConfig()
//       the referenced record; an unauthored one fails the reader's step with a message naming it

#include <memory>

#include "engine/scene_io/ClassDesc.h"
#include "game/config/CameraConfig.h"
#include "game/config/LevelConfig.h"
#include "game/config/MainCharacterConfig.h"
#include "game/config/NeutralsConfig.h"
#include "game/config/PoliceManConfig.h"
#include "template/di/InjectedMono.h"

class ConfigsHandler : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    [[nodiscard]] std::shared_ptr<const ::CameraConfig> CameraConfig() const;
    [[nodiscard]] std::shared_ptr<const ::LevelConfig> LevelConfig() const;
    [[nodiscard]] std::shared_ptr<const ::MainCharacterConfig> MainCharacterConfig() const;
    [[nodiscard]] std::shared_ptr<const ::PoliceManConfig> PoliceManConfig() const;
    [[nodiscard]] std::shared_ptr<const ::NeutralsConfig> NeutralsConfig() const;

    // Authored (scene files, or code that builds a scene)
    std::shared_ptr<::CameraConfig> _cameraConfig;
    std::shared_ptr<::LevelConfig> _levelConfig;
    std::shared_ptr<::MainCharacterConfig> _characterConfig;
    std::shared_ptr<::PoliceManConfig> _policeManConfig;
    std::shared_ptr<::NeutralsConfig> _neutralsConfig;

private:
    template <class T>
    [[nodiscard]] std::shared_ptr<const T> Checked(const std::shared_ptr<T>& record) const;
};
