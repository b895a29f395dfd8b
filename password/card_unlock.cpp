/*
 * Tries the account's wrap first; only a card it leaves unopened prompts for a password, whose key
 * is tried by OpenWithPasswordKey.
 */
#include "card_unlock.h"

#include "password_dialogs.h"
#include "system_cipher.h"

namespace morvane {

Unlocking UnlockCard(HWND owner, const std::wstring& card_name, const LockHeader& header, std::optional<CardLock>& lock) {
    CardCipher& cipher = SystemCipher();
    const Unlocking by_account = OpenWithAccount(cipher, header, lock);
    // Damage or a cipher failure returns here, without prompting.
    if (by_account != Unlocking::kNotOpened) return by_account;
    return AskForCardPassword(owner, card_name, header, [&](const SecretKey& password_key) {
        return OpenWithPasswordKey(cipher, header, password_key, lock);
    });
}

}  // namespace morvane
