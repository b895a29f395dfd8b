/*
 * Loads a system DLL from the system folder alone and looks up a function in it, going by full
 * path where LOAD_LIBRARY_SEARCH_SYSTEM32 is refused.
 */
#include "system_library.h"

#include <string>

#include "paths.h"

namespace morvane {

HMODULE LoadSystemLibrary(const wchar_t* name) {
    if (HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    // Without the flag (Windows 7 without KB2533623): by its full path.
    if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    std::wstring path(MAX_PATH, L'\0');
    const UINT length = GetSystemDirectoryW(path.data(), MAX_PATH);
    // Zero is a failure, and MAX_PATH or more means the folder did not fit the buffer.
    if (length == 0 || length >= MAX_PATH) return nullptr;
    path.resize(length);
    path += kPathSeparator;
    path += name;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

FARPROC SystemProcedure(const wchar_t* library, const char* name) {
    HMODULE module = LoadSystemLibrary(library);
    return module ? GetProcAddress(module, name) : nullptr;
}

}  // namespace morvane
