#include "engine/platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>

#include "engine/core/EngineContext.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// The browser keeps files only once the in-memory file system is copied to its IndexedDB-backed
// folder (on the page's thread or in the game's worker); that copy is asynchronous, and a failure
// can only be reported to the console. Under Node
// the files are the machine's own and there is nothing to copy.
EM_JS(void, SyncBrowserStorage, (), {
    if ((typeof window === 'undefined' && typeof WorkerGlobalScope === 'undefined') || typeof FS === 'undefined' || !FS.syncfs) return;
    FS.syncfs(false, function(err) {
        if (err) console.warn('saving files to the browser storage failed', err);
    });
});
#endif

// The C library's texts differ between the native and the web build (and its numbers too), so
// the reasons are ours.
std::string ReasonFor(int error) {
    switch (error) {
        case ENOENT: return "no such file or folder";
        case EACCES:
        case EPERM: return "permission denied";
        case EISDIR: return "it is a folder";
        case ENOTDIR: return "a part of the path is not a folder";
        case EEXIST: return "it already exists";
        case ENOTEMPTY: return "it is a folder that is not empty";
        case ENOSPC: return "no space left on the device";
        case EDQUOT: return "the disk quota is used up";
        case EROFS: return "the file system is read-only";
        case ENAMETOOLONG: return "the name is too long";
        case ELOOP: return "too many symbolic links";
        case EXDEV: return "it lies on another file system";
        case EMFILE:
        case ENFILE: return "too many open files";
        case EIO: return "an input or output error";
        case EBUSY:
        case ETXTBSY: return "it is in use";
        case EFBIG: return "the file is too large";
        case ENOMEM: return "out of memory";
        case EINVAL: return "the operation is not supported there";
        default: return "an unexpected system error";
    }
}

[[noreturn]] void Fail(int error, const std::string& step, const std::string& path) {
    throw FileError(error, step, path);
}

// A runtime's own, in its context; the process's below, for work with no runtime and for every
// runtime that has none of its own.
struct ContextFileFaults {
    std::atomic<FileFaults*> faults{nullptr};
};
std::atomic<FileFaults*> g_processFaults{nullptr};

std::atomic<FileFaults*>& FaultsOf(EngineContext* context) {
    return context ? context->Own<ContextFileFaults>().faults : g_processFaults;
}

// The error an injected fault gives the step, or 0 when it is to run.
[[nodiscard]] int InjectedFault(FileStep step, const std::string& path) {
    FileFaults* faults = EngineContext::HasCurrent() ? FaultsOf(&EngineContext::Current()).load() : nullptr;
    if (!faults) faults = g_processFaults.load();
    return faults ? faults->Before(step, path) : 0;
}

// Closes the descriptor on every path out, including exceptions.
class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] int Get() const noexcept { return _fd; }
    // Closing can report a delayed write error, so the writers close explicitly and check.
    [[nodiscard]] int Close() noexcept {
        const int result = ::close(_fd);
        _fd = -1;
        return result;
    }

private:
    int _fd;
};

// Writes at the file's position, or at `at` and on when one is given.
void WriteAll(int fd, std::span<const std::uint8_t> bytes, const std::string& path,
              std::optional<std::uint64_t> at = std::nullopt) {
    const auto put = [&](const std::uint8_t* data, std::size_t size, std::size_t done) {
        return at ? ::pwrite(fd, data, size, static_cast<off_t>(*at + done)) : ::write(fd, data, size);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (const int fault = InjectedFault(FileStep::Write, path)) {
            // A disk that fills up takes part of the bytes before it refuses the rest.
            const std::size_t part = (bytes.size() - done) / 2;
            if (part > 0 && put(bytes.data() + done, part, done) < 0) Fail(errno, "cannot write", path);
            Fail(fault, "cannot write", path);
        }
        const ssize_t n = put(bytes.data() + done, bytes.size() - done, done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "cannot write", path);
        }
        done += static_cast<std::size_t>(n);
    }
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

[[maybe_unused]] std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path finally names once symbolic links are followed: replacing the link itself would
// turn it into a plain file and leave the file it points to with its old content for ever. A name
// that does not exist (yet) is the answer as it stands; one that cannot be looked at is left for
// the steps that follow to report.
std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) Fail(errno, "cannot follow the link", current);
        target.resize(static_cast<std::size_t>(n));
        current = target.starts_with('/') ? target : FolderOf(current) + "/" + target;
    }
    Fail(ELOOP, "cannot follow the links of", path);
}

constexpr std::string_view kTemporaryMark = ".tmp.";

// What a file that is not a regular one is, in the words of a refusal.
[[nodiscard]] std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// Replacing a device node, a pipe or a socket by a regular file would break whatever uses it (as
// root, /dev/null itself): only a regular file, or nothing yet, is a target. `target` is the path
// with its links followed, `path` the one the caller gave.
void RefuseIrregularTarget(const std::string& target, const std::string& path) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return;
    if (S_ISDIR(info.st_mode)) Fail(EISDIR, "cannot replace", path);
    throw FileError(EINVAL, "cannot replace", path, "it is " + KindOf(info.st_mode) + ", not a regular file");
}

