/*
 * Runs the editor window; EndProgram ends the process if a derivation still runs.
 */
#include <windows.h>

#include "editor.h"
#include "key_derivation.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    return morvane::EndProgram(morvane::RunProgram(instance, morvane::create::kEditorWindow, show));
}
