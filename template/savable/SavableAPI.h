#pragma once
// The typed save store: values of seven types under 16-bit ids, kept in one record that is read
// from the save file on creation and written back by the autosave loop after changes.
//
//   SavableAPI(context, file)     read the file, start the autosave loop
//   Dispose                       stop the loop; pending changes are written first
//   SavedTimes / DataSource       the change counter and a copy of the record
//   Save* / Delete* / Get*        per type; a Get of an absent id stores its default
//   GetAllIdsOfString             the text ids in the order they were first added
//
// Every operation is called from the thread that made the store. A save or a read that would add
// a 65,536th entry of one type throws EntryLimitError and leaves the store as it was.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "template/savable/AutoSaveSchedule.h"
#include "template/savable/DataSource.h"
#include "template/savable/IFileInterface.h"
#include "template/savable/ISavableContainer.h"
#include "template/savable/SavableContext.h"
#include "template/savable/SavableThread.h"
#include "template/savable/Section.h"

namespace Template::Scripts::Savable {

class SavableAPI final : public ISavableContainer {
public:
    SavableAPI(SavableContext context, std::shared_ptr<IFileInterface> file, AutoSaveSchedule schedule = {});
    ~SavableAPI() override;
    SavableAPI(const SavableAPI&) = delete;
    SavableAPI& operator=(const SavableAPI&) = delete;

    // ISavableContainer
    [[nodiscard]] std::uint64_t SavedTimes() const override { return _savedTimes.load(); }
    [[nodiscard]] Savable::DataSource DataSource() const override;
    [[nodiscard]] std::unique_lock<std::mutex> LockChanges() const override;

    void Dispose();
    [[nodiscard]] SharedArray<std::uint16_t> GetAllIdsOfString() const noexcept { return _data.StringIds; }

    void SaveInt(std::uint16_t id, std::int32_t value);
    void SaveUInt(std::uint16_t id, std::uint32_t value);
    void SaveLong(std::uint16_t id, std::int64_t value);
    void SaveULong(std::uint16_t id, std::uint64_t value);
    void SaveFloat(std::uint16_t id, float value);
    void SaveDouble(std::uint16_t id, double value);
    void SaveString(std::uint16_t id, std::string value);

    void DeleteInt(std::uint16_t id);
    void DeleteUInt(std::uint16_t id);
    void DeleteLong(std::uint16_t id);
    void DeleteULong(std::uint16_t id);
    void DeleteFloat(std::uint16_t id);
    void DeleteDouble(std::uint16_t id);
    void DeleteString(std::uint16_t id);

    [[nodiscard]] std::int32_t GetInt(std::uint16_t id, std::int32_t defaultValue);
    [[nodiscard]] std::uint32_t GetUInt(std::uint16_t id, std::uint32_t defaultValue);
    [[nodiscard]] std::int64_t GetLong(std::uint16_t id, std::int64_t defaultValue);
    [[nodiscard]] std::uint64_t GetULong(std::uint16_t id, std::uint64_t defaultValue);
    [[nodiscard]] double GetFloat(std::uint16_t id, float defaultValue);  // the stored single, widened
    [[nodiscard]] double GetDouble(std::uint16_t id, double defaultValue);
    [[nodiscard]] std::string GetString(std::uint16_t id, std::string defaultValue);

private:
    template <class T>
    void Save(const Section<T>& section, std::uint16_t id, T value);
    template <class T>
    void Delete(const Section<T>& section, std::uint16_t id);
    template <class T>
    [[nodiscard]] T Get(const Section<T>& section, std::uint16_t id, T defaultValue);
    void InitValsIfNeed();

    mutable std::mutex _changes;  // held by every change and by the autosave loop's copy
    std::atomic<std::uint64_t> _savedTimes{0};
    Savable::DataSource _data;
    SavableThread _savable;  // last: it is stopped before the record it saves goes away
};

}  // namespace Template::Scripts::Savable
