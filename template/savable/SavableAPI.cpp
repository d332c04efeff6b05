/*
 * Keeps all values in one in-memory record and leaves the file to a SavableThread, which calls
 * back through LockChanges, SavedTimes and DataSource when it writes. Each typed method hands a
 * section descriptor to the Save, Delete or Get template, which uses it to pick that section's
 * count, ids and values out of the record. Saves, deletes and added defaults happen under
 * _changes; saves and deletes also raise _savedTimes, which is what makes the loop write.
 */
#include "template/savable/SavableAPI.h"

#include "template/savable/SavableAPIUtils.h"

namespace Template::Scripts::Savable {

SavableAPI::SavableAPI(SavableContext context, std::shared_ptr<IFileInterface> file, AutoSaveSchedule schedule)
    : _savable(std::move(context), std::move(file), *this, schedule) {
    // Reading takes no lock, so it must finish before StartAutoSave gives the record a second
    // user. The loop then writes nothing until a save or delete, because its last written count
    // and _savedTimes both start at 0.
    _savable.ReadFile(_data);
    _savable.StartAutoSave();
    InitValsIfNeed();
}

// Stops the loop while the whole object still exists, since the final write calls back into it.
// The Dispose in _savable's own destructor then returns at once.
SavableAPI::~SavableAPI() { Dispose(); }

// Takes no lock itself: the autosave write calls it while holding LockChanges, and locking
// _changes again on that thread would deadlock.
Savable::DataSource SavableAPI::DataSource() const { return _data; }

std::unique_lock<std::mutex> SavableAPI::LockChanges() const { return std::unique_lock(_changes); }

void SavableAPI::Dispose() { _savable.Dispose(); }

void SavableAPI::InitValsIfNeed() {
    std::lock_guard lock(_changes);
    ForEachSection([this](const auto& section) {
        auto& ids = _data.*section.Ids;
        if (ids.IsAbsent()) ids = SharedArray<std::uint16_t>(0);
    });
}

template <class T>
void SavableAPI::Save(const Section<T>& section, std::uint16_t id, T value) {
    std::lock_guard lock(_changes);
    SavableAPIUtils::Update(_data.*section.Count, _data.*section.Ids, _data.*section.Values, id, std::move(value));
    // Not reached when Update throws, so a refused entry causes no write.
    _savedTimes.fetch_add(1);
}

template <class T>
void SavableAPI::Delete(const Section<T>& section, std::uint16_t id) {
    std::lock_guard lock(_changes);
    SavableAPIUtils::Delete(_data.*section.Ids, _data.*section.Values, _data.*section.Count, id);
    _savedTimes.fetch_add(1);
}

template <class T>
T SavableAPI::Get(const Section<T>& section, std::uint16_t id, T defaultValue) {
    // Only this thread changes the record, so finding an existing entry needs no lock.
    const auto& ids = _data.*section.Ids;
    const auto& values = _data.*section.Values;
    if (const auto index = SavableAPIUtils::IndexOf(ids, ids.Size(), id); index && *index < values.Size())
        return values[*index];
    // Adding the default changes the record, so it must not overlap the loop's copy. With no id 7,
    // GetInt(7, 100) stores and returns 100, and a later GetInt(7, 5) also returns 100.
    // _savedTimes stays as it was, so the default reaches the file with the next counted save or
    // delete.
    std::lock_guard lock(_changes);
    return SavableAPIUtils::GetValue(_data.*section.Count, _data.*section.Ids, _data.*section.Values, id,
                                     std::move(defaultValue));
}

void SavableAPI::SaveInt(std::uint16_t id, std::int32_t value) { Save(IntSection, id, value); }
void SavableAPI::SaveUInt(std::uint16_t id, std::uint32_t value) { Save(UIntSection, id, value); }
void SavableAPI::SaveLong(std::uint16_t id, std::int64_t value) { Save(LongSection, id, value); }
void SavableAPI::SaveULong(std::uint16_t id, std::uint64_t value) { Save(ULongSection, id, value); }
void SavableAPI::SaveFloat(std::uint16_t id, float value) { Save(FloatSection, id, value); }
void SavableAPI::SaveDouble(std::uint16_t id, double value) { Save(DoubleSection, id, value); }
void SavableAPI::SaveString(std::uint16_t id, std::string value) { Save(StringSection, id, std::move(value)); }

void SavableAPI::DeleteInt(std::uint16_t id) { Delete(IntSection, id); }
void SavableAPI::DeleteUInt(std::uint16_t id) { Delete(UIntSection, id); }
void SavableAPI::DeleteLong(std::uint16_t id) { Delete(LongSection, id); }
void SavableAPI::DeleteULong(std::uint16_t id) { Delete(ULongSection, id); }
void SavableAPI::DeleteFloat(std::uint16_t id) { Delete(FloatSection, id); }
void SavableAPI::DeleteDouble(std::uint16_t id) { Delete(DoubleSection, id); }
void SavableAPI::DeleteString(std::uint16_t id) { Delete(StringSection, id); }

std::int32_t SavableAPI::GetInt(std::uint16_t id, std::int32_t defaultValue) { return Get(IntSection, id, defaultValue); }
std::uint32_t SavableAPI::GetUInt(std::uint16_t id, std::uint32_t defaultValue) {
    return Get(UIntSection, id, defaultValue);
}
std::int64_t SavableAPI::GetLong(std::uint16_t id, std::int64_t defaultValue) {
    return Get(LongSection, id, defaultValue);
}
std::uint64_t SavableAPI::GetULong(std::uint16_t id, std::uint64_t defaultValue) {
    return Get(ULongSection, id, defaultValue);
}
double SavableAPI::GetFloat(std::uint16_t id, float defaultValue) {
    return static_cast<double>(Get(FloatSection, id, defaultValue));
}
double SavableAPI::GetDouble(std::uint16_t id, double defaultValue) { return Get(DoubleSection, id, defaultValue); }
std::string SavableAPI::GetString(std::uint16_t id, std::string defaultValue) {
    return Get(StringSection, id, std::move(defaultValue));
}

}  // namespace Template::Scripts::Savable
