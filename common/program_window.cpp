#include "program_window.h"

#include <commctrl.h>

#include "handles.h"

namespace morvane {

namespace {

HICON LoadProgramIcon(HINSTANCE instance, int icon_id, int width_metric, int height_metric) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(icon_id), IMAGE_ICON,
                                         GetSystemMetrics(width_metric), GetSystemMetrics(height_metric), 0));
}

bool IsAutoRepeat(const MSG& message) { return (message.lParam & (1 << 30)) != 0; }

}  // namespace

bool RegisterProgramClass(HINSTANCE instance, const ProgramWindow& program) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = program.procedure;
    window_class.hInstance = instance;
    window_class.hIcon = LoadProgramIcon(instance, program.icon_id, SM_CXICON, SM_CYICON);
    window_class.hIconSm = LoadProgramIcon(instance, program.icon_id, SM_CXSMICON, SM_CYSMICON);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = program.class_name;
    return RegisterClassExW(&window_class) != 0;
}

int RunDialogLikeMessageLoop(HWND window, int show_command, std::span<const ACCEL> key_chords) {
    // CreateAcceleratorTableW takes the rows as a pointer it only reads.
    const UniqueAccelerators accelerators(
        key_chords.empty() ? nullptr
                           : CreateAcceleratorTableW(const_cast<ACCEL*>(key_chords.data()),
                                                     static_cast<int>(key_chords.size())));
    ShowWindow(window, show_command);
    UpdateWindow(window);
    // A chord held down runs its command once: TranslateAcceleratorW would
    // run it again at each repeat, and a repeat that reached the dialog
    // manager would be the plain key, which clicks the focused button or
    // puts a line feed into a box. So the repeats of the last chord's key
    // are swallowed until it is let go, and no repeat runs a chord.
    WPARAM held_chord_key = 0;
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYUP && message.wParam == held_chord_key) held_chord_key = 0;
        if (message.message == WM_KEYDOWN && (message.hwnd == window || IsChild(window, message.hwnd))) {
            // No window of ours gives Esc a meaning: the dialog manager would
            // turn it into IDCANCEL, which none handles, and a multi-line edit
            // box into WM_CLOSE to its parent, losing what was typed. Message
            // boxes and dialogs run their own loop and still close on Esc.
            if (message.wParam == VK_ESCAPE) continue;
            if (IsAutoRepeat(message)) {
                if (message.wParam == held_chord_key) continue;
            } else {
                held_chord_key = 0;
                if (accelerators && TranslateAcceleratorW(window, accelerators.Get(), &message)) {
                    held_chord_key = message.wParam;
                    continue;
                }
            }
        }
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

int RunProgram(HINSTANCE instance, const ProgramWindow& program, int show_command) {
    INITCOMMONCONTROLSEX controls{sizeof controls, program.common_controls};
    InitCommonControlsEx(&controls);
    int start_up_exit_code = 1;
    if (!RegisterProgramClass(instance, program)) return start_up_exit_code;
    HWND window = CreateWindowExW(0, program.class_name, program.title, program.style, program.position.x,
                                  program.position.y, program.size.cx, program.size.cy, nullptr, nullptr, instance,
                                  &start_up_exit_code);
    if (!window) return start_up_exit_code;
    return RunDialogLikeMessageLoop(window, show_command, program.key_chords);
}

BOOL EndStartUp(const CREATESTRUCTW* create, int exit_code) {
    *static_cast<int*>(create->lpCreateParams) = exit_code;
    return FALSE;
}

}  // namespace morvane
