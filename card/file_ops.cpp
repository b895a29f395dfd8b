#include "file_ops.h"

#include <atomic>

#include "file_ops_platform.h"

namespace morvane::files {

namespace {

std::atomic<std::uint32_t> save_counter{0};

}  // namespace

// Three numbers as fixed-width hexadecimal, dash-separated: the process, a
// clock, and the count of this process's saves.
std::string UniqueSuffix() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string suffix;
    suffix.reserve(kUniqueSuffixBytes);
    for (std::uint32_t number : {platform::ProcessNumber(), platform::ClockNumber(), ++save_counter}) {
        if (!suffix.empty()) suffix += '-';
        for (int shift = 28; shift >= 0; shift -= 4) suffix += kDigits[(number >> shift) & 0xF];
    }
    return suffix;
}

namespace {
FileSystem machine;
FileSystem* current = &machine;
}  // namespace

FileSystemOverride::FileSystemOverride(FileSystem& file_system) : previous_(current) { current = &file_system; }
FileSystemOverride::~FileSystemOverride() { current = previous_; }

bool IsRegularFile(const FilePath& path) { return current->IsRegularFile(path); }
bool IsDirectory(const FilePath& path) { return current->IsDirectory(path); }
bool IsReadOnly(const FilePath& path) { return current->IsReadOnly(path); }
bool ReadAll(const FilePath& path, std::string& bytes) { return current->ReadAll(path, bytes); }
bool WriteAll(const FilePath& path, const std::string& bytes) { return current->WriteAll(path, bytes); }
bool FlushToDisk(const FilePath& path) { return current->FlushToDisk(path); }
bool Replace(const FilePath& from, const FilePath& to) { return current->Replace(from, to); }
void Remove(const FilePath& path) { current->Remove(path); }
void KeepOutOfSearchIndex(const FilePath& path) { current->KeepOutOfSearchIndex(path); }

}  // namespace morvane::files
