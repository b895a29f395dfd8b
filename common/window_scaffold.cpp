/*
 * Lays out a window's controls from a table in 96 DPI pixels, scaled to the window's DPI, and runs
 * a program's one window. ScaledLayout::Create sizes the window and makes the controls with a GUI
 * font for that DPI; OnDpiChanged moves and refonts the same controls, found again by their ids.
 * DPI functions of newer Windows are looked up in user32 at run time, with the system DPI as the
 * fallback. RunProgram registers the class, makes the window with a pointer to an exit code that
 * EndStartUp sets from WM_CREATE, then runs a loop that turns key chords into WM_COMMAND ahead of
 * the dialog manager.
 */
#include "window_scaffold.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace morvane {

// Both label kinds are static controls and both button kinds are buttons: the kind picks only the
// class, and the rest of the look comes from each row's style.
const wchar_t* WindowClassOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::kLabel:
        case ControlKind::kInvisibleLabel: return WC_STATICW;
        case ControlKind::kEditBox: return WC_EDITW;
        case ControlKind::kButton:
        case ControlKind::kCheckBox: return WC_BUTTONW;
        case ControlKind::kListBox: return WC_LISTBOXW;
        case ControlKind::kStatusBar: return STATUSCLASSNAMEW;
    }
    // Reached only for a value outside the enumerators, since each case returns.
    return WC_STATICW;
}

