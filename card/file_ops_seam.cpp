// The file operations of the tests: through the FileSystem in place, which
// a test may replace to watch or fail the steps of a save.
#include "file_ops.h"
#include "file_ops_platform.h"

namespace morvane::files {

namespace {
// The default: its functions are the machine's, so code that installs no override acts on the real
// files.
FileSystem machine;
FileSystem* current = &machine;
}  // namespace

bool FileSystem::IsRegularFile(const FilePath& path) { return platform::IsRegularFile(path); }
bool FileSystem::IsDirectory(const FilePath& path) { return platform::IsDirectory(path); }
bool FileSystem::IsReadOnly(const FilePath& path) { return platform::IsReadOnly(path); }
bool FileSystem::ReadAll(const FilePath& path, std::string& bytes) { return platform::ReadAll(path, bytes); }
bool FileSystem::WriteAll(const FilePath& path, const std::string& bytes) { return platform::WriteAll(path, bytes); }
bool FileSystem::FlushToDisk(const FilePath& path) { return platform::FlushToDisk(path); }
bool FileSystem::Replace(const FilePath& from, const FilePath& to) { return platform::Replace(from, to); }
void FileSystem::Remove(const FilePath& path) { platform::Remove(path); }
void FileSystem::KeepOutOfSearchIndex(const FilePath& path) { platform::KeepOutOfSearchIndex(path); }

// Overrides nest: each remembers the one in place before it and puts that back when destroyed, so
// they must end in reverse order of their start, as scoped objects do.
FileSystemOverride::FileSystemOverride(FileSystem& file_system) : previous_(current) { current = &file_system; }
FileSystemOverride::~FileSystemOverride() { current = previous_; }

// Each free operation asks `current` at the moment of its call, so a test's override swapped in
// between steps acts from the next step of a save on.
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
