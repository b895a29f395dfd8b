#include "password_dialogs.h"

#include <windowsx.h>

#include <optional>
#include <string>

#include "handles.h"
#include "key_derivation.h"
#include "system_cipher.h"
#include "text.h"
#include "window_text.h"
#include "wipe.h"

namespace morvane {

namespace {

constexpr wchar_t kWrongPasswordText[] = L"密码不对，请重新输入。";
constexpr wchar_t kEmptyPasswordText[] = L"密码不能为空。";
constexpr wchar_t kDifferentPasswordsText[] = L"两次输入的密码不一样，请重新输入。";
constexpr wchar_t kUnusableCharacterText[] = L"密码中有无法使用的字符。";

// Sent by the derivation's thread when the key is derived.
constexpr UINT kKeyDerived = WM_APP;

constexpr int kPasswordBoxes[] = {IDC_PASSWORD, IDC_REPEATED_PASSWORD};

// One procedure runs both dialogs: the prompt has a `check` and the header
// its key is derived for, 设置密码 a `set`.
struct DialogState {
    const std::wstring* card_name = nullptr;
    const LockHeader* header = nullptr;
    const PasswordKeyCheck* check = nullptr;
    const PasswordKeySetter* set = nullptr;
    bool account = false;
    PendingKey pending{};
    Unlocking unlocking = Unlocking::kNotOpened;
    NewPasswordOutcome new_password = NewPasswordOutcome::kCancelled;
};

DialogState& StateOf(HWND dialog) { return *reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// Overwrites what a password box holds, in its text buffer and in its undo
// buffer, in place, and empties it. SetWindowText(L"") would only shorten
// the text, leaving both buffers to be freed as they are, and emptying the
// undo buffer may clear only its first character. So the box is filled to
// its limit without undo, which overwrites its text buffer; then that
// filler is deleted with undo, which copies it over the undo buffer; then
// the undo is emptied. Done once when the dialog opens, it makes both
// buffers hold the limit, so that neither grows, leaving a shorter copy in
// freed memory, while a password is typed.
void OverwriteBox(HWND box) {
    const std::wstring filler(static_cast<std::size_t>(SendMessageW(box, EM_GETLIMITTEXT, 0, 0)), L'*');
    SendMessageW(box, EM_SETSEL, 0, -1);
    SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(filler.c_str()));
    SendMessageW(box, EM_SETSEL, 0, -1);
    SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
    SendMessageW(box, EM_EMPTYUNDOBUFFER, 0, 0);
}

void OverwriteBoxes(HWND dialog) {
    for (int id : kPasswordBoxes)
        if (HWND box = GetDlgItem(dialog, id)) OverwriteBox(box);
}

// Says `text` in the dialog, and gives the first box the focus.
void SayAndRetry(HWND dialog, const wchar_t* text) {
    SetControlText(dialog, IDC_PASSWORD_MESSAGE, text);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_PASSWORD)), TRUE);
}

// While a key is derived, the dialog takes no password and shows the wait
// cursor; 取消 and the close box work.
void SetDeriving(HWND dialog, bool deriving) {
    EnableWindow(GetDlgItem(dialog, IDOK), !deriving);
    if (HWND account = GetDlgItem(dialog, IDC_ACCOUNT_KEY)) EnableWindow(account, !deriving);
    for (int id : kPasswordBoxes)
        if (HWND box = GetDlgItem(dialog, id)) SendMessageW(box, EM_SETREADONLY, deriving, 0);
    SetCursor(LoadCursorW(nullptr, deriving ? IDC_WAIT : IDC_ARROW));
}

void End(HWND dialog, int id) {
    OverwriteBoxes(dialog);
    EndDialog(dialog, id);
}

// Grows the label `id` to the lines its text takes, and moves what stands
// below it, and the dialog's bottom edge, down by as much: a long card name
// wraps instead of being cut off.
void FitLabelToItsText(HWND dialog, int id) {
    HWND label = GetDlgItem(dialog, id);
    RECT place;
    GetWindowRect(label, &place);
    MapWindowRect(HWND_DESKTOP, dialog, &place);
    const std::wstring text = WindowText(label);
    RECT needed{0, 0, place.right - place.left, 0};
    if (const DeviceContext dc(label); dc.Get()) {
        const HGDIOBJ previous = SelectObject(dc.Get(), GetWindowFont(label));
        DrawTextW(dc.Get(), text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        SelectObject(dc.Get(), previous);
    }
    const int grow = needed.bottom - (place.bottom - place.top);
    if (grow <= 0) return;
    constexpr UINT kKeep = SWP_NOZORDER | SWP_NOACTIVATE;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT at;
        GetWindowRect(child, &at);
        MapWindowRect(HWND_DESKTOP, dialog, &at);
        if (at.top >= place.bottom) SetWindowPos(child, nullptr, at.left, at.top + grow, 0, 0, SWP_NOSIZE | kKeep);
    }
    SetWindowPos(label, nullptr, 0, 0, place.right - place.left, needed.bottom, SWP_NOMOVE | kKeep);
    RECT outer;
    GetWindowRect(dialog, &outer);
    SetWindowPos(dialog, nullptr, outer.left, outer.top - grow / 2, outer.right - outer.left,
                 outer.bottom - outer.top + grow, kKeep);
}

