#pragma once
// What a window or an edit box holds: its text, and the selection in it.
#include <windows.h>

#include <string>
#include <utility>

namespace morvane {

// A window's text, and the text of the child control `id` of `parent`.
std::wstring WindowText(HWND window);
std::wstring ControlText(HWND parent, int id);
void SetControlText(HWND parent, int id, const wchar_t* text);

// The selection in an edit box, [start, end) in UTF-16 units (EM_GETSEL).
std::pair<DWORD, DWORD> EditSelection(HWND box);

}  // namespace morvane
