#include "focus_keeper.h"

namespace morvane {

// As a dialog does: a deactivation while the focus is elsewhere (or nowhere)
// keeps what was remembered before.
void FocusKeeper::OnActivate(HWND window, UINT state, BOOL minimized, HWND first_control) {
    if (state == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) remembered_ = focus;
    } else if (!minimized) {
        SetFocus(remembered_ && IsChild(window, remembered_) ? remembered_ : first_control);
    }
}

}  // namespace morvane
