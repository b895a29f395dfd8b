/*
 * Reads and sets the text of windows and of child controls, and reads an edit box's selection.
 */
#include "window_text.h"

namespace morvane {

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // Trims to the count actually copied, which can be less than the length reported; zero, on
    // failure, leaves the string empty.
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ControlText(HWND parent, int id) { return WindowText(GetDlgItem(parent, id)); }

void SetControlText(HWND parent, int id, const wchar_t* text) { SetWindowTextW(GetDlgItem(parent, id), text); }

std::pair<DWORD, DWORD> EditSelection(HWND box) {
    DWORD start = 0, end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

}  // namespace morvane
