/*
 * Runs the program with the query window and ends with what that run returns.
 */
#include <windows.h>

#include "key_derivation.h"
#include "query_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    return morvane::EndProgram(morvane::RunProgram(instance, morvane::check::kQueryWindow, show));
}
