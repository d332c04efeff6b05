#pragma once
// Whole-file access for the platform layer.
//
//   FileError              a failed file step; its text names the path, the step and the reason
//                          in our own words, so that every build (native, web, Node) says the same
//   FileExists             whether a regular file (or anything) exists at a path
//   ReadWholeFile          the file's whole content in one call; only a regular file (or a link to
//                          one) of at most `most` bytes (kMostReadBytes unless said) is read: a
//                          device, a pipe or a socket is refused at once, so that /dev/zero cannot
//                          fill the memory and a pipe nobody writes to cannot hold the caller for ever
//   WriteWholeFile         create or truncate, then write everything in place
//   CreateParentFolders    make the folders a file path needs, as `mkdir -p` would
//   ReplaceFileAtomically  write a sibling temporary file, flush it, rename it over the target,
//                          flush the folder: readers and crashes see the old content or the new,
//                          never a mix. A symbolic link is followed: the file it points to is replaced
//                          and the link stays a link. A target that exists and is not a regular file
//                          (a folder, a device, a pipe, a socket) is refused, never replaced
//   CheckReplaceable       whether ReplaceFileAtomically could replace the path now (a regular file
//                          or nothing, and a temporary file can be made beside it); throws FileError if not
//   CopyToNewFile          writes `bytes` to `path` only if nothing is there yet (flushed, and the
//                          folder too); false when the name is taken
//   IsStorageTrouble       whether an error number says the storage itself refuses (full, read-only,
//                          failing) rather than that the path names the wrong thing
//   RemoveStaleTemporaries removes the temporaries that writers of this path left when they were
//                          killed mid-write (`<file>.tmp.<pid>.<n>` of processes that no longer run);
//                          returns how many it removed
//
//   InPlaceFile            a file written at chosen offsets and flushed, never renamed (a write-ahead
//                          journal's): its writes and flushes are file steps as the others are; a
//                          target that is not a regular file is refused as ReplaceFileAtomically does
//
//   FileStep               a step of writing a file that can fail: a write, a flush of the file, the
//                          rename over the target, the flush of the folder
//   FileFaults             asked before every such step whether it is to fail (fault injection for
//                          tests and soak runs); a failing write first writes half its bytes, as a
//                          full disk does
//   SetFileFaults          makes `faults` the current runtime's (kept in its EngineContext), so that
//                          only its file steps meet them, from whichever thread they run on (an
//                          autosave loop carries its runtime's context to its thread); with no
//                          runtime, the process's, asked wherever a runtime has none of its own.
//                          nullptr: none. Returns the one it replaces
//   InjectedFileFaults     SetFileFaults for the life of a scope: the one it replaced comes back, in
//                          the same place
//   FailNthFileStep        FileFaults that fails the n-th step it is asked about (1 the first), once
//   FullDisk               FileFaults that fails every write with ENOSPC while it is full
//
// Every failure is reported as FileError (a std::system_error).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

class EngineContext;

class FileError : public std::system_error {
public:
    FileError(int error, const std::string& step, const std::string& path);
    // A refusal of our own whose reason no error number says ("it is a device, not a regular file").
    FileError(int error, const std::string& step, const std::string& path, std::string reason);
    [[nodiscard]] const char* what() const noexcept override { return _text.c_str(); }
    [[nodiscard]] const std::string& Reason() const noexcept { return _reason; }  // "it is a folder", ...

private:
    std::string _reason;
    std::string _text;
};

[[nodiscard]] bool FileExists(const std::string& path);
inline constexpr std::size_t kMostReadBytes = std::size_t{64} << 20;  // 64 MiB
[[nodiscard]] std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t most = kMostReadBytes);
void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
void CreateParentFolders(const std::string& filePath);
void ReplaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
void CheckReplaceable(const std::string& path);
int RemoveStaleTemporaries(const std::string& path);
[[nodiscard]] bool CopyToNewFile(const std::string& path, std::span<const std::uint8_t> bytes);
[[nodiscard]] bool IsStorageTrouble(int error) noexcept;

class InPlaceFile {
public:
    // Opens the file for reading and writing, creating it (and flushing its folder) when absent.
    explicit InPlaceFile(const std::string& path);
    ~InPlaceFile();
    InPlaceFile(const InPlaceFile&) = delete;
    InPlaceFile& operator=(const InPlaceFile&) = delete;

    [[nodiscard]] std::uint64_t Size() const;
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Makes what was written durable: the data, and the size when it grew.
    void Flush();
    [[nodiscard]] const std::string& Path() const noexcept { return _path; }

private:
    std::string _path;
    int _fd = -1;
};

enum class FileStep { Write, Flush, Rename, FlushFolder };
[[nodiscard]] std::string_view FileStepName(FileStep step) noexcept;  // "write", "flush", ...

class FileFaults {
public:
    virtual ~FileFaults() = default;
    // 0 lets the step run; an error number (ENOSPC, EIO...) makes it fail with that error. Called
    // from whichever thread writes, so implementations are safe to call from several at once.
    [[nodiscard]] virtual int Before(FileStep step, const std::string& path) = 0;
};

FileFaults* SetFileFaults(FileFaults* faults);
// Those of `context` (nullptr: the process's).
FileFaults* SetFileFaults(EngineContext* context, FileFaults* faults);

class InjectedFileFaults {
public:
    explicit InjectedFileFaults(FileFaults& faults);
    ~InjectedFileFaults();
    InjectedFileFaults(const InjectedFileFaults&) = delete;
    InjectedFileFaults& operator=(const InjectedFileFaults&) = delete;

private:
    EngineContext* _context;  // where they were put: the current runtime's, or none (the process's)
    FileFaults* _previous;
};

class FailNthFileStep final : public FileFaults {
public:
    explicit FailNthFileStep(std::size_t n) noexcept : _n(n) {}
    // ENOSPC for a write, EIO for the others.
    [[nodiscard]] int Before(FileStep step, const std::string& path) override;
    [[nodiscard]] std::size_t Steps() const noexcept { return _steps.load(); }  // asked about so far
    [[nodiscard]] std::optional<FileStep> Failed() const;                       // the step it failed

private:
    const std::size_t _n;
    std::atomic<std::size_t> _steps{0};
    mutable std::mutex _mutex;
    std::optional<FileStep> _failed;
};

class FullDisk final : public FileFaults {
public:
    [[nodiscard]] int Before(FileStep step, const std::string& path) override;
    void SetFull(bool full) noexcept { _full = full; }
    [[nodiscard]] bool Full() const noexcept { return _full.load(); }
    [[nodiscard]] std::size_t Refused() const noexcept { return _refused.load(); }  // writes failed so far

private:
    std::atomic<bool> _full{true};
    std::atomic<std::size_t> _refused{0};
};

}  // namespace engine
