#pragma once
// Display scale: the DPI a window is shown at, lengths of the 96-DPI layout
// tables at that DPI, and the GUI font made for it.
#include <windows.h>

#include "handles.h"

// windowsx.h has no cracker for WM_DPICHANGED:
// void OnDpiChanged(HWND window, UINT dpi, const RECT* suggested)
#define HANDLE_WM_DPICHANGED(hwnd, wParam, lParam, fn) \
    ((fn)((hwnd), HIWORD(wParam), reinterpret_cast<const RECT*>(lParam)), 0L)

namespace morvane {

// The DPI the layout tables are drawn for.
inline constexpr UINT kLayoutDpi = 96;

// A length of a layout table in pixels at `dpi`, rounded to the nearest.
int ScaleToDpi(int layout_pixels, UINT dpi);

// The DPI the system made its stock objects for (that of the primary
// monitor when the user logged on).
UINT SystemDpi();

// The DPI of the monitor `window` is on where the system tells it (Windows 10
// 1607 and later), else the system DPI.
UINT DpiOfWindow(HWND window);

// The outer size at `dpi` of a window with this style whose layout gives it
// `layout_size` at 96 DPI: `layout_size` scaled, but never less than its
// client area scaled in the frame and title bar the system draws at `dpi`.
// `layout_size` itself at 96 DPI.
SIZE OuterSizeForDpi(SIZE layout_size, DWORD style, DWORD extended_style, UINT dpi);

// The default GUI font at one DPI. The stock object is the system's dialog
// font for its code page (SimSun 9 pt on Chinese systems), made for the
// system DPI: it serves as it is there, and at any other DPI a font of the
// same face at that DPI's size is made and owned.
class GuiFont {
public:
    GuiFont() = default;  // the stock object
    explicit GuiFont(UINT dpi);
    HFONT Handle() const;

private:
    UniqueFont made_;
};

}  // namespace morvane