namespace {

// Functions of Windows 10 1607 and later, looked up at run time so that the
// programs still start on Windows 7.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForSystemFunction = UINT(WINAPI*)();
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// Null when this user32 lacks the function, so each caller has a fallback.
template <typename Function>
Function User32Function(const char* name) {
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// Holds the screen's device context for one scope and releases it once; dc is null when GetDC
// fails.
struct ScreenContext {
    HDC dc = GetDC(nullptr);
    ~ScreenContext() {
        if (dc) ReleaseDC(nullptr, dc);
    }
    ScreenContext() = default;
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;
};

SIZE SizeOf(const RECT& rect) { return {rect.right - rect.left, rect.bottom - rect.top}; }

// The frame and title bar around a client area, as widths and heights.
SIZE FrameSize(DWORD style, DWORD extended_style, UINT dpi) {
    // Looked up at the first call and kept for the process.
    static const auto adjust_for_dpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame{};
    if (adjust_for_dpi) {
        adjust_for_dpi(&frame, style, FALSE, extended_style, dpi);
        return SizeOf(frame);
    }
    // Without it (before Windows 10 1607) every frame is drawn with the
    // system DPI's metrics; the frame at another DPI is estimated from them.
    AdjustWindowRectEx(&frame, style, FALSE, extended_style);
    // For example, a system frame of 16 by 38 at 96 DPI is estimated at 144 DPI as 24 by 57.
    const SIZE system_frame = SizeOf(frame);
    const UINT system_dpi = SystemDpi();
    return {MulDiv(system_frame.cx, static_cast<int>(dpi), static_cast<int>(system_dpi)),
            MulDiv(system_frame.cy, static_cast<int>(dpi), static_cast<int>(system_dpi))};
}

HFONT StockGuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace

// For example, 75 layout pixels at 120 DPI: 75 * 120 / 96 = 93.75, which MulDiv rounds to 94.
int ScaleToDpi(int layout_pixels, UINT dpi) {
    return MulDiv(layout_pixels, static_cast<int>(dpi), static_cast<int>(kLayoutDpi));
}

// GetDpiForSystem where user32 has it, else the screen's LOGPIXELSY; 96 when neither gives a
// positive value.
UINT SystemDpi() {
    static const auto get_dpi_for_system = User32Function<GetDpiForSystemFunction>("GetDpiForSystem");
    if (get_dpi_for_system) return get_dpi_for_system();
    const ScreenContext screen;
    const int dpi = screen.dc ? GetDeviceCaps(screen.dc, LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kLayoutDpi;
}

// A zero from GetDpiForWindow, or its absence, falls back to the system DPI.
UINT DpiOfWindow(HWND window) {
    static const auto get_dpi_for_window = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    const UINT dpi = get_dpi_for_window ? get_dpi_for_window(window) : 0;
    return dpi ? dpi : SystemDpi();
}

// Scales the client part (layout size less the 96 DPI frame) and adds the real frame at dpi, but
// never goes below the whole size scaled. For example, 200 high with a 39 frame, at 144 DPI with a
// 62 frame: max(300, 242 + 62) = 304.
SIZE OuterSizeForDpi(SIZE layout_size, DWORD style, DWORD extended_style, UINT dpi) {
    if (dpi == kLayoutDpi) return layout_size;
    const SIZE layout_frame = FrameSize(style, extended_style, kLayoutDpi);
    const SIZE frame = FrameSize(style, extended_style, dpi);
    const auto scaled = [dpi](LONG layout_length, LONG layout_frame_length, LONG frame_length) {
        return std::max<LONG>(ScaleToDpi(layout_length, dpi),
                              ScaleToDpi(layout_length - layout_frame_length, dpi) + frame_length);
    };
    return {scaled(layout_size.cx, layout_frame.cx, frame.cx), scaled(layout_size.cy, layout_frame.cy, frame.cy)};
}

// At the system DPI nothing is made and the stock font is used as it is; otherwise a copy of it,
// height and width scaled by dpi over the system DPI. When GetObjectW fails, made_ stays empty.
GuiFont::GuiFont(UINT dpi) {
    const UINT system_dpi = SystemDpi();
    LOGFONTW font{};
    if (dpi == system_dpi || !GetObjectW(StockGuiFont(), sizeof font, &font)) return;
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(system_dpi));
    font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(dpi), static_cast<int>(system_dpi));
    made_.reset(CreateFontIndirectW(&font));
}

// The stock font whenever no font was made.
HFONT GuiFont::Handle() const { return made_ ? made_.get() : StockGuiFont(); }

// Each row becomes a child whose control id is its id, at its place scaled to dpi. An invisible
// label is made hidden and gets no font. Returns false at the first control that cannot be made;
// those made before it stay.
bool CreateControls(HWND parent, std::span<const ControlLayout> layout, UINT dpi, HFONT font) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    for (const ControlLayout& control : layout) {
        const bool shown = control.kind != ControlKind::kInvisibleLabel;
        const DWORD style = WS_CHILD | (shown ? WS_VISIBLE : 0) | control.style;
        HWND created = CreateWindowExW(control.extended_style, WindowClassOf(control.kind), control.caption,
                                       style, ScaleToDpi(control.left, dpi),
                                       ScaleToDpi(control.top, dpi), ScaleToDpi(control.width, dpi),
                                       ScaleToDpi(control.height, dpi), parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
        if (!created) return false;
        // No redraw: the window has not been shown yet.
        if (shown) SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return true;
}

// Controls are found by id, so a row without its control is skipped; the font is set with a
// redraw, as the window is already on screen.
void PlaceControls(HWND parent, std::span<const ControlLayout> layout, UINT dpi, HFONT font) {
    for (const ControlLayout& control : layout) {
        if (control.kind == ControlKind::kInvisibleLabel) continue;
        HWND placed = GetDlgItem(parent, control.id);
        if (!placed) continue;
        SendMessageW(placed, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        if (control.kind == ControlKind::kStatusBar) {
            // Its height follows its font; its place, the parent's client area.
            SendMessageW(placed, WM_SIZE, 0, 0);
        } else {
            SetWindowPos(placed, nullptr, ScaleToDpi(control.left, dpi), ScaleToDpi(control.top, dpi),
                         ScaleToDpi(control.width, dpi), ScaleToDpi(control.height, dpi),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

// Runs from WM_CREATE: resizes the window for its DPI, keeps a font for that DPI in font_ and
// makes the controls with it. False when a control cannot be made.
bool ScaledLayout::Create(HWND window) {
    const UINT dpi = DpiOfWindow(window);
    // The window was made at its size for 96 DPI.
    if (dpi != kLayoutDpi) {
        const SIZE outer = OuterSizeForDpi(outer_size_, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                                           static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi);
        SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Kept in the layout, since the controls draw with its handle for as long as they live.
    font_ = GuiFont(dpi);
    return CreateControls(window, controls_, dpi, font_.Handle());
}

// Takes the rectangle that WM_DPICHANGED proposes as it is, then refits the controls to the new
// DPI.
void ScaledLayout::OnDpiChanged(HWND window, UINT dpi, const RECT& suggested) {
    const SIZE size = SizeOf(suggested);
    SetWindowPos(window, nullptr, suggested.left, suggested.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    GuiFont font(dpi);
    PlaceControls(window, controls_, dpi, font.Handle());
    // The previous font goes only now that no control draws with it.
    font_ = std::move(font);
}

// As a dialog does: a deactivation while the focus is elsewhere (or nowhere)
// keeps what was remembered before.
void FocusKeeper::OnActivate(HWND window, UINT state, BOOL minimized, HWND first_control) {
    // Only a focus inside window is remembered. On activation the remembered control is used while
    // it is still a child, else first_control; a minimized activation moves no focus.
    if (state == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) remembered_ = focus;
    } else if (!minimized) {
        SetFocus(remembered_ && IsChild(window, remembered_) ? remembered_ : first_control);
    }
}

namespace {

// Null when the resource is missing; the class then has no icon.
HICON LoadProgramIcon(HINSTANCE instance, int icon_id, int width_metric, int height_metric) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(icon_id), IMAGE_ICON,
                                         GetSystemMetrics(width_metric), GetSystemMetrics(height_metric), 0));
}

}  // namespace

// Fails also when the class name is registered already, so it runs once a process.
bool RegisterProgramClass(HINSTANCE instance, const ProgramWindow& program) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = program.procedure;
    window_class.hInstance = instance;
    window_class.hIcon = LoadProgramIcon(instance, program.icon_id, SM_CXICON, SM_CYICON);
    window_class.hIconSm = LoadProgramIcon(instance, program.icon_id, SM_CXSMICON, SM_CYSMICON);
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = program.class_name;
    return RegisterClassExW(&window_class) != 0;
}

namespace {

// GetKeyState sets the high bit, which makes the SHORT negative, while the key is down.
bool IsKeyDown(SHORT state) { return state < 0; }

// The command of the key chord that the WM_KEYDOWN `message` presses, or 0.
// Alt with Ctrl is AltGr, which types characters.
int KeyCommandOf(const MSG& message, std::span<const KeyCommand> key_commands) {
    // With Alt down no row matches, so AltGr characters and Alt access keys go on to the dialog
    // manager.
    if (IsKeyDown(GetKeyState(VK_MENU))) return 0;
    const bool control = IsKeyDown(GetKeyState(VK_CONTROL));
    const bool shift = IsKeyDown(GetKeyState(VK_SHIFT));
    // Ctrl and Shift must match exactly: a row for Ctrl+S is not hit by Ctrl+Shift+S. The first
    // matching row wins.
    for (const KeyCommand& key : key_commands)
        if (key.virtual_key == message.wParam && key.control == control && key.shift == shift) return key.command;
    return 0;
}

// Bit 30 is the key's previous state: set when it was down already, as on an auto-repeat.
bool IsAutoRepeat(const MSG& message) { return (message.lParam & (1 << 30)) != 0; }

}  // namespace

int RunDialogLikeMessageLoop(HWND window, int show_command, std::span<const KeyCommand> key_commands) {
    ShowWindow(window, show_command);
    UpdateWindow(window);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN && (message.hwnd == window || IsChild(window, message.hwnd))) {
            // No window of ours gives Esc a meaning: the dialog manager would
            // turn it into IDCANCEL, which none handles, and a multi-line edit
            // box into WM_CLOSE to its parent, losing what was typed. Message
            // boxes run their own loop and still close on Esc.
            if (message.wParam == VK_ESCAPE) continue;
            // A chord's repeats are swallowed as well, so holding it neither runs the command
            // again nor reaches the dialog manager as the plain key.
            if (const int command = KeyCommandOf(message, key_commands)) {
                // A high word of 1 is how an accelerator marks WM_COMMAND, so the window handles
                // it as one; the message is sent, and the command runs before the next message is
                // read.
                if (!IsAutoRepeat(message)) SendMessageW(window, WM_COMMAND, MAKEWPARAM(command, 1), 0);
                continue;
            }
        }
        // Gives Tab, Shift+Tab and access keys their dialog meaning; a message it takes is not
        // dispatched again.
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // After WM_QUIT, wParam holds the code given to PostQuitMessage.
    return static_cast<int>(message.wParam);
}

int RunProgram(HINSTANCE instance, const ProgramWindow& program, int show_command) {
    INITCOMMONCONTROLSEX controls{sizeof controls, program.common_controls};
    InitCommonControlsEx(&controls);
    // Stays 1 unless the start-up calls EndStartUp, which reaches it through lpCreateParams while
    // CreateWindowExW runs.
    int start_up_exit_code = 1;
    if (!RegisterProgramClass(instance, program)) return start_up_exit_code;
    HWND window = CreateWindowExW(0, program.class_name, program.title, program.style, program.position.x,
                                  program.position.y, program.size.cx, program.size.cy, nullptr, nullptr, instance,
                                  &start_up_exit_code);
    // A WM_CREATE that returned FALSE fails the creation, and its exit code is returned.
    if (!window) return start_up_exit_code;
    return RunDialogLikeMessageLoop(window, show_command, program.key_commands);
}

// lpCreateParams is the pointer that RunProgram gives CreateWindowExW, valid only during that
// call.
BOOL EndStartUp(const CREATESTRUCTA* create, int exit_code) {
    *static_cast<int*>(create->lpCreateParams) = exit_code;
    return FALSE;
}

// The C runtime has cut the command line before wWinMain, by the rules of
// CommandLineToArgvW, which would load shell32 into every program for it.
std::vector<std::wstring> CommandLineArguments() {
    std::vector<std::wstring> arguments;
    // Index 0, the program's own path, is left out; a null __wargv gives no arguments.
    for (int i = 1; __wargv && i < __argc; ++i) arguments.emplace_back(__wargv[i]);
    return arguments;
}

std::wstring WindowText(HWND window) {
    // One more than the length, for the terminating null that GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // Cut to the count GetWindowTextW copied, which may be shorter than the length it reported;
    // empty when it copies nothing.
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A missing id gives a null window and so an empty text.
std::wstring ControlText(HWND parent, int id) { return WindowText(GetDlgItem(parent, id)); }

}  // namespace morvane
