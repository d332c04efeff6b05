#pragma once
// What the autosave loop needs from the store it saves.

#include <cstdint>
#include <mutex>

#include "template/savable/DataSource.h"

namespace Template::Scripts::Savable {

class ISavableContainer {
public:
    virtual ~ISavableContainer() = default;
    // The change counter: grows after every change of the record.
    [[nodiscard]] virtual std::uint64_t SavedTimes() const = 0;
    // A copy of the record; its arrays are shared with the store.
    [[nodiscard]] virtual Savable::DataSource DataSource() const = 0;
    // Holds off every change of the record while the lock lives. Changes overwrite values inside
    // the shared arrays, so the record, its array contents and the counter read as of one moment
    // only under this lock.
    [[nodiscard]] virtual std::unique_lock<std::mutex> LockChanges() const = 0;
};

}  // namespace Template::Scripts::Savable
