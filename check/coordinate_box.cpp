#include "coordinate_box.h"

#include <commctrl.h>
#include <windowsx.h>

#include <string>

#include "clipboard.h"
#include "text.h"
#include "window_text.h"

namespace morvane::check {

namespace {

constexpr UINT_PTR kSubclassId = 2;  // apart from the clipboard's (1)

// What a cracked message hands on to the edit control.
LRESULT Forward(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefSubclassProc(box, message, wparam, lparam);
}

// GBK bytes the box may still take in place of its selection, under the
// limit MakeCoordinateBox gave it. Text GBK cannot hold (set from outside)
// leaves no room.
std::size_t RoomFor(HWND box) {
    const auto limit = static_cast<std::size_t>(SendMessageW(box, EM_GETLIMITTEXT, 0, 0));
    std::wstring text = WindowText(box);
    const auto [start, end] = EditSelection(box);
    if (start <= end && end <= text.size()) text.erase(start, end - start);
    const std::size_t kept = GbkLength(text).value_or(limit);
    return kept < limit ? limit - kept : 0;
}

// Whether the typed character `typed` may enter the box. Half a surrogate
// pair is no character GBK holds.
bool Fits(HWND box, wchar_t typed) {
    const std::optional<std::size_t> length = GbkLength(std::wstring_view(&typed, 1));
    return length && RoomFor(box) >= *length;
}

void OnChar(HWND box, TCHAR typed, int repeats) {
    if (typed == L'\r') {
        SendMessageW(GetParent(box), kCoordinateBoxEnter, static_cast<WPARAM>(GetDlgCtrlID(box)),
                     reinterpret_cast<LPARAM>(box));
        return;
    }
    if (typed < 0x20 || typed == 0x7F) {  // Backspace, Ctrl+V ...
        FORWARD_WM_CHAR(box, typed, repeats, Forward);
        return;
    }
    // One at a time: a held key's repeat count must not take it past the room.
    if (Fits(box, typed)) FORWARD_WM_CHAR(box, typed, 1, Forward);
}

UINT OnGetDlgCode(HWND box, LPMSG message) {
    UINT code = FORWARD_WM_GETDLGCODE(box, message, Forward);
    // Enter must reach the box, not the dialog manager's default button.
    if (message && (message->message == WM_KEYDOWN || message->message == WM_CHAR) && message->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
    return code;
}

void OnPaste(HWND box) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboardPatiently(box)) return;
    std::wstring pasted;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            pasted = text;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    std::wstring fitting(FittingStart(pasted, RoomFor(box)));
    if (fitting.empty()) return;
    CharUpperBuffW(fitting.data(), static_cast<DWORD>(fitting.size()));
    SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(fitting.c_str()));
}

// An input method's result: in a Unicode window, one UTF-16 character.
// windowsx.h has no cracker for it.
LRESULT OnImeChar(HWND box, WPARAM code, LPARAM lparam) {
    return Fits(box, static_cast<wchar_t>(code)) ? Forward(box, WM_IME_CHAR, code, lparam) : 0;
}

void OnNcDestroy(HWND box);

LRESULT CALLBACK CoordinateBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
        HANDLE_MSG(box, WM_CHAR, OnChar);
        HANDLE_MSG(box, WM_PASTE, OnPaste);
        HANDLE_MSG(box, WM_GETDLGCODE, OnGetDlgCode);
        HANDLE_MSG(box, WM_NCDESTROY, OnNcDestroy);
        case WM_IME_CHAR: return OnImeChar(box, wParam, lParam);
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

void OnNcDestroy(HWND box) {
    RemoveWindowSubclass(box, CoordinateBoxProc, kSubclassId);
    FORWARD_WM_NCDESTROY(box, Forward);
}

}  // namespace

std::wstring_view FittingStart(std::wstring_view text, std::size_t room) {
    std::size_t end = 0, bytes = 0;
    for (; end < text.size() && text[end] != L'\r' && text[end] != L'\n'; ++end) {
        const std::optional<std::size_t> length = GbkLength(text.substr(end, 1));
        if (!length || bytes + *length > room) break;
        bytes += *length;
    }
    return text.substr(0, end);
}

void MakeCoordinateBox(HWND edit, int limit) {
    SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    SetWindowSubclass(edit, CoordinateBoxProc, kSubclassId, 0);
}

}  // namespace morvane::check
