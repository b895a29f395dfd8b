#pragma once
// What each platform's half of the paths gives the portable part
// (paths_windows.cpp, paths_posix.cpp; CMake takes the one).
#include <cstddef>
#include <span>

#include "paths.h"

namespace morvane::platform {

// The running program's full path written into `buffer`: its length, or
// buffer.size() where it may not have fit, or 0 where it cannot be had.
std::size_t ProgramFileName(std::span<PathChar> buffer);

}  // namespace morvane::platform
