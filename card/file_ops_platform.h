#pragma once
// What each platform's half of the file operations gives the portable part
// (file_ops_windows.cpp, file_ops_posix.cpp; CMake takes the one): the
// machine's operations of file_ops.h, and two numbers for a unique name.
#include <cstdint>
#include <string>

#include "paths.h"

namespace morvane::files::platform {

bool IsRegularFile(const FilePath& path);
bool IsDirectory(const FilePath& path);
bool IsReadOnly(const FilePath& path);
bool ReadAll(const FilePath& path, std::string& bytes);
bool WriteAll(const FilePath& path, const std::string& bytes);
bool FlushToDisk(const FilePath& path);
bool Replace(const FilePath& from, const FilePath& to);
void Remove(const FilePath& path);
void KeepOutOfSearchIndex(const FilePath& path);

std::uint32_t ProcessNumber();
// Any clock that moves: it tells saves of one process number apart.
std::uint32_t ClockNumber();

}  // namespace morvane::files::platform
