#pragma once
// The password dialogs of locked cards, run by the dialog manager, so that
// Enter, Esc, Tab and the focus come from it; their templates are in
// password_dialogs.rc, which each program's resources include.
//
// A password leaves a dialog only as UTF-8 of its NFC form, from which its
// key is derived on a thread of its own (key_derivation.h) while the dialog
// goes on answering, with the wait cursor, its boxes read-only and 确定
// disabled. Cancel, Esc and the close box end a dialog at once, whatever is
// being derived. Every copy of what was typed is wiped: the boxes' buffers,
// their undo buffers among them, are overwritten in place as soon as the
// dialog has read them, and never grow while a password is typed.
#include <windows.h>

#include <string>

#include "card_lock.h"
#include "function_ref.h"
#include "password_dialog_ids.h"

namespace morvane {

inline constexpr int kMaxPasswordCharacters = 256;

// Tries the key of the password typed: what came of it. The prompt stays on
// kNotOpened.
using PasswordKeyCheck = FunctionRef<Unlocking(const SecretKey& password_key)>;

// The prompt for a locked card's password: titled with the card name, the
// text "密保卡“<card name>”已加密，请输入密码：", one password box, 确定 and 取消.
// The key is derived with the header's salt and count, then `check` runs.
// On a wrong password the prompt stays, saying so, its box empty with the
// focus in it. Cancel gives kNotOpened; a password that makes no key, a
// failure of the cipher or a damaged card end it with what `check` gave.
// While `owner` is not shown yet, the prompt has a taskbar button of its own.
Unlocking AskForCardPassword(HWND owner, const std::wstring& card_name, const LockHeader& header,
                             PasswordKeyCheck check);

// Sets a new password's key, with or without the account's wrap: whether
// it could be.
using PasswordKeySetter = FunctionRef<bool(const PasswordKey& key, bool account)>;

enum class NewPasswordOutcome { kSet, kCancelled, kFailed };

// 设置密码: the password twice and the account option, which starts as
// `account`. An empty password and two that differ are said inside the
// dialog, which stays. On 确定 the key is derived with a new salt at the
// count calibrated on this machine, then `set` runs.
NewPasswordOutcome AskForNewPassword(HWND owner, bool account, PasswordKeySetter set);

}  // namespace morvane
