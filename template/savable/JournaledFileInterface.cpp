#include "template/savable/JournaledFileInterface.h"

#include <algorithm>
#include <atomic>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "template/savable/SaveJournal.h"

namespace Template::Scripts::Savable {
namespace {

// Tells this journal's records from those of the journals the same file had before.
std::uint64_t NewSalt() {
    static std::atomic<std::uint64_t> count{0};
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return seed ^ (now * 0x9E3779B97F4A7C15ull) ^ (++count << 48);
}

std::vector<std::uint8_t> ReadIfThere(const std::string& path) {
    if (!engine::FileExists(path)) return {};
    return engine::ReadWholeFile(path);
}

}  // namespace

JournaledFileInterface::JournaledFileInterface(JournalLimits limits) : _limits(limits) {}

JournaledFileInterface::~JournaledFileInterface() = default;

std::vector<std::uint8_t> JournaledFileInterface::ReadWithJournal(const std::string& filePath) {
    const std::vector<std::uint8_t> saved = ReadIfThere(filePath);
    const std::string journalPath = JournalPathOf(filePath);
    auto replayed = SaveJournal::Replay(saved, ReadIfThere(journalPath));
    if (replayed.damagedAt)
        engine::Log::Warning("The save file's journal '" + journalPath + "' holds a record that is not whole at byte " +
                             std::to_string(*replayed.damagedAt) + " (cut short or damaged): the " +
                             std::to_string(replayed.records) + " changes before it are read, none from there on");
    return std::move(replayed.file);
}

std::vector<std::uint8_t> JournaledFileInterface::ReadBytes(const std::string& filePath) {
    std::lock_guard lock(_mutex);
    // Whatever this store wrote before, the next write starts from what is on the disk now.
    _journals.erase(filePath);
    return ReadWithJournal(filePath);
}

void JournaledFileInterface::RemoveLeftovers(const std::string& filePath) {
    try {
        (void)engine::RemoveStaleTemporaries(filePath);
    } catch (const engine::FileError&) {
        // A link that cannot be followed: the read that comes next reports it.
    }
}

void JournaledFileInterface::WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(_mutex);
    Journal& journal = _journals[filePath];
    const auto now = std::chrono::steady_clock::now();
    if (!journal.file || (journal.oldest && now - *journal.oldest >= _limits.MostAge)) {
        Restart(filePath, journal, bytes);
        return;
    }
    const auto record = SaveJournal::EncodeRecord(journal.salt, journal.records + 1, journal.saved, bytes);
    if (journal.end + record.size() > journal.room) {
        Restart(filePath, journal, bytes);
        return;
    }
    try {
        journal.file->WriteAt(journal.end, record);
        journal.file->Flush();
    } catch (...) {
        // What reached the disk of this record is unknown: a new journal starts with the next write.
        journal.file.reset();
        throw;
    }
    journal.end += record.size();
    ++journal.records;
    journal.saved.assign(bytes.begin(), bytes.end());
    if (!journal.oldest) journal.oldest = now;
}

void JournaledFileInterface::Checkpoint(const std::string& filePath) {
    std::lock_guard lock(_mutex);
    const auto found = _journals.find(filePath);
    if (found == _journals.end() || !found->second.file || found->second.records == 0) return;
    const std::vector<std::uint8_t> saved = found->second.saved;
    Restart(filePath, found->second, saved);
}

// The checkpoint: the save file replaced by `bytes`, then a journal whose header names it. A crash
// or a failure between the two leaves the old journal, which names the old save file: it is
// replayed only if the replace did not last, and then it holds every change acknowledged so far.
void JournaledFileInterface::Restart(const std::string& filePath, Journal& journal,
                                     std::span<const std::uint8_t> bytes) {
    std::unique_ptr<engine::InPlaceFile> file = std::move(journal.file);
    journal = Journal{};
    engine::ReplaceFileAtomically(filePath, bytes);
    if (!file) file = std::make_unique<engine::InPlaceFile>(JournalPathOf(filePath));
    const std::uint64_t wanted = (4 * (bytes.size() + 64) + 4095) / 4096 * 4096;
    const std::uint64_t room = std::max({_limits.LeastRoom, wanted, file->Size()});
    const std::uint64_t salt = NewSalt();
    auto head = SaveJournal::EncodeHeader(salt, bytes);
    // The room is written once, so that later records overwrite it without growing the file.
    if (file->Size() < room) head.resize(static_cast<std::size_t>(room), 0);
    file->WriteAt(0, head);
    file->Flush();
    journal.file = std::move(file);
    journal.salt = salt;
    journal.end = SaveJournal::HeaderBytes;
    journal.room = room;
    journal.saved.assign(bytes.begin(), bytes.end());
}

}  // namespace Template::Scripts::Savable
