// The file operations on Windows: wide paths, whatever the code page.
#include <windows.h>

#include <algorithm>

#include "file_ops.h"
#include "file_ops_platform.h"
#include "handles.h"

namespace morvane::files {

namespace {

DWORD Attributes(const FilePath& path) { return GetFileAttributesW(path.c_str()); }

}  // namespace

bool platform::IsRegularFile(const FilePath& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool platform::IsDirectory(const FilePath& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool platform::IsReadOnly(const FilePath& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool platform::ReadAll(const FilePath& path, std::string& bytes) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    bytes.clear();
    char buffer[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) return false;
        if (read == 0) return true;
        if (bytes.size() + read > kLargestFileRead) return false;
        bytes.append(buffer, read);
    }
}

bool platform::WriteAll(const FilePath& path, const std::string& bytes) {
    UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// The cache belongs to the file, not to a handle: a handle of our own
// flushes what the platform's INI writer wrote through its.
bool platform::FlushToDisk(const FilePath& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && FlushFileBuffers(file.Get());
}

bool platform::Replace(const FilePath& from, const FilePath& to) {
    // A reader (the query window's profile read) holds the card file open for
    // a moment without sharing deletion; a replace then fails with a sharing
    // error. Wait a little for it to let go before giving up.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt == 20) return false;
        Sleep(5);
    }
}

void platform::Remove(const FilePath& path) { DeleteFileW(path.c_str()); }

void platform::KeepOutOfSearchIndex(const FilePath& path) {
    const DWORD attributes = Attributes(path);
    // FILE_ATTRIBUTE_NORMAL stands only alone.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(path.c_str(), (attributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
}

std::uint32_t platform::ProcessNumber() { return GetCurrentProcessId(); }
std::uint32_t platform::ClockNumber() { return GetTickCount(); }

}  // namespace morvane::files
