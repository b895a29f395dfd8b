#pragma once
// The password dialogs of locked cards, run by the dialog manager, so that
// Enter, Esc, Tab and the focus come from it; their templates are in
// password_dialogs.rc, which each program's resources include. A password
// leaves a dialog only as UTF-8 of its NFC form, handed to the caller while
// the dialog waits; its boxes are emptied and every buffer that held it is
// wiped.
#include <windows.h>

#include <string>
#include <string_view>

#include "function_ref.h"
#include "password_dialog_ids.h"
#include "unlocking.h"

namespace morvane {

inline constexpr int kMaxPasswordCharacters = 256;

// Tries a password: what came of it. The prompt stays on kNotOpened.
using PasswordCheck = FunctionRef<Unlocking(std::string_view password)>;

// The prompt for a locked card's password: titled with the card name, the
// text "密保卡“<card name>”已加密，请输入密码：", one password box, 确定 and 取消.
// `check` runs while the prompt waits, with the wait cursor and 确定
// disabled; on a wrong password (kNotOpened) the prompt stays, saying so,
// with its box's text selected. Cancel, Esc and the close box give
// kNotOpened. While `owner` is not shown yet, the prompt has a taskbar
// button of its own.
Unlocking AskForCardPassword(HWND owner, const std::wstring& card_name, PasswordCheck check);

// Sets a new password, with or without the account's wrap: whether it
// could be.
using PasswordSetter = FunctionRef<bool(std::string_view password, bool account)>;

enum class NewPasswordOutcome { kSet, kCancelled, kFailed };

// 设置密码: the password twice and the account option, which starts as
// `account`. An empty password and two that differ are said inside the
// dialog, which stays. On 确定 `set` runs while the dialog waits.
NewPasswordOutcome AskForNewPassword(HWND owner, bool account, PasswordSetter set);

}  // namespace morvane
