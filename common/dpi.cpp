#include "dpi.h"

#include <algorithm>

#include "system_library.h"

// Windows 10 1607's functions, which the SDK declares only from that
// version on; the programs look them up at run time, so that they still
// start on Windows 7.
extern "C" {
UINT WINAPI GetDpiForWindow(HWND);
UINT WINAPI GetDpiForSystem();
BOOL WINAPI AdjustWindowRectExForDpi(LPRECT, DWORD, BOOL, DWORD, UINT);
}

namespace morvane {

namespace {

SIZE SizeOf(const RECT& rect) { return {rect.right - rect.left, rect.bottom - rect.top}; }

// The frame and title bar around a client area, as widths and heights.
SIZE FrameSize(DWORD style, DWORD extended_style, UINT dpi) {
    SYSTEM_FUNCTION(L"user32.dll", AdjustWindowRectExForDpi);
    RECT frame{};
    if (AdjustWindowRectExForDpi_) {
        AdjustWindowRectExForDpi_(&frame, style, FALSE, extended_style, dpi);
        return SizeOf(frame);
    }
    // Without it (before Windows 10 1607) every frame is drawn with the
    // system DPI's metrics; the frame at another DPI is estimated from them.
    AdjustWindowRectEx(&frame, style, FALSE, extended_style);
    const SIZE system_frame = SizeOf(frame);
    const UINT system_dpi = SystemDpi();
    return {MulDiv(system_frame.cx, static_cast<int>(dpi), static_cast<int>(system_dpi)),
            MulDiv(system_frame.cy, static_cast<int>(dpi), static_cast<int>(system_dpi))};
}

HFONT StockGuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace

int ScaleToDpi(int layout_pixels, UINT dpi) {
    return MulDiv(layout_pixels, static_cast<int>(dpi), static_cast<int>(kLayoutDpi));
}

UINT SystemDpi() {
    SYSTEM_FUNCTION(L"user32.dll", GetDpiForSystem);
    if (GetDpiForSystem_) return GetDpiForSystem_();
    const DeviceContext screen;
    const int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kLayoutDpi;
}

UINT DpiOfWindow(HWND window) {
    SYSTEM_FUNCTION(L"user32.dll", GetDpiForWindow);
    const UINT dpi = GetDpiForWindow_ ? GetDpiForWindow_(window) : 0;
    return dpi ? dpi : SystemDpi();
}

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

GuiFont::GuiFont(UINT dpi) {
    const UINT system_dpi = SystemDpi();
    LOGFONTW font{};
    if (dpi == system_dpi || !GetObjectW(StockGuiFont(), sizeof font, &font)) return;
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(system_dpi));
    font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(dpi), static_cast<int>(system_dpi));
    made_.Reset(CreateFontIndirectW(&font));
}

HFONT GuiFont::Handle() const { return made_ ? made_.Get() : StockGuiFont(); }

}  // namespace morvane
