/*
 * Opens a locked card: first by the account's wrap, and only when that leaves it not opened, by
 * asking for the password, with both tries given the same lock.
 */
#include "card_unlock.h"

#include "password_dialogs.h"
#include "system_cipher.h"

namespace morvane {

Unlocking UnlockCard(HWND owner, const std::wstring& card_name, const LockHeader& header, std::optional<CardLock>& lock) {
    const Unlocking by_account = OpenWithAccount(SystemCipher(), header, lock);
    if (by_account != Unlocking::kNotOpened) return by_account;
    return AskForCardPassword(owner, card_name, [&](std::string_view password) {
        return OpenWithPassword(SystemCipher(), header, password, lock);
    });
}

}  // namespace morvane
