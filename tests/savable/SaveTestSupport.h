#pragma once
// Helpers shared by the save store's tests: fixture bytes, scratch folders, waiting for the
// autosave thread, building records, and printing them in failure messages.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "template/savable/DataSource.h"
#include "template/savable/SavableAPIUtils.h"
#include "template/savable/Section.h"

namespace savetest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadBinary(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBinary(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path FixturePath(const std::string& name) {
    return std::filesystem::path(CROWD_SOURCE_DIR) / "tests/savable/fixtures" / name;
}

inline Bytes Fixture(const std::string& name) { return ReadBinary(FixturePath(name)); }

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "savetest-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        _path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const noexcept { return _path; }
    [[nodiscard]] std::string File(const std::string& name) const { return (_path / name).string(); }
    [[nodiscard]] std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_path)) names.push_back(entry.path().filename());
        return names;
    }

private:
    std::filesystem::path _path;
};

// Waits for something the autosave thread does; false when it did not happen in a long while.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds patience = std::chrono::seconds(20)) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Adds or overwrites an entry of a record, as the store does.
template <class T>
void Put(Template::Scripts::Savable::DataSource& record, const Template::Scripts::Savable::Section<T>& section,
         std::uint16_t id, T value) {
    Template::Scripts::Savable::SavableAPIUtils::Update(record.*section.Count, record.*section.Ids,
                                                        record.*section.Values, id, std::move(value));
}

// A record whose fourteen arrays all exist, as reading leaves them.
inline Template::Scripts::Savable::DataSource EmptyRecord() {
    Template::Scripts::Savable::DataSource record;
    Template::Scripts::Savable::ForEachSection([&](const auto& section) {
        using T = typename std::decay_t<decltype(section)>::Value;
        record.*section.Ids = Template::Scripts::Savable::SharedArray<std::uint16_t>(0);
        record.*section.Values = Template::Scripts::Savable::SharedArray<T>(0);
    });
    return record;
}

}  // namespace savetest

namespace Template::Scripts::Savable {

// Lets GoogleTest show a record in a failure message.
inline void PrintTo(const DataSource& record, std::ostream* out) {
    ForEachSection([&](const auto& section) {
        const std::uint16_t count = record.*section.Count;
        *out << section.Name << "[" << count << "]{";
        for (std::size_t i = 0; i < count && i < (record.*section.Ids).Size() && i < (record.*section.Values).Size();
             ++i) {
            if (i > 0) *out << ", ";
            if (i == 8) {
                *out << "...";
                break;
            }
            *out << (record.*section.Ids)[i] << "=" << (record.*section.Values)[i];
        }
        *out << "} ";
    });
}

}  // namespace Template::Scripts::Savable
