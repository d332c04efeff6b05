/*
 * Compares two records section by section through ForEachSection, first the counts, then the array
 * sizes, then the entries in order, so the same entries in another order count as different.
 */
#include "template/savable/SameRecord.h"

#include <cstring>
#include <type_traits>

#include "template/savable/Section.h"

namespace Template::Scripts::Savable {
namespace {

template <class T>
[[nodiscard]] bool SameValue(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>)
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    else
        return a == b;
}

}  // namespace

bool SameRecord(const DataSource& a, const DataSource& b) {
    bool same = true;
    ForEachSection([&](const auto& section) {
        const std::uint16_t count = a.*section.Count;
        if (!same || count != b.*section.Count) {
            // Returning ends only this section's call; the flag makes the later ones return at
            // once.
            same = false;
            return;
        }
        const auto &idsA = a.*section.Ids, &idsB = b.*section.Ids;
        const auto &valuesA = a.*section.Values, &valuesB = b.*section.Values;
        // Guards the indexing below: a count of 3 with only 2 ids gives false.
        if (idsA.Size() < count || idsB.Size() < count || valuesA.Size() < count || valuesB.Size() < count) {
            same = false;
            return;
        }
        for (std::size_t i = 0; i < count && same; ++i)
            same = idsA[i] == idsB[i] && SameValue(valuesA[i], valuesB[i]);
    });
    return same;
}

}  // namespace Template::Scripts::Savable
