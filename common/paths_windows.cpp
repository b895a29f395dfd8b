// The program's path on Windows.
#include <windows.h>

#include "paths_platform.h"

namespace morvane {

std::size_t platform::ProgramFileName(std::span<PathChar> buffer) {
    return GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
}

}  // namespace morvane
