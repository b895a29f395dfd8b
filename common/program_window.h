#pragma once
// A program's one window: its class, its start-up from WM_CREATE, and the
// message loop that handles keys as a dialog does, after the window's key
// chords.
#include <windows.h>

#include <span>

namespace morvane {

// The style of each program's window: a fixed frame with a close and a
// minimize button. WS_CLIPCHILDREN: the window face is not painted under the
// controls, which paint their own; under wine that takes a third off the
// first paint.
inline constexpr DWORD kProgramWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The window's class, with the face colour as background, the arrow cursor
// and both sizes of the program's icon resource `icon_id`; the window at its
// layout place and size (96 DPI; ScaledLayout scales it in WM_CREATE); and
// its key chords, rows of an accelerator table (FVIRTKEY and the modifiers,
// the key, the command), matched ahead of the dialog manager, which would
// take Enter itself.
struct ProgramWindow {
    const wchar_t* class_name;
    WNDPROC procedure;
    int icon_id;
    const wchar_t* title;
    DWORD style;
    POINT position;
    SIZE size;
    DWORD common_controls;  // the ICC_* classes its controls need
    std::span<const ACCEL> key_chords = {};
};

// Registers the program's window class. False when it cannot, also when a
// class of that name is there already.
bool RegisterProgramClass(HINSTANCE instance, const ProgramWindow& program);

// Shows `window` and runs the thread's messages until WM_QUIT: a key chord
// of `window` runs its command (TranslateAcceleratorW: WM_COMMAND, or
// WM_SYSCOMMAND where the command is an item of the window's system menu),
// once a press; other keys go through IsDialogMessage, so that Tab,
// Shift+Tab and access keys work as in a dialog. Esc in the window does
// nothing. Returns the WM_QUIT code.
int RunDialogLikeMessageLoop(HWND window, int show_command, std::span<const ACCEL> key_chords = {});

// Makes the common controls the program needs available, registers its
// class and makes its window, whose WM_CREATE runs the program's start-up,
// then runs the message loop above. Returns the process's exit code: the
// WM_QUIT code; the code a start-up gave EndStartUp; 1 when the window
// cannot be made.
int RunProgram(HINSTANCE instance, const ProgramWindow& program, int show_command);

// For a start-up that ends the program before its window shows, with
// `exit_code`: call from WM_CREATE and return what it returns (FALSE), which
// fails the window's creation. The start-up has told the user what they need
// to know by then.
BOOL EndStartUp(const CREATESTRUCTW* create, int exit_code);

}  // namespace morvane
