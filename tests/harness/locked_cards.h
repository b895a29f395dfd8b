#pragma once
// Locked cards for the window tests: made in the test's own process with the
// card store's code and Windows' cipher, and their password prompts answered.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "card_file_text.h"
#include "window_harness.h"

namespace morvane::test {

// The password of every locked card the tests make: 密保卡口令.
inline constexpr wchar_t kCardPassword[] = L"\u5bc6\u4fdd\u5361\u53e3\u4ee4";

// A card file (GBK bytes, as ScratchDirectory::WriteCardFile takes them)
// locked with kCardPassword at the least iteration count, whose key is
// known, so that making it derives nothing; with the account's wrap where
// `account`.
std::string LockedCardFile(std::string_view serial_number, const std::vector<std::string>& rows, bool account);

using testing::SetValueIn;
using testing::ValueIn;

// The password prompt of `program`: a dialog with a password box.
HWND WaitForPasswordPrompt(const RunningProgram& program, std::chrono::milliseconds deadline = kDefaultDeadline);

// Types `password` into the prompt as the user does, and presses Enter.
::testing::AssertionResult AnswerPasswordPrompt(HWND prompt, std::wstring_view password);

}  // namespace morvane::test