// A name no other writer in this or another process uses at the same moment:
// <file>.tmp.<process id>.<count>, which RemoveStaleTemporaries recognises.
std::string TemporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + std::string(kTemporaryMark) + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
}

int CreateTemporary(const std::string& path, std::string& tempPath) {
    for (;;) {
        tempPath = TemporaryNameFor(path);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST && errno != EINTR) Fail(errno, "cannot create a temporary file for", path);
    }
}

// Makes the rename itself durable. Some file systems cannot flush a folder; they report EINVAL,
// and there is nothing more to do on them.
void FlushFolder(const std::string& path) {
    if (const int fault = InjectedFault(FileStep::FlushFolder, path)) Fail(fault, "cannot flush the folder of", path);
#ifndef __EMSCRIPTEN__
    const std::string folder = FolderOf(path);
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) Fail(errno, "cannot open the folder of", path);
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) Fail(errno, "cannot flush the folder of", path);
#else
    (void)path;
    SyncBrowserStorage();
#endif
}

// The process id in "<pid>.<count>", or 0 when the rest of a name is not of that shape.
[[nodiscard, maybe_unused]] long TemporaryOwner(std::string_view rest) {
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return 0;
    long pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dot, pid);
    if (ec != std::errc() || end != rest.data() + dot || pid <= 0) return 0;
    for (const char c : rest.substr(dot + 1))
        if (c < '0' || c > '9') return 0;
    return pid;
}

}  // namespace

FileError::FileError(int error, const std::string& step, const std::string& path)
    : FileError(error, step, path, ReasonFor(error)) {}

FileError::FileError(int error, const std::string& step, const std::string& path, std::string reason)
    : std::system_error(error, std::generic_category()),
      _reason(std::move(reason)),
      _text(step + " '" + path + "': " + _reason) {}

bool IsStorageTrouble(int error) noexcept {
    return error == ENOSPC || error == EDQUOT || error == EROFS || error == EIO || error == EFBIG;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t most) {
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come; a regular file
    // reads the same either way.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) Fail(errno, "cannot open", path);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) Fail(errno, "cannot read", path);
    if (S_ISDIR(info.st_mode)) Fail(EISDIR, "cannot read", path);
    if (!S_ISREG(info.st_mode))
        throw FileError(EINVAL, "cannot read", path, "it is " + KindOf(info.st_mode) + ", not a regular file");
    const std::string tooLarge = "it is larger than " + std::to_string(most) + " bytes, the most read";
    if (static_cast<std::uint64_t>(info.st_size) > most) throw FileError(EFBIG, "cannot read", path, tooLarge);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        // A file that grows while it is read is held to the same bound.
        if (bytes.size() > most) throw FileError(EFBIG, "cannot read", path, tooLarge);
        const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "cannot read", path);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.Get() < 0) Fail(errno, "cannot open", path);
    WriteAll(fd.Get(), bytes, path);
    if (fd.Close() != 0) Fail(errno, "cannot write", path);
}

void CreateParentFolders(const std::string& filePath) {
    const std::string folder = FolderOf(filePath);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) Fail(ENOTDIR, "cannot make the folder", folder);
        return;
    }
    if (folder != FolderOf(folder)) CreateParentFolders(folder);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) Fail(errno, "cannot make the folder", folder);
}

void ReplaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string target = FollowLinks(path);
    RefuseIrregularTarget(target, path);
    std::string tempPath;
    Descriptor fd(CreateTemporary(target, tempPath));
    try {
        // The replacement keeps the permissions of the file it replaces. The temporary is made
        // with the usual ones already, so that the common case costs no further call.
        struct stat old {};
        struct stat made {};
        if (::stat(target.c_str(), &old) == 0 && ::fstat(fd.Get(), &made) == 0 &&
            (old.st_mode & 07777) != (made.st_mode & 07777) && ::fchmod(fd.Get(), old.st_mode & 07777) != 0)
            Fail(errno, "cannot set the permissions of", tempPath);
        WriteAll(fd.Get(), bytes, tempPath);
        if (const int fault = InjectedFault(FileStep::Flush, tempPath)) Fail(fault, "cannot flush", tempPath);
        // The data and the size are what a reader needs; the rename and the folder's flush make
        // the name durable. Timestamps need no flush of their own.
        if (::fdatasync(fd.Get()) != 0) Fail(errno, "cannot flush", tempPath);
        if (fd.Close() != 0) Fail(errno, "cannot write", tempPath);
        if (const int fault = InjectedFault(FileStep::Rename, path)) Fail(fault, "cannot replace", path);
        if (::rename(tempPath.c_str(), target.c_str()) != 0) Fail(errno, "cannot replace", path);
    } catch (...) {
        ::unlink(tempPath.c_str());
        throw;
    }
    FlushFolder(target);
}

