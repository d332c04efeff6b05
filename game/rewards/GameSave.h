#pragma once
// The game's save store (the framework's typed store, its file kept in the preferences by
// PrefsSaveFile): the daily reward's reference moment and the absence stamp live there. One per
// scene, opened on first use and closed, with its last changes written, when the scene ends; its
// autosave turns on the frame loop, beside the preferences it writes to.
//
//   Store()   the store, opened on first use

#include <cstdint>
#include <memory>

#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"
#include "template/savable/SavableAPI.h"

class GameSave : public Template::Scripts::DI::SingleMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr std::uint16_t kDailyId = 1;    // the daily reward's reference moment (64-bit signed)
    static constexpr std::uint16_t kAbsenceId = 2;  // the absence stamp (64-bit signed)
    static constexpr const char* kFileName = "game.save";

    [[nodiscard]] Template::Scripts::Savable::SavableAPI& Store();
    void OnDestruction() override;

private:
    std::unique_ptr<Template::Scripts::Savable::SavableAPI> _store;
};