BOOL OnInitDialog(HWND dialog, HWND, LPARAM param) {
    SetWindowLongPtrW(dialog, DWLP_USER, param);
    const DialogState& state = StateOf(dialog);
    for (int id : kPasswordBoxes) SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, kMaxPasswordCharacters, 0);
    OverwriteBoxes(dialog);
    CheckDlgButton(dialog, IDC_ACCOUNT_KEY, state.account ? BST_CHECKED : BST_UNCHECKED);
    if (state.check) {
        std::wstring text = L"密保卡“";
        text += *state.card_name;
        text += L"”已加密，请输入密码：";
        SetWindowTextW(dialog, state.card_name->c_str());
        SetControlText(dialog, IDC_PROMPT_TEXT, text.c_str());
        FitLabelToItsText(dialog, IDC_PROMPT_TEXT);
        // Before the program's window shows, the prompt is what the taskbar
        // and Alt+Tab offer.
        HWND owner = GetWindow(dialog, GW_OWNER);
        if (!owner || !IsWindowVisible(owner))
            SetWindowLongPtrW(dialog, GWL_EXSTYLE, GetWindowLongPtrW(dialog, GWL_EXSTYLE) | WS_EX_APPWINDOW);
    }
    return TRUE;  // the focus to the first password box, the first Tab stop
}

// 确定: the password read, the boxes overwritten, and its key derived
// off this thread. An empty password cannot be set, and so opens no card.
void OnOk(HWND dialog, DialogState& state) {
    if (state.pending) return;
    std::wstring password = ControlText(dialog, IDC_PASSWORD);
    std::wstring repeated = state.set ? ControlText(dialog, IDC_REPEATED_PASSWORD) : password;
    const AtScopeExit wipe([&] {
        Wipe(password);
        Wipe(repeated);
    });
    OverwriteBoxes(dialog);
    if (password.empty()) return SayAndRetry(dialog, state.set ? kEmptyPasswordText : kWrongPasswordText);
    if (password != repeated) return SayAndRetry(dialog, kDifferentPasswordsText);
    std::optional<std::string> converted = PasswordBytes(password);
    if (!converted) return SayAndRetry(dialog, kUnusableCharacterText);
    SecretString bytes(std::move(*converted));
    CardCipher& cipher = SystemCipher();
    std::string salt;
    std::uint32_t iterations = 0;  // calibrated
    if (state.check) {
        salt = state.header->salt;
        iterations = state.header->iterations;
    }
    state.account = IsDlgButtonChecked(dialog, IDC_ACCOUNT_KEY) == BST_CHECKED;
    if (state.check || NewPasswordSalt(cipher, salt))
        state.pending = PendingKey::Derive(cipher, std::move(bytes), salt, iterations, dialog, kKeyDerived);
    if (!state.pending) {
        state.unlocking = Unlocking::kCipherFailed;
        state.new_password = NewPasswordOutcome::kFailed;
        return End(dialog, IDOK);
    }
    SetDeriving(dialog, true);
}

void OnKeyDerived(HWND dialog, DialogState& state) {
    if (!state.pending.Done()) return;
    PasswordKey key;
    const bool derived = state.pending.Take(key);
    SetDeriving(dialog, false);
    if (state.check) {
        state.unlocking = derived ? (*state.check)(key.key) : Unlocking::kCipherFailed;
        if (state.unlocking == Unlocking::kNotOpened) return SayAndRetry(dialog, kWrongPasswordText);
    } else {
        state.new_password =
            derived && (*state.set)(key, state.account) ? NewPasswordOutcome::kSet : NewPasswordOutcome::kFailed;
    }
    End(dialog, IDOK);
}

// Cancel leaves a derivation under way, which wipes its key when done.
void OnCommand(HWND dialog, int id, HWND, UINT) {
    DialogState& state = StateOf(dialog);
    if (id == IDOK) return OnOk(dialog, state);
    if (id != IDCANCEL) return;
    state.pending = PendingKey();
    End(dialog, IDCANCEL);
}

BOOL OnSetCursor(HWND dialog, HWND, UINT, UINT) {
    if (!StateOf(dialog).pending) return FALSE;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

INT_PTR CALLBACK PasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return HANDLE_WM_INITDIALOG(dialog, wParam, lParam, OnInitDialog);
        case WM_COMMAND: HANDLE_WM_COMMAND(dialog, wParam, lParam, OnCommand); return TRUE;
        case WM_SETCURSOR: return HANDLE_WM_SETCURSOR(dialog, wParam, lParam, OnSetCursor);
        case kKeyDerived: OnKeyDerived(dialog, StateOf(dialog)); return TRUE;
    }
    return FALSE;
}

void RunDialog(HWND owner, int template_id, DialogState& state) {
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id), owner, PasswordDialogProc,
                    reinterpret_cast<LPARAM>(&state));
}

}  // namespace

Unlocking AskForCardPassword(HWND owner, const std::wstring& card_name, const LockHeader& header,
                             PasswordKeyCheck check) {
    DialogState state{.card_name = &card_name, .header = &header, .check = &check};
    RunDialog(owner, IDD_CARD_PASSWORD, state);
    return state.unlocking;
}

NewPasswordOutcome AskForNewPassword(HWND owner, bool account, PasswordKeySetter set) {
    DialogState state{.set = &set, .account = account};
    RunDialog(owner, IDD_NEW_PASSWORD, state);
    return state.new_password;
}

}  // namespace morvane
