#pragma once
#include <windows.h>

#include <cstddef>
#include <string_view>

namespace morvane::check {

// Sent to a coordinate box's parent when Enter (character 13) is typed into
// it: wParam is the box's id, lParam the box.
inline constexpr UINT kCoordinateBoxEnter = WM_APP;

// Makes an edit control a coordinate box (SetWindowSubclass): it holds at
// most `limit` bytes of GBK, a Chinese character 2, counted as the text
// would stand after typed characters, WM_IME_CHAR and pastes replaced the
// selection (the edit control's own limit counts UTF-16 units, so one
// Chinese character would pass as one); a character GBK cannot hold never
// enters, since no card row could be asked for with it. Enter is told to
// the parent (kCoordinateBoxEnter) instead of beeping. The edit control's
// limit is set to `limit` too, for whoever reads it back.
//
// The tenth column is the one coordinate of three characters: a "0" typed
// into the box while it is empty or wholly selected, as it is once the
// focus has moved on to it, completes a row letter and "1" in `previous`
// (null for the first box) to A10, and a "0" typed after the box's own
// letter and "1" completes that; a paste that begins with a letter and "10"
// puts those three in the box. Everything else keeps the limit.
void MakeCoordinateBox(HWND edit, int limit, HWND previous);

// The longest start of `text` that is whole characters GBK can hold, no line
// break and at most `room` GBK bytes: what a paste into a box with that room
// inserts.
std::wstring_view FittingStart(std::wstring_view text, std::size_t room);

}  // namespace morvane::check
