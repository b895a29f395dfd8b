#include <windows.h>

#include "handles.h"
#include "manager_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // The shortcut maker is a COM object; one apartment for the program's life.
    const morvane::ComApartment com(COINIT_APARTMENTTHREADED);
    return morvane::RunProgram(instance, morvane::manager::kManagerWindow, show);
}
