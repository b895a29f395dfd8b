#pragma once
// A plain window, unlike a dialog, does not give the focus back to its
// controls when it is activated again (after a message box, or switching
// programs). Call from the window's WM_ACTIVATE handler.
#include <windows.h>

namespace morvane {

class FocusKeeper {
public:
    // On deactivation remembers the focused control, if the focus is in
    // `window`; on activation gives the focus back to it, or to
    // `first_control` when none has been remembered.
    void OnActivate(HWND window, UINT state, BOOL minimized, HWND first_control);

private:
    HWND remembered_ = nullptr;
};

}  // namespace morvane
