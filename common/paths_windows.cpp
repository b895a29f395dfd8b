// The program directory on Windows.
#include <windows.h>

#include "paths.h"

namespace morvane {

FilePath ProgramDirectory() {
    FilePath buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return DirectoryOfProgramFile(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace morvane