void CheckReplaceable(const std::string& path) {
    const std::string target = FollowLinks(path);
    RefuseIrregularTarget(target, path);
    std::string tempPath;
    Descriptor fd(CreateTemporary(target, tempPath));
    ::unlink(tempPath.c_str());
}

int RemoveStaleTemporaries(const std::string& path) {
#ifdef __EMSCRIPTEN__
    // One page writes at a time and a write never yields, so no temporary outlives its write; and
    // the web has no processes to ask about.
    (void)path;
    return 0;
#else
    const std::string target = FollowLinks(path);
    const std::string folder = FolderOf(target);
    const std::string prefix = NameOf(target) + std::string(kTemporaryMark);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;  // no folder: no temporaries (the first write reports what is wrong)
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(prefix)) continue;
        const long pid = TemporaryOwner(name.substr(prefix.size()));
        // A writer that still runs (ours included, or one we may not signal) may be about to
        // rename its temporary: only those of processes that are gone are left-overs.
        if (pid == 0 || pid == static_cast<long>(::getpid())) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        stale.emplace_back(name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : stale) {
        const std::string file = folder + "/" + name;
        struct stat info {};
        if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(file.c_str()) == 0) ++removed;
    }
    return removed;
#endif
}

bool CopyToNewFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.Get() < 0) {
        if (errno == EEXIST) return false;
        Fail(errno, "cannot create", path);
    }
    try {
        WriteAll(fd.Get(), bytes, path);
        if (const int fault = InjectedFault(FileStep::Flush, path)) Fail(fault, "cannot flush", path);
        if (::fsync(fd.Get()) != 0) Fail(errno, "cannot flush", path);
        if (fd.Close() != 0) Fail(errno, "cannot write", path);
    } catch (...) {
        // Half a copy is no copy: the name stays free for the next try.
        ::unlink(path.c_str());
        throw;
    }
    FlushFolder(path);
    return true;
}

InPlaceFile::InPlaceFile(const std::string& path) : _path(path) {
    const std::string target = FollowLinks(path);
    RefuseIrregularTarget(target, path);
    const bool existed = FileExists(target);
    _fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (_fd < 0) Fail(errno, "cannot open", path);
    struct stat info {};
    if (::fstat(_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(_fd);
        _fd = -1;
        Fail(error ? error : EINVAL, "cannot open", path);
    }
    if (existed) return;
    try {
        FlushFolder(target);  // the new name lasts
    } catch (...) {
        ::close(_fd);
        _fd = -1;
        throw;
    }
}

InPlaceFile::~InPlaceFile() {
    if (_fd >= 0) ::close(_fd);
}

std::uint64_t InPlaceFile::Size() const {
    struct stat info {};
    if (::fstat(_fd, &info) != 0) Fail(errno, "cannot read", _path);
    return static_cast<std::uint64_t>(info.st_size);
}

void InPlaceFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    WriteAll(_fd, bytes, _path, offset);
}

void InPlaceFile::Flush() {
    if (const int fault = InjectedFault(FileStep::Flush, _path)) Fail(fault, "cannot flush", _path);
    if (::fdatasync(_fd) != 0) Fail(errno, "cannot flush", _path);
#ifdef __EMSCRIPTEN__
    SyncBrowserStorage();
#endif
}

std::string_view FileStepName(FileStep step) noexcept {
    switch (step) {
        case FileStep::Write: return "write";
        case FileStep::Flush: return "flush";
        case FileStep::Rename: return "rename";
        case FileStep::FlushFolder: return "folder flush";
    }
    return "step";
}

FileFaults* SetFileFaults(EngineContext* context, FileFaults* faults) { return FaultsOf(context).exchange(faults); }

FileFaults* SetFileFaults(FileFaults* faults) {
    return SetFileFaults(EngineContext::HasCurrent() ? &EngineContext::Current() : nullptr, faults);
}

InjectedFileFaults::InjectedFileFaults(FileFaults& faults)
    : _context(EngineContext::HasCurrent() ? &EngineContext::Current() : nullptr),
      _previous(SetFileFaults(_context, &faults)) {}

InjectedFileFaults::~InjectedFileFaults() { SetFileFaults(_context, _previous); }

int FailNthFileStep::Before(FileStep step, const std::string& path) {
    (void)path;
    if (_steps.fetch_add(1) + 1 != _n) return 0;
    std::lock_guard lock(_mutex);
    _failed = step;
    return step == FileStep::Write ? ENOSPC : EIO;
}

int FullDisk::Before(FileStep step, const std::string& path) {
    (void)path;
    if (step != FileStep::Write || !_full.load()) return 0;
    _refused.fetch_add(1);
    return ENOSPC;
}

std::optional<FileStep> FailNthFileStep::Failed() const {
    std::lock_guard lock(_mutex);
    return _failed;
}

}  // namespace engine
