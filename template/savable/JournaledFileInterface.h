#pragma once
// The device's file system, with a write-ahead journal beside the save file: a write appends one
// checksummed record of what changed to `<file>.journal` and flushes it once, where
// LocalReadFileInterface writes, flushes and renames a whole new file and flushes the folder. The
// save file keeps its layout; it is replaced (atomically, as LocalReadFileInterface does) only at a
// checkpoint:
//   - the first write after the store opens (what a crash left in the journal goes in with it),
//   - when the journal has no room left for the next record or its oldest record is older than
//     `JournalLimits::MostAge`,
//   - when the store closes (Checkpoint).
// A read is the save file with the journal's whole records applied; a record cut short by a crash
// or damaged ends the replay there (the damage is logged), and a journal left from before the save
// file was last replaced applies nothing. A save file without a journal reads as it always did.
//
// The journal's room is written once (zeros), and records then overwrite it in place, so that a
// record's flush carries no change of the file's size. A write that fails leaves the journal to be
// started again: the next write is a checkpoint.
//
// Safe to call from the autosave thread while the store's thread waits for it, as the store does.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "template/savable/IFileInterface.h"

namespace engine {
class InPlaceFile;
}

namespace Template::Scripts::Savable {

struct JournalLimits {
    std::uint64_t LeastRoom = 256 * 1024;  // the journal's room is at least this, and 4× the file
    std::chrono::seconds MostAge{60};      // a journal this old is folded in at the next write
};

class JournaledFileInterface final : public IFileInterface {
public:
    explicit JournaledFileInterface(JournalLimits limits = {});
    ~JournaledFileInterface() override;

    void WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] std::vector<std::uint8_t> ReadBytes(const std::string& filePath) override;
    void RemoveLeftovers(const std::string& filePath) override;
    void Checkpoint(const std::string& filePath) override;

    [[nodiscard]] static std::string JournalPathOf(const std::string& filePath) { return filePath + ".journal"; }
    // The save file `filePath` as a store would read it, journal applied (tools and tests).
    [[nodiscard]] static std::vector<std::uint8_t> ReadWithJournal(const std::string& filePath);

private:
    struct Journal {
        std::unique_ptr<engine::InPlaceFile> file;  // none: the next write starts the journal anew
        std::uint64_t salt = 0;
        std::uint64_t records = 0;
        std::uint64_t end = 0;   // where the next record goes
        std::uint64_t room = 0;  // the journal's size
        std::vector<std::uint8_t> saved;  // the save file as the journal makes it now
        std::optional<std::chrono::steady_clock::time_point> oldest;
    };
    void Restart(const std::string& filePath, Journal& journal, std::span<const std::uint8_t> bytes);

    JournalLimits _limits;
    std::mutex _mutex;
    std::map<std::string, Journal> _journals;
};

}  // namespace Template::Scripts::Savable
