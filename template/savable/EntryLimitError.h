#pragma once
// Raised when an entry would be added to a section that already holds the most entries its 16-bit
// count can state. Nothing has been changed when it is raised.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Template::Scripts::Savable {

class EntryLimitError : public std::length_error {
public:
    static constexpr std::uint16_t MaxEntries = 65535;

    EntryLimitError(std::string_view sectionTitle, std::uint16_t id)
        : std::length_error("cannot add id " + std::to_string(id) + " to the save store: its " +
                            std::string(sectionTitle) + " already hold " + std::to_string(MaxEntries) +
                            " entries, the most a save file can count; delete one first"),
          _id(id) {}

    [[nodiscard]] std::uint16_t Id() const noexcept { return _id; }

private:
    std::uint16_t _id;
};

}  // namespace Template::Scripts::Savable
