#pragma once
// What each platform's half of the file operations gives the portable part
// (file_ops_windows.cpp, file_ops_posix.cpp; CMake takes the one).
#include <cstdint>

namespace morvane::files::platform {

std::uint32_t ProcessNumber();
// Any clock that moves: it tells saves of one process number apart.
std::uint32_t ClockNumber();

}  // namespace morvane::files::platform
