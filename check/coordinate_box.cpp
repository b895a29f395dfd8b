#include "coordinate_box.h"

#include <commctrl.h>
#include <windowsx.h>

#include <string>

#include "ascii.h"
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

// A row letter and "1", which a "0" makes a coordinate of the tenth column.
bool IsLetterAndOne(std::wstring_view text) { return text.size() == 2 && IsAsciiLetter(text[0]) && text[1] == L'1'; }

// The row's tenth column, in upper case, past the box's limit (WM_SETTEXT
// does not heed it); the caret at the end.
void SetTenthColumn(HWND box, wchar_t letter) {
    wchar_t text[] = {letter, L'1', L'0', L'\0'};
    CharUpperBuffW(text, 1);
    SetWindowTextW(box, text);
    SendMessageW(box, EM_SETSEL, 3, 3);
}

// A "0" that completes A1 to A10: in the box before, where the focus has
// just moved on from (this box empty or wholly selected), which leaves this
// box its focus and selection; else in this box, right after its own A1.
bool CompletedTheTenthColumn(HWND box, HWND previous) {
    const std::wstring text = WindowText(box);
    const auto [start, end] = EditSelection(box);
    if (start == 0 && end == text.size() && previous) {
        const std::wstring before = WindowText(previous);
        if (!IsLetterAndOne(before)) return false;
        SetTenthColumn(previous, before[0]);
        return true;
    }
    if (start != end || end != text.size() || !IsLetterAndOne(text)) return false;
    SetTenthColumn(box, text[0]);
    return true;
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
    if (pasted.size() >= 3 && IsLetterAndOne(std::wstring_view(pasted).substr(0, 2)) && pasted[2] == L'0')
        return SetTenthColumn(box, pasted[0]);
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

// The subclass's data is the box before this one, which a "0" typed here
// may complete to the tenth column.
LRESULT CALLBACK CoordinateBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR previous) {
    switch (message) {
        case WM_CHAR:
            if (wParam == L'0' && CompletedTheTenthColumn(box, reinterpret_cast<HWND>(previous))) return 0;
            return HANDLE_WM_CHAR(box, wParam, lParam, OnChar);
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

void MakeCoordinateBox(HWND edit, int limit, HWND previous) {
    SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    SetWindowSubclass(edit, CoordinateBoxProc, kSubclassId, reinterpret_cast<DWORD_PTR>(previous));
}

}  // namespace morvane::check
