#pragma once
// A window's controls as one table of rows (name, kind, place and size at
// 96 DPI, caption, options), made in one loop and scaled with the window.
#include <windows.h>

#include <span>

#include "dpi.h"

namespace morvane {

// kInvisibleLabel: a label nobody sees, there for screen readers. They name
// an edit box or a list box by the label that stands nearest before it in
// z-order, which is the table's order; so the row right before a box names
// it, where a visible label would say too little or nothing. Made hidden, it
// is neither drawn nor reached by Tab, and takes no place and no font.
enum class ControlKind { kLabel, kInvisibleLabel, kEditBox, kButton, kCheckBox, kListBox, kStatusBar };

// The id of a row that no code looks up: an invisible label.
inline constexpr int kUnnamedControl = -1;

// The window class that makes a control of `kind`.
const wchar_t* WindowClassOf(ControlKind kind);

// One row of a window's layout table. Positions are client-area pixels at
// 96 DPI; `style` is added to WS_CHILD | WS_VISIBLE (WS_CHILD alone for an
// invisible label).
struct ControlLayout {
    int id;
    ControlKind kind;
    int left, top, width, height;
    const wchar_t* caption;
    DWORD style;
    DWORD extended_style;
};

// Creates the controls of `layout` as children of `parent`, in the table's
// order (which is the Tab order), placed for `dpi` and drawn in `font`.
// False as soon as one cannot be made.
bool CreateControls(HWND parent, std::span<const ControlLayout> layout, UINT dpi = kLayoutDpi,
                    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));

// Places the controls that CreateControls made from `layout` for `dpi` and
// gives them `font`; their texts, selections and the focus stay. A status
// bar lays itself along the bottom edge.
void PlaceControls(HWND parent, std::span<const ControlLayout> layout, UINT dpi, HFONT font);

// A program window laid out from its table: its outer size and its controls
// scaled to the DPI of the monitor it opens on, and again whenever it moves
// to a monitor of another scale.
class ScaledLayout {
public:
    // `outer_size`: the window's size at 96 DPI, frame and title bar included.
    ScaledLayout(std::span<const ControlLayout> controls, SIZE outer_size)
        : controls_(controls), outer_size_(outer_size) {}

    // From WM_CREATE: sizes the window for its DPI and makes its controls.
    // False as soon as one cannot be made.
    bool Create(HWND window);

    // WM_DPICHANGED: the window takes the `suggested` rectangle (screen
    // coordinates), its controls their places and font for `dpi`.
    void OnDpiChanged(HWND window, UINT dpi, const RECT& suggested);

private:
    std::span<const ControlLayout> controls_;
    SIZE outer_size_;
    GuiFont font_;
};

}  // namespace morvane
