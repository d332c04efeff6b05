/*
 * Turns a save record into compact JSON and back, and puts into words what is wrong with a damaged
 * one. The JSON is an object with one member for each section, holding an array of [id, value]
 * pairs. ForEachSection drives it all: it hands over each section's name and its pointers to the
 * count, ids and values in the record, so one generic lambda serves sections of different value
 * types. ToJson writes what Count covers; FromJson checks depth, syntax, names, types, ranges and
 * repeated ids, and throws SaveJsonError at the first problem, so a caller does not get a
 * half-filled record.
 */
#include "SaveJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/JsonDepth.h"
#include "template/savable/Section.h"

namespace savetool {
namespace {

using namespace Template::Scripts::Savable;
using nlohmann::json;

// JSON has no form for NaN or the infinities, so they are written as strings, the same three that
// ToFloating reads back.
template <class T>
void AppendNumber(std::string& out, T value) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value)) {
            out += "\"NaN\"";
            return;
        }
        if (std::isinf(value)) {
            out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
            return;
        }
        if (value == 0 && std::signbit(value)) {
            out += "-0.0";  // "-0" would read back as the integer 0
            return;
        }
    }
    // Room to spare: the shortest form of a double takes at most 24 characters, as in
    // -2.2250738585072014e-308.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;  // shortest round-trip form
    out.append(buffer, end);
}

// Lets the JSON library do the quoting and escaping. Bytes that are not valid UTF-8 come out as
// the replacement character; with the default handler dump would throw.
void AppendValue(std::string& out, const std::string& text) {
    out += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// For a std::string the plain overload above wins, as a non-template is preferred on an equal
// match; the rest comes here.
template <class T>
void AppendValue(std::string& out, T value) {
    AppendNumber(out, value);
}

// Names an entry for an error message, counting from 0: the third entry of a section gets [2].
[[nodiscard]] std::string Place(std::string_view section, std::size_t entry) {
    return "\"" + std::string(section) + "\"[" + std::to_string(entry) + "]";
}

// Accepts only JSON integers within the range of T: for a 16-bit unsigned id 65535 passes, while
// 65536, -1, 1.0 and "1" are refused. The message is built in a lambda, so its cost is paid only
// on failure.
template <class T>
[[nodiscard]] T ToInteger(const json& j, const std::string& where, std::string_view what) {
    const auto fail = [&] {
        return SaveJsonError(where + ": " + std::string(what) + " must be an integer from " +
                             std::to_string(std::numeric_limits<T>::min()) + " to " +
                             std::to_string(std::numeric_limits<T>::max()) + ", not " + j.dump());
    };
    // Must come before the signed branch: is_number_integer is true for unsigned values too, and
    // one above the signed 64-bit maximum would change its value when read as int64.
    if (j.is_number_unsigned()) {
        const auto value = j.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) throw fail();
        return static_cast<T>(value);
    }
    if (j.is_number_integer()) {
        const auto value = j.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            // The sign is tested before the cast: for a 64-bit T, -1 would turn into the maximum
            // itself and pass the comparison.
            if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<T>::max()) throw fail();
        } else {
            if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) throw fail();
        }
        return static_cast<T>(value);
    }
    throw fail();
}

// Reads what AppendNumber writes. A string other than the three names falls through to the "must
// be a number" error, and a JSON integer is accepted as a number.
template <class T>
[[nodiscard]] T ToFloating(const json& j, const std::string& where) {
    if (j.is_string()) {
        const auto& name = j.get_ref<const std::string&>();
        if (name == "NaN") return std::numeric_limits<T>::quiet_NaN();
        if (name == "Infinity") return std::numeric_limits<T>::infinity();
        if (name == "-Infinity") return -std::numeric_limits<T>::infinity();
    }
    if (!j.is_number())
        throw SaveJsonError(where + ": the value must be a number, \"NaN\", \"Infinity\" or \"-Infinity\", not " +
                            j.dump());
    const double value = j.get<double>();
    // Checked after narrowing as well: 1e39 is finite as a double but not as a float, so it is
    // refused in a single precision section and not stored as infinity.
    const T converted = static_cast<T>(value);
    if (!std::isfinite(value) || !std::isfinite(converted))
        throw SaveJsonError(where + ": " + j.dump() + " is too large for " +
                            (std::is_same_v<T, float> ? "single" : "double") + " precision");
    return converted;
}

// Picks the reader by the section's value type, so there is no conversion between kinds: a number
// in a text section is an error.
template <class T>
[[nodiscard]] T ToValue(const json& j, const std::string& where) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) throw SaveJsonError(where + ": the value must be a text, not " + j.dump());
        return j.get<std::string>();
    } else if constexpr (std::is_floating_point_v<T>) {
        return ToFloating<T>(j, where);
    } else {
        return ToInteger<T>(j, where, "the value");
    }
}

[[nodiscard]] std::string SectionNames() {
    std::string names;
    ForEachSection([&](const auto& section) {
        if (!names.empty()) names += ", ";
        names += section.Name;
    });
    return names;
}

}  // namespace

// A section without entries is still written, as an empty array. Count decides how many entries
// are written, so both arrays must hold at least that many.
std::string ToJson(const DataSource& record) {
    std::string out = "{";
    ForEachSection([&](const auto& section) {
        // Only the opening brace is there before the first section, so a length above 1 means that
        // a comma is due.
        if (out.size() > 1) out += ',';
        out += '"';
        out += section.Name;
        out += "\":[";
        const auto& ids = record.*section.Ids;
        const auto& values = record.*section.Values;
        for (std::size_t i = 0; i < record.*section.Count; ++i) {
            if (i > 0) out += ',';
            out += '[';
            AppendNumber(out, ids[i]);
            out += ',';
            AppendValue(out, values[i]);
            out += ']';
        }
        out += ']';
    });
    out += '}';
    return out;
}

