#pragma once
// DLLs from the system folder alone, and the functions looked up in them at
// run time.
//
// Windows looks for a DLL loaded by bare name in the program's own folder
// first, and in the current folder, where a portable program often lies
// beside whatever a browser left in Downloads. So each program restricts
// the search to the system folder as its very first act (its entry point,
// common/program_runtime.cpp), and imports only DLLs that Windows never
// takes from the program's folder: the known DLLs, and comctl32 version 6,
// which the manifest binds from the side-by-side store. Any other DLL is
// loaded here, after the restriction, from the system folder; so are the
// functions of newer Windows versions than the programs need (Windows 7).
#include <windows.h>

// `function` of the system DLL `library` (L"bcrypt.dll"), looked up now, of
// the function's own type; null where the DLL or the function is missing.
#define LOOK_UP_SYSTEM_FUNCTION(library, function) ::morvane::SystemFunction<decltype(&function)>(library, #function)

// Declares `function_` here: the same, looked up at its first use and kept.
#define SYSTEM_FUNCTION(library, function) static const auto function##_ = LOOK_UP_SYSTEM_FUNCTION(library, function)

namespace morvane {

// `name` ("shell32.dll") loaded from the system folder, or null. It stays
// loaded for the program's life.
HMODULE LoadSystemLibrary(const wchar_t* name);

FARPROC SystemProcedure(const wchar_t* library, const char* name);

template <typename Function>
Function SystemFunction(const wchar_t* library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(SystemProcedure(library, name)));
}

}  // namespace morvane
