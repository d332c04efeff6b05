#pragma once
// A save store over an in-memory file, for the tests of the services built on it. Its autosave
// loop turns only when the test calls Turn(), and reopening reads what the previous store wrote.

#include <chrono>
#include <memory>

#include "template/savable/MemoryFileInterface.h"
#include "template/savable/SavableAPI.h"

namespace storetest {

class StoreFixture {
public:
    StoreFixture() { Reopen(); }

    [[nodiscard]] Template::Scripts::Savable::SavableAPI& Store() { return *_store; }
    // Closes the store (writing what is pending) and opens a new one on the same file.
    void Reopen() {
        _store.reset();
        _store = std::make_unique<Template::Scripts::Savable::SavableAPI>(
            Template::Scripts::Savable::SavableContext{"save.bin"}, _file,
            Template::Scripts::Savable::AutoSaveSchedule{Template::Scripts::Savable::AutoSaveSchedule::Runner::FrameLoop});
    }
    void Turn() {
        _now += std::chrono::seconds(1);
        Template::Scripts::Savable::SavableThread::PumpAll(_now);
    }
    [[nodiscard]] const Template::Scripts::Savable::MemoryFileInterface& File() const { return *_file; }

private:
    std::shared_ptr<Template::Scripts::Savable::MemoryFileInterface> _file =
        std::make_shared<Template::Scripts::Savable::MemoryFileInterface>();
    std::unique_ptr<Template::Scripts::Savable::SavableAPI> _store;
    std::chrono::steady_clock::time_point _now;
};

}  // namespace storetest