DataSource FromJson(std::string_view text) {
    json document;
    // Done on the raw text before parsing, so no document is built from input that is nested too
    // deep.
    if (const auto deep = engine::FindTooDeepJson(text)) throw SaveJsonError("the input is " + deep->Describe());
    try {
        document = json::parse(text);
    } catch (const json::parse_error& error) {
        throw SaveJsonError(std::string("the input is not valid JSON: ") + error.what());
    }
    if (!document.is_object())
        throw SaveJsonError("the JSON must be an object whose members are the sections " + SectionNames());
    // The reading loop below looks up known names only, so without this pass a misspelt section
    // would be dropped without a word.
    for (const auto& item : document.items()) {
        const std::string& key = item.key();
        bool known = false;
        ForEachSection([&](const auto& section) { known = known || key == section.Name; });
        if (!known) throw SaveJsonError("unknown section \"" + key + "\"; the sections are " + SectionNames());
    }
    DataSource record;
    ForEachSection([&](const auto& section) {
        using T = typename std::decay_t<decltype(section)>::Value;
        // A section that is left out reads as empty. The empty array has a name of its own so that
        // entries can refer to either one without copying the document's.
        const json empty = json::array();
        const json& entries = document.contains(section.Name) ? document.at(std::string(section.Name)) : empty;
        if (!entries.is_array())
            throw SaveJsonError("\"" + std::string(section.Name) + "\" must be an array of [id, value] pairs");
        // Checked before the cast to 16 bits, where 65536 entries would become 0.
        if (entries.size() > std::numeric_limits<std::uint16_t>::max())
            throw SaveJsonError("\"" + std::string(section.Name) + "\" has " + std::to_string(entries.size()) +
                                " entries; a save file holds at most 65535 of one type");
        const auto count = static_cast<std::uint16_t>(entries.size());
        SharedArray<std::uint16_t> ids(count);
        SharedArray<T> values(count);
        for (std::size_t i = 0; i < count; ++i) {
            const json& entry = entries[i];
            const std::string where = Place(section.Name, i);
            if (!entry.is_array() || entry.size() != 2)
                throw SaveJsonError(where + ": an entry must be a pair [id, value], not " + entry.dump());
            ids[i] = ToInteger<std::uint16_t>(entry[0], where, "the id");
            values[i] = ToValue<T>(entry[1], where);
        }
        // Finds repeats in a second pass, once all entries of the section are converted, so a
        // malformed entry is reported ahead of a repeated id. For ids 5, 7, 5 the third emplace
        // fails and yields the first one's index: entry [2] is reported as already standing at
        // [0].
        std::map<std::uint16_t, std::size_t> firstAt;
        for (std::size_t i = 0; i < count; ++i)
            if (const auto [at, fresh] = firstAt.emplace(ids[i], i); !fresh)
                throw SaveJsonError(Place(section.Name, i) + ": id " + std::to_string(ids[i]) + " is already in \"" +
                                    std::string(section.Name) + "\" at [" + std::to_string(at->second) +
                                    "]; an id stands once in a section");
        // The count and both arrays are set together, after the checks, so they agree in length.
        record.*section.Count = count;
        record.*section.Ids = ids;
        record.*section.Values = values;
    });
    return record;
}

// Returns a sentence about the first repeated id, in section and entry order, or nothing when the
// ids within each section differ. The same id in two different sections is no repeat, as the map
// starts afresh for each.
std::optional<std::string> DescribeRepeatedId(const DataSource& record) {
    std::optional<std::string> found;
    ForEachSection([&](const auto& section) {
        // A return leaves only the lambda, not the walk over the sections, so later sections are
        // passed over here and the first finding stays.
        if (found) return;
        const auto& ids = record.*section.Ids;
        std::map<std::uint16_t, std::size_t> firstAt;
        for (std::size_t i = 0; i < record.*section.Count; ++i) {
            const auto [at, fresh] = firstAt.emplace(ids[i], i);
            if (fresh) continue;
            found = "id " + std::to_string(ids[i]) + " stands twice in section \"" + std::string(section.Name) + "\" (" +
                    std::string(section.Title) + "), at entries " + std::to_string(at->second) + " and " +
                    std::to_string(i) + "; a store reading it answers one value and deletes the other";
            return;
        }
    });
    return found;
}

// Words the place where a file ended too early. The title and the count come from the section with
// the name in cut, so record must be the one read from that same file, with the count of that
// section already in it.
std::string DescribeCut(const CutShort& cut, const DataSource& record, std::size_t fileSize) {
    std::string title;
    std::uint16_t count = 0;
    ForEachSection([&](const auto& section) {
        if (section.Name != cut.Section) return;
        title = section.Title;
        count = record.*section.Count;
    });
    std::string sentence = "cut short in section \"" + std::string(cut.Section) + "\" (" + title + "): ";
    const std::string entry = "entry " + std::to_string(cut.Entry) + " of " + std::to_string(count);
    switch (cut.Part) {
        case SavePart::Count: sentence += "its count is missing"; break;
        case SavePart::Value:
            // For a text, an offset inside the file means that its bytes begin but do not all fit:
            // offset 90 of 100 "runs past the end", while offset 100 means that the value is
            // missing altogether.
            sentence += cut.Offset < fileSize && cut.Section == StringSection.Name
                            ? "the text of " + entry + " runs past the end of the file"
                            : "the value of " + entry + " is missing";
            break;
        case SavePart::Id: sentence += "the id of " + entry + " is missing"; break;
    }
    return sentence + ", at byte offset " + std::to_string(cut.Offset) + " of a file of " + std::to_string(fileSize) +
           " bytes";
}

}  // namespace savetool
