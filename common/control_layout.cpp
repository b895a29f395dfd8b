/*
 * Builds a window's child controls from a ControlLayout table given at 96 DPI, scaled to the
 * window's DPI, and moves them again when the DPI changes. ScaledLayout::Create sizes the window
 * for its DPI, makes the font, and creates the controls in table order. OnDpiChanged moves the
 * window to the suggested rectangle, places the controls with a new font, and only then drops the
 * old font. Invisible labels are created hidden and without a font, and placing skips them.
 */
#include "control_layout.h"

#include <commctrl.h>

#include <utility>

namespace morvane {

// Kinds not listed fall back to a static control.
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
    return WC_STATICW;
}

// Stops at the first control that cannot be made and returns false, leaving the ones already made
// in place. The id goes in as the child's menu handle, which is what GetDlgItem finds it by.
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
        if (shown) SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return true;
}

// A control that cannot be found is skipped. The font is set with a redraw because the controls
// are already showing.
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

// The font is kept in font_ because the controls draw with it for as long as they live.
bool ScaledLayout::Create(HWND window) {
    const UINT dpi = DpiOfWindow(window);
    // The window was made at its size for 96 DPI.
    if (dpi != kLayoutDpi) {
        // Outer size for this DPI, taken from the layout's client size and the window's styles.
        const SIZE outer = OuterSizeForDpi(outer_size_, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                                           static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi);
        SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    font_ = GuiFont(dpi);
    return CreateControls(window, controls_, dpi, font_.Handle());
}

// The suggested rectangle is taken as it is, both the place and the size.
void ScaledLayout::OnDpiChanged(HWND window, UINT dpi, const RECT& suggested) {
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    GuiFont font(dpi);
    PlaceControls(window, controls_, dpi, font.Handle());
    // The previous font goes only now that no control draws with it.
    font_ = std::move(font);
}

}  // namespace morvane
