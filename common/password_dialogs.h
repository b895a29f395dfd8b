#pragma once
// The password dialogs of locked cards, run by the dialog manager, so that
// Enter, Esc, Tab and the focus come from it; their templates are in
// password_dialogs.rc, which each program's resources include. A password
// leaves a dialog only as UTF-8 of its NFC form, handed to the caller's
// `take` while the dialog waits; its boxes are emptied and every buffer
// that held it is wiped.
#include <windows.h>

#include <string>
#include <string_view>

#include "password_dialog_ids.h"
#include "unlocking.h"

namespace morvane {

inline constexpr int kMaxPasswordCharacters = 256;

// The prompt for a locked card's password: titled with the card name, the
// text "密保卡“<card name>”已加密，请输入密码：", one password box, 确定 and 取消.
// `take(std::string_view password)` tries a password and says what came of
// it; the prompt shows the wait cursor and disables 确定 meanwhile, and stays
// on a wrong password (kNotOpened), saying so, with its box's text
// selected. Cancel, Esc and the close box give kNotOpened. While `owner` is
// not shown yet, the prompt has a taskbar button of its own.
template <typename Take>
Unlocking AskForCardPassword(HWND owner, const std::wstring& card_name, Take take);

enum class NewPasswordOutcome { kSet, kCancelled, kFailed };

// 设置密码: the password twice and the account option, which starts as
// `account`. An empty password and two that differ are said inside the
// dialog, which stays. On 确定 `take(std::string_view password, bool account)`
// runs while the dialog waits, and says whether the password could be set.
template <typename Take>
NewPasswordOutcome AskForNewPassword(HWND owner, bool account, Take take);

// ---- the dialogs behind the templates

using PasswordCheck = Unlocking (*)(void* context, std::string_view password);
Unlocking AskForCardPassword(HWND owner, const std::wstring& card_name, PasswordCheck check, void* context);

using PasswordSetter = bool (*)(void* context, std::string_view password, bool account);
NewPasswordOutcome AskForNewPassword(HWND owner, bool account, PasswordSetter set, void* context);

template <typename Take>
Unlocking AskForCardPassword(HWND owner, const std::wstring& card_name, Take take) {
    return AskForCardPassword(
        owner, card_name,
        [](void* context, std::string_view password) { return (*static_cast<Take*>(context))(password); }, &take);
}

template <typename Take>
NewPasswordOutcome AskForNewPassword(HWND owner, bool account, Take take) {
    return AskForNewPassword(
        owner, account,
        [](void* context, std::string_view password, bool with_account) {
            return (*static_cast<Take*>(context))(password, with_account);
        },
        &take);
}

}  // namespace morvane
