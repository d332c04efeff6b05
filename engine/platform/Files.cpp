#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// The browser keeps files only once the in-memory file system is copied to its IndexedDB-backed
// folder; that copy is asynchronous, and a failure can only be reported to the console.
EM_JS(void, SyncBrowserStorage, (), {
    if (typeof FS === 'undefined' || !FS.syncfs) return;
    FS.syncfs(false, function(err) {
        if (err) console.warn('saving files to the browser storage failed', err);
    });
});
#endif

[[noreturn]] void Fail(int error, const std::string& step, const std::string& path) {
    throw std::system_error(error, std::generic_category(), step + " '" + path + "'");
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

void WriteAll(int fd, std::span<const std::uint8_t> bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "cannot write", path);
        }
        done += static_cast<std::size_t>(n);
    }
}

[[maybe_unused]] std::string FolderOf(const std::string& path) {
    const auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A name no other writer in this or another process uses at the same moment.
std::string TemporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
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

}  // namespace

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) Fail(errno, "cannot open", path);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[64 * 1024];
    for (;;) {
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

void ReplaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string tempPath;
    Descriptor fd(CreateTemporary(path, tempPath));
    try {
        // The replacement keeps the permissions of the file it replaces.
        struct stat old {};
        if (::stat(path.c_str(), &old) == 0 && ::fchmod(fd.Get(), old.st_mode & 07777) != 0)
            Fail(errno, "cannot set the permissions of", tempPath);
        WriteAll(fd.Get(), bytes, tempPath);
        if (::fsync(fd.Get()) != 0) Fail(errno, "cannot flush", tempPath);
        if (fd.Close() != 0) Fail(errno, "cannot write", tempPath);
        if (::rename(tempPath.c_str(), path.c_str()) != 0) Fail(errno, "cannot replace", path);
    } catch (...) {
        ::unlink(tempPath.c_str());
        throw;
    }
    FlushFolder(path);
}

}  // namespace engine
