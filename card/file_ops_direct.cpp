// The file operations of the programs: the machine's, called directly. No
// FileSystem stands between, whose table of virtual functions would link
// every operation into a program that calls a few (the query window writes
// nothing).
#include "file_ops.h"
#include "file_ops_platform.h"

namespace morvane::files {

bool IsRegularFile(const FilePath& path) { return platform::IsRegularFile(path); }
bool IsDirectory(const FilePath& path) { return platform::IsDirectory(path); }
bool IsReadOnly(const FilePath& path) { return platform::IsReadOnly(path); }
bool ReadAll(const FilePath& path, std::string& bytes) { return platform::ReadAll(path, bytes); }
bool WriteAll(const FilePath& path, const std::string& bytes) { return platform::WriteAll(path, bytes); }
bool FlushToDisk(const FilePath& path) { return platform::FlushToDisk(path); }
bool Replace(const FilePath& from, const FilePath& to) { return platform::Replace(from, to); }
void Remove(const FilePath& path) { platform::Remove(path); }
void KeepOutOfSearchIndex(const FilePath& path) { platform::KeepOutOfSearchIndex(path); }

}  // namespace morvane::files
