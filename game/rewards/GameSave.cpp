#include "game/rewards/GameSave.h"

#include "engine/core/Log.h"
#include "game/rewards/PrefsSaveFile.h"

const engine::ClassDesc& GameSave::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<GameSave, Template::Scripts::DI::SingleMono>("GameSave");
    return desc;
}

Template::Scripts::Savable::SavableAPI& GameSave::Store() {
    if (!_store) {
        Template::Scripts::Savable::AutoSaveSchedule schedule;
        schedule.RunsOn = Template::Scripts::Savable::AutoSaveSchedule::Runner::FrameLoop;
        // The absence stamp changes every frame: a write a second keeps it within a second of the
        // truth without rewriting the preferences ten times a second.
        schedule.Turn = std::chrono::milliseconds(1000);
        _store = std::make_unique<Template::Scripts::Savable::SavableAPI>(
            Template::Scripts::Savable::SavableContext{kFileName}, std::make_shared<PrefsSaveFile>(), schedule);
    }
    return *_store;
}

void GameSave::OnDestruction() {
    // Closing writes what the autosave has not written yet, into the preferences still open now.
    try {
        _store.reset();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("the game's save store could not write its last changes: ") + e.what());
    }
}
