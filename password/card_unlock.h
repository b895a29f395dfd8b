#pragma once
// A locked card opened by a program: by the Windows account's wrap where it
// opens, else by the password the user gives the prompt; and what the
// programs say of a card that does not open.
#include <windows.h>

#include <optional>
#include <string>

#include "card_lock.h"

namespace morvane {

inline constexpr wchar_t kDamagedCardText[] = L"密保卡文件已损坏或被改动，无法读出！";
inline constexpr wchar_t kNewerCardText[] = L"这张密保卡由更新版本的 Morvane 加密，请用新版本打开。";
inline constexpr wchar_t kCipherFailedText[] = L"系统的加密功能出错，无法打开密保卡。";

// What is said of a card that reads in `state`, or was opened to
// `unlocking`, and cannot be used: damaged, locked by a newer Morvane, or
// the system's cryptography failing; null for any other.
inline const wchar_t* RefusalText(CardState state) {
    switch (state) {
        case CardState::kDamaged: return kDamagedCardText;
        case CardState::kNewerVersion: return kNewerCardText;
        case CardState::kCipherFailed: return kCipherFailedText;
        default: return nullptr;
    }
}
inline const wchar_t* RefusalText(Unlocking unlocking) {
    switch (unlocking) {
        case Unlocking::kDamaged: return kDamagedCardText;
        case Unlocking::kCipherFailed: return kCipherFailedText;
        default: return nullptr;
    }
}

// kNotOpened: the user cancelled the prompt.
Unlocking UnlockCard(HWND owner, const std::wstring& card_name, const LockHeader& header, std::optional<CardLock>& lock);

}  // namespace morvane
