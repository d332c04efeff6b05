#pragma once
// Generic operations on one section's triple (count, ids, values) of the save record.
//
//   Create     a new array of exactly `count` values read in turn (defaults where the data ran out)
//   Update     overwrite the value of `id` in place, or append a new entry in new arrays
//   Delete     remove the entry of `id` into new arrays; nothing when there is none
//   GetValue   the value of `id`, appending `defaultValue` as its entry when there is none
//   IndexOf    where `id` first stands among the first `limit` ids
//
// Update and GetValue refuse to add a 65,536th entry with EntryLimitError and change nothing then.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

#include "template/savable/EntryLimitError.h"
#include "template/savable/IByteReader.h"
#include "template/savable/Section.h"
#include "template/savable/SharedArray.h"

namespace Template::Scripts::Savable {

class SavableAPIUtils {
public:
    using Ids = SharedArray<std::uint16_t>;

    template <class T>
    [[nodiscard]] static SharedArray<T> Create(std::uint16_t count, IByteReader<T>& reader) {
        SharedArray<T> array(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (!reader.IsAbleToRead()) {
                // A value that cannot be read leaves the position where it was, so this one and
                // every later one are the default, which the new array already holds. The one
                // Read lets the reader note where the data fell short.
                (void)reader.Read();
                break;
            }
            array[i] = reader.Read();
        }
        return array;
    }

    template <class T>
    static void Update(std::uint16_t& count, Ids& ids, SharedArray<T>& array, std::uint16_t id, T value) {
        RequireHolds(count, ids, array);
        if (const auto index = IndexOf(ids, count, id)) {
            array[*index] = std::move(value);
            return;
        }
        if (count == EntryLimitError::MaxEntries) throw EntryLimitError(SectionTitle<T>(), id);
        const std::size_t oldCount = count;
        Ids newIds(oldCount + 1);
        SharedArray<T> newArray(oldCount + 1);
        for (std::size_t i = 0; i < oldCount; ++i) {
            newIds[i] = ids[i];
            newArray[i] = array[i];
        }
        newIds[oldCount] = id;
        newArray[oldCount] = std::move(value);
        count = static_cast<std::uint16_t>(oldCount + 1);
        ids = std::move(newIds);
        array = std::move(newArray);
    }

    template <class T>
    static void Delete(Ids& ids, SharedArray<T>& array, std::uint16_t& countArray, std::uint16_t id) {
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < ids.Size(); ++i)
            if (ids[i] == id) last = i;
        if (!last) return;
        if (array.Size() < ids.Size()) throw std::logic_error("save record: a section has fewer values than ids");
        const std::size_t newSize = ids.Size() - 1;
        Ids newIds(newSize);
        SharedArray<T> newArray(newSize);
        for (std::size_t from = 0, to = 0; from < ids.Size(); ++from) {
            if (from == *last) continue;
            newIds[to] = ids[from];
            newArray[to] = array[from];
            ++to;
        }
        countArray = static_cast<std::uint16_t>(newSize);
        ids = std::move(newIds);
        array = std::move(newArray);
    }

    template <class T>
    [[nodiscard]] static T GetValue(std::uint16_t& count, Ids& ids, SharedArray<T>& array, std::uint16_t id,
                                    T defaultValue) {
        if (const auto index = IndexOf(ids, ids.Size(), id); index && *index < array.Size()) return array[*index];
        T stored = defaultValue;
        Update(count, ids, array, id, std::move(stored));
        return defaultValue;
    }

    [[nodiscard]] static std::optional<std::size_t> IndexOf(const Ids& ids, std::size_t limit,
                                                            std::uint16_t id) noexcept {
        const std::size_t end = limit < ids.Size() ? limit : ids.Size();
        for (std::size_t i = 0; i < end; ++i)
            if (ids[i] == id) return i;
        return std::nullopt;
    }

private:
    // A record whose count claims more entries than its arrays hold was not made by these
    // operations; working on it would reach past the arrays.
    template <class T>
    static void RequireHolds(std::uint16_t count, const Ids& ids, const SharedArray<T>& array) {
        if (ids.Size() < count || array.Size() < count)
            throw std::logic_error("save record: a section's count exceeds its arrays");
    }
};

}  // namespace Template::Scripts::Savable
