#pragma once
// Holds the level's five configuration records (asset files under content/configs/, referenced by
// path) and is offered for injection by the composition root. Readers take their record on their
// first frame and keep the record itself. A scene file must name all five: the loader refuses an
// empty reference, and each record's own rules (a zero divisor, a goal below 1).
//
//   CameraConfig() / LevelConfig() / MainCharacterConfig() / PoliceManConfig() / NeutralsConfig()
//       the referenced record; an unset one (a scene built by code) fails the reader's step with a
//       message naming it

#include <memory>

#include "engine/core/AssetRef.h"
#include "engine/core/ClassDesc.h"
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

    // Authored
    engine::AssetRef<::CameraConfig> _cameraConfig;
    engine::AssetRef<::LevelConfig> _levelConfig;
    engine::AssetRef<::MainCharacterConfig> _characterConfig;
    engine::AssetRef<::PoliceManConfig> _policeManConfig;
    engine::AssetRef<::NeutralsConfig> _neutralsConfig;

private:
    template <class T>
    [[nodiscard]] std::shared_ptr<const T> Checked(const engine::AssetRef<T>& record) const;
};
