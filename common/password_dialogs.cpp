#include "password_dialogs.h"

#include <windowsx.h>

#include <optional>
#include <string>

#include "handles.h"
#include "text.h"
#include "window_text.h"
#include "wipe.h"

namespace morvane {

namespace {

constexpr wchar_t kWrongPasswordText[] = L"密码不对，请重新输入。";
constexpr wchar_t kEmptyPasswordText[] = L"密码不能为空。";
constexpr wchar_t kDifferentPasswordsText[] = L"两次输入的密码不一样，请重新输入。";

// One procedure runs both dialogs: the prompt has a `check`, 设置密码 a
// `set`.
struct DialogState {
    const std::wstring* card_name = nullptr;
    const PasswordCheck* check = nullptr;
    const PasswordSetter* set = nullptr;
    bool account = false;
    Unlocking unlocking = Unlocking::kNotOpened;
    NewPasswordOutcome new_password = NewPasswordOutcome::kCancelled;
};

DialogState& StateOf(HWND dialog) { return *reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// Says `text` in the dialog, and gives the first box the focus with its
// text selected, as the dialog manager does.
void SayAndRetry(HWND dialog, const wchar_t* text) {
    SetControlText(dialog, IDC_PASSWORD_MESSAGE, text);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_PASSWORD)), TRUE);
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
    for (int box : {IDC_PASSWORD, IDC_REPEATED_PASSWORD})
        SendDlgItemMessageW(dialog, box, EM_LIMITTEXT, kMaxPasswordCharacters, 0);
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

// The password goes to `check` or `set` as the bytes its key is derived
// from: about a second, with the wait cursor and 确定 disabled. Every copy of
// it is wiped, and the boxes emptied when the dialog closes.
void OnCommand(HWND dialog, int id, HWND, UINT) {
    DialogState& state = StateOf(dialog);
    if (id != IDOK && id != IDCANCEL) return;
    if (id == IDOK) {
        std::wstring password = ControlText(dialog, IDC_PASSWORD);
        std::wstring repeated = state.set ? ControlText(dialog, IDC_REPEATED_PASSWORD) : password;
        const AtScopeExit wipe([&] {
            Wipe(password);
            Wipe(repeated);
        });
        // An empty password cannot be set, and so opens no card.
        if (password.empty()) return SayAndRetry(dialog, state.set ? kEmptyPasswordText : kWrongPasswordText);
        if (password != repeated) return SayAndRetry(dialog, kDifferentPasswordsText);
        HWND ok = GetDlgItem(dialog, IDOK);
        EnableWindow(ok, FALSE);
        const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        std::optional<std::string> bytes = PasswordBytes(password);
        if (bytes && state.check) {
            state.unlocking = (*state.check)(*bytes);
        } else if (bytes) {
            const bool set = (*state.set)(*bytes, IsDlgButtonChecked(dialog, IDC_ACCOUNT_KEY) == BST_CHECKED);
            state.new_password = set ? NewPasswordOutcome::kSet : NewPasswordOutcome::kFailed;
        }
        if (bytes) Wipe(*bytes);
        SetCursor(previous);
        EnableWindow(ok, TRUE);
        // Text that is no whole UTF-16 makes no key: it is a wrong password.
        if (!bytes || (state.check && state.unlocking == Unlocking::kNotOpened))
            return SayAndRetry(dialog, kWrongPasswordText);
    }
    for (int box : {IDC_PASSWORD, IDC_REPEATED_PASSWORD})
        if (HWND found = GetDlgItem(dialog, box)) SetWindowTextW(found, L"");
    EndDialog(dialog, id);
}

INT_PTR CALLBACK PasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return HANDLE_WM_INITDIALOG(dialog, wParam, lParam, OnInitDialog);
        case WM_COMMAND: HANDLE_WM_COMMAND(dialog, wParam, lParam, OnCommand); return TRUE;
    }
    return FALSE;
}

DialogState RunDialog(HWND owner, int template_id, DialogState state) {
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id), owner, PasswordDialogProc,
                    reinterpret_cast<LPARAM>(&state));
    return state;
}

}  // namespace

Unlocking AskForCardPassword(HWND owner, const std::wstring& card_name, PasswordCheck check) {
    return RunDialog(owner, IDD_CARD_PASSWORD, {.card_name = &card_name, .check = &check}).unlocking;
}

NewPasswordOutcome AskForNewPassword(HWND owner, bool account, PasswordSetter set) {
    return RunDialog(owner, IDD_NEW_PASSWORD, {.set = &set, .account = account}).new_password;
}

}  // namespace morvane
