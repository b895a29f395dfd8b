// The file operations natively, where the card store's code is tested.
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "file_ops.h"
#include "file_ops_platform.h"

namespace morvane::files {

// stat follows symbolic links, so a link to a regular file counts as one; any stat failure, such
// as a missing file or a denied search, reads as false.
bool platform::IsRegularFile(const FilePath& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool platform::IsDirectory(const FilePath& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The owner's write bit plays the part of the Windows read-only attribute
// (asking access() would say "writable" to root).
bool platform::IsReadOnly(const FilePath& path) {
    // A missing file reads as not read-only, so the save's later write is what fails then.
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && !(status.st_mode & S_IWUSR);
}

bool platform::ReadAll(const FilePath& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // Cleared only once the file is open, so a failed open leaves the caller's bytes untouched.
    bytes.clear();
    char buffer[64 * 1024];
    std::size_t read;
    bool ok = true;
    while (ok && (read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // A chunk that would pass kLargestFileRead fails the read: a 5 MiB file takes 64 chunks (4
        // MiB), and the 65th would exceed it.
        ok = bytes.size() + read <= kLargestFileRead;
        if (ok) bytes.append(buffer, read);
    }
    // fread gives 0 at both end of file and error; ferror tells them apart.
    ok = ok && !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool platform::WriteAll(const FilePath& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // fflush and fclose run even after a short write, so the file is always closed, and their own
    // failure (data held back until then) also fails the write.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = (std::fflush(file) == 0) && ok;
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

namespace {

// Closes the descriptor when it leaves scope, so Sync's early return leaks none.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (valid()) close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    bool valid() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

bool Sync(const FilePath& path, int flags) {
    // O_DIRECTORY in `flags` lets the same open serve a directory; O_CLOEXEC keeps the descriptor
    // from child processes.
    Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | flags));
    return file.valid() && fsync(file.get()) == 0;
}

}  // namespace

bool platform::FlushToDisk(const FilePath& path) { return Sync(path, 0); }

// A rename is on the disk once its directory is.
bool platform::Replace(const FilePath& from, const FilePath& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    const std::size_t cut = to.rfind('/');
    // The directory of `to`: "cards/a.ini" gives "cards", "/a.ini" gives "/", "a.ini" gives ".".
    // Here the rename is already done, so false can mean a replaced but not durable file.
    return Sync(cut == std::string::npos ? "." : cut == 0 ? "/" : to.substr(0, cut), O_DIRECTORY);
}

void platform::Remove(const FilePath& path) { std::remove(path.c_str()); }

void platform::KeepOutOfSearchIndex(const FilePath&) {}

std::uint32_t platform::ProcessNumber() { return static_cast<std::uint32_t>(getpid()); }

std::uint32_t platform::ClockNumber() {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Only the nanoseconds within the second; the process number and the save count tell apart
    // saves it cannot.
    return static_cast<std::uint32_t>(now.tv_nsec);
}

}  // namespace morvane::files
