#include "editor.h"

#include <commctrl.h>
#include <windowsx.h>

#include <optional>
#include <string>
#include <vector>

#include "card_lock.h"
#include "card_store.h"
#include "card_unlock.h"
#include "clipboard.h"
#include "command_line.h"
#include "control_layout.h"
#include "create_controls.h"
#include "create_resources.h"
#include "focus_keeper.h"
#include "password_dialogs.h"
#include "paths.h"
#include "system_cipher.h"
#include "text.h"
#include "window_text.h"

namespace morvane::create {

namespace {

// "密保卡序列号：" is a little wider than its label: clip it, never wrap it
// into a second line that the label has no room for.
constexpr DWORD kLabelOptions = SS_LEFTNOWORDWRAP;
constexpr DWORD kButtonOptions = WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER;
constexpr DWORD kSingleLineBoxOptions = WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
constexpr DWORD kContentBoxOptions =
    WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL;
constexpr DWORD kCheckBoxOptions = WS_TABSTOP | BS_AUTOCHECKBOX;

using enum ControlKind;

// Creation order is the Tab order: name, serial number, content, the lock's
// check box, button.
constexpr ControlLayout kLayout[] = {
    // name             kind       left  top width height  caption            options                 extended
    {标签1,             kLabel,      8,    9,   64,   17,  L"密保卡名：",     kLabelOptions,          0},
    {编辑框_密保卡名,   kEditBox,   96,    8,  160,   20,  L"",               kSingleLineBoxOptions,  WS_EX_CLIENTEDGE},
    {标签2,             kLabel,      8,   41,   80,   17,  L"密保卡序列号：",  kLabelOptions,          0},
    {编辑框_序列号,     kEditBox,   96,   40,  160,   20,  L"",               kSingleLineBoxOptions,  WS_EX_CLIENTEDGE},
    {标签3,             kLabel,      8,   72,   80,   17,  L"密保卡内容：",   kLabelOptions,          0},
    {编辑框_密保卡内容, kEditBox,   96,   72,  320,  232,  L"",               kContentBoxOptions,     WS_EX_CLIENTEDGE},
    {复选框_密码保护,   kCheckBox,  96,  324,  120,   20,  L"用密码保护(&P)", kCheckBoxOptions,       0},
    {按钮_finish,       kButton,   328,  320,   89,   27,  L"",               kButtonOptions,         0},
};

constexpr int kWindowLeft = 50, kWindowTop = 50, kWindowWidth = 433, kWindowHeight = 384;

constexpr wchar_t kStartUpTitle[] = L"编辑密保卡";
constexpr wchar_t kChangePasswordItem[] = L"更改密码(&W)…";
constexpr wchar_t kUnlockQuestion[] = L"保存后，这张密保卡将以明文保存，不再受密码保护。确定吗？";

// Set once by the start-up.
bool edit_mode = false;
FilePath opened_card_file;
// What a locked save seals with: the keys of the locked card opened, or
// those the user set since. Once set, later saves do not ask again.
std::optional<CardLock> card_lock;
// The cards this window has saved since it opened: create mode does not ask
// again before replacing one of them.
std::vector<FilePath> saved_card_files;
FocusKeeper focus_keeper;
ScaledLayout window_layout{kLayout, {kWindowWidth, kWindowHeight}};

// The boxes take as much text as an edit control can hold, not 32767
// characters. What is copied from the content box, the whole grid, stays out
// of clipboard history, but on the clipboard: it is copied into other cards.
bool CreateEditorControls(HWND window) {
    if (!window_layout.Create(window)) return false;
    for (const ControlLayout& control : kLayout)
        if (control.kind == kEditBox) SendDlgItemMessageW(window, control.id, EM_SETLIMITTEXT, 0, 0);
    KeepCopiesPrivate(GetDlgItem(window, 编辑框_密保卡内容));
    return true;
}

enum class StartUp { kKeepRunning, kEndProgram };

StartUp EndWith(const wchar_t* text) {
    MessageBoxW(nullptr, text, kStartUpTitle, MB_OK | MB_ICONERROR);
    return StartUp::kEndProgram;
}

bool IsLocked(HWND window) { return IsDlgButtonChecked(window, 复选框_密码保护) == BST_CHECKED; }

// A locked card is opened by the account's wrap, else by its password,
// before the boxes are filled.
StartUp OpenCard(HWND window, const std::wstring& card_name) {
    std::optional<FilePath> card_file = CardFilePath(card_name);
    if (!card_file || !CardFileExists(*card_file)) return EndWith(L"密保卡不存在！\r\n点击确定退出程序");
    const CardValues header = ReadLockHeader(*card_file);
    if (const wchar_t* refusal = RefusalText(header.state)) return EndWith(refusal);
    if (header.state == CardState::kLocked) {
        const Unlocking unlocked = UnlockCard(window, card_name, header.header, card_lock);
        if (unlocked == Unlocking::kNotOpened) return StartUp::kEndProgram;
        if (unlocked == Unlocking::kDamaged) return EndWith(kDamagedCardText);
    }
    const CardText card = ReadCard(*card_file, card_lock ? &*card_lock : nullptr);
    if (const wchar_t* refusal = RefusalText(card.state)) return EndWith(refusal);
    SetControlText(window, 编辑框_密保卡名, card_name.c_str());
    SetControlText(window, 编辑框_序列号, WideFromGbk(card.serial_number).c_str());
    SetControlText(window, 编辑框_密保卡内容, WideFromGbk(card.content).c_str());
    CheckDlgButton(window, 复选框_密码保护, card_lock ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextW(window, (L"编辑密保卡 - 密保卡：" + card_name).c_str());
    SetControlText(window, 按钮_finish, L"保存密保卡");
    edit_mode = true;
    opened_card_file = *card_file;
    return StartUp::kKeepRunning;
}

StartUp RunStartUp(HWND window) {
    const std::vector<std::wstring> arguments = CommandLineArguments();
    if (arguments.empty()) return StartUp::kEndProgram;
    if (arguments[0] == L"-c") {
        SetWindowTextW(window, L"创建密保卡");
        SetControlText(window, 按钮_finish, L"创建密保卡");
        return StartUp::kKeepRunning;
    }
    if (arguments[0] == L"-e") {
        if (arguments.size() != 2) return StartUp::kEndProgram;
        return OpenCard(window, arguments[1]);
    }
    // An unknown switch sets no mode: empty title and caption, and a save
    // behaves as in create mode.
    return StartUp::kKeepRunning;
}

// 设置密码, at a save or from the system menu: a new password (and account
// choice) for the next save. The card key stays the card's once made.
NewPasswordOutcome SetPassword(HWND window) {
    CardCipher& cipher = SystemCipher();
    return AskForNewPassword(window, card_lock && card_lock->HasAccountKey(),
                             [&](std::string_view password, bool account) {
                                 PasswordKey key;
                                 return DerivePasswordKey(cipher, password, CalibratedIterations(), key) &&
                                        SetCardPassword(cipher, card_lock, key, account);
                             });
}

bool IsSavedByThisWindow(const FilePath& card_file) {
    for (const FilePath& saved : saved_card_files)
        if (CompareStringOrdinal(saved.c_str(), -1, card_file.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
    return false;
}

// Yes or No, No the default.
bool Confirmed(HWND window, const std::wstring& text, const std::wstring& title) {
    return MessageBoxW(window, text.c_str(), title.c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

enum class SaveStep { kGoOn, kStop, kFail };

// What is asked before a save: replacing a locked card in create mode,
// saving a locked card plain, the password of a card being locked.
SaveStep AskBeforeSaving(HWND window, const std::wstring& card_name, const FilePath& card_file, bool locked_on_disk,
                         const std::wstring& title) {
    bool asked = false;
    if (!edit_mode && locked_on_disk && !IsSavedByThisWindow(card_file)) {
        if (!Confirmed(window, L"密保卡“" + card_name + L"”已存在并受密码保护。要用新内容替换它吗？", title))
            return SaveStep::kStop;
        asked = true;
    }
    if (!IsLocked(window) && locked_on_disk && !asked && !Confirmed(window, kUnlockQuestion, title))
        return SaveStep::kStop;
    if (!IsLocked(window) || card_lock) return SaveStep::kGoOn;
    switch (SetPassword(window)) {
        case NewPasswordOutcome::kSet: return SaveStep::kGoOn;
        case NewPasswordOutcome::kCancelled: return SaveStep::kStop;
        case NewPasswordOutcome::kFailed: break;
    }
    return SaveStep::kFail;
}

// A card file holds GBK: a serial number or content with a character GBK
// cannot hold (a pasted emoji) would be stored changed, so the save fails
// and writes nothing. A locked card that is saved plain is written anew, so
// that no header or sealed value stays behind.
void Save(HWND window) {
    const std::wstring card_name = ControlText(window, 编辑框_密保卡名);
    const std::wstring serial_number = ControlText(window, 编辑框_序列号);
    const std::wstring content = ControlText(window, 编辑框_密保卡内容);
    if (card_name.empty() || serial_number.empty() || content.empty()) {
        MessageBoxW(window, L"每项都必须填写！不能为空", L"错误", MB_OK | MB_ICONERROR);
        return;
    }
    const std::optional<FilePath> card_file = edit_mode ? std::optional<FilePath>(opened_card_file)
                                                        : CardFilePath(card_name);
    const std::wstring verb = edit_mode ? L"保存" : L"创建";
    const std::wstring title = ControlText(window, 按钮_finish);
    const CardState on_disk = card_file ? ReadLockHeader(*card_file).state : CardState::kPlain;
    const bool locked_on_disk =
        on_disk == CardState::kLocked || on_disk == CardState::kDamaged || on_disk == CardState::kNewerVersion;
    const SaveStep step = card_file ? AskBeforeSaving(window, card_name, *card_file, locked_on_disk, title)
                                    : SaveStep::kFail;
    if (step == SaveStep::kStop) return;
    const std::optional<std::string> stored_serial_number = GbkFromWide(serial_number);
    const std::optional<std::string> stored_content = GbkFromWide(content);
    bool saved = step == SaveStep::kGoOn && stored_serial_number && stored_content;
    if (saved && IsLocked(window))
        saved = SaveLockedCard(*card_lock, *card_file, *stored_serial_number, *stored_content);
    else if (saved && locked_on_disk)
        saved = SaveCardAnew(*card_file, *stored_serial_number, *stored_content);
    else if (saved)
        saved = SaveCard(*card_file, *stored_serial_number, *stored_content);
    if (saved && !IsSavedByThisWindow(*card_file)) saved_card_files.push_back(*card_file);
    if (saved)
        MessageBoxW(window, (verb + L"密保卡成功！").c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
    else
        MessageBoxW(window, (verb + L"密保卡失败！").c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

void ChangePassword(HWND window) {
    if (IsLocked(window) && SetPassword(window) == NewPasswordOutcome::kFailed)
        MessageBoxW(window, L"更改密码失败！", L"更改密码", MB_OK | MB_ICONERROR);
}

void AddSystemMenuItems(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, kChangePasswordCommand, kChangePasswordItem);
}

BOOL OnCreate(HWND window, LPCREATESTRUCT create) {
    if (!CreateEditorControls(window)) return FALSE;
    // Ending here ends the program before the window is ever shown.
    if (RunStartUp(window) == StartUp::kEndProgram) return EndStartUp(create, 0);
    AddSystemMenuItems(window);
    return TRUE;
}

void OnCommand(HWND window, int id, HWND, UINT notification) {
    if (id == 按钮_finish && notification == BN_CLICKED) Save(window);
}

// A plain window does not give the focus back to a control when it is
// activated again (after a message box, or switching programs); do as a
// dialog does.
void OnActivate(HWND window, UINT state, HWND, BOOL minimized) {
    focus_keeper.OnActivate(window, state, minimized, GetDlgItem(window, 编辑框_密保卡名));
}

// In a window that uses IsDialogMessage, the multi-line content box does not
// move the focus on Tab itself: it asks its parent with WM_NEXTDLGCTL, which
// only a dialog answers. Answer it as a dialog does, selecting the text of
// the box that gets the focus. `target` is the control when `is_handle`,
// else nonzero for backwards.
HWND OnNextDialogControl(HWND window, HWND target, BOOL is_handle) {
    HWND next = is_handle ? target : GetNextDlgTabItem(window, GetFocus(), target != nullptr);
    if (!next) return nullptr;
    SetFocus(next);
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
    return next;
}

// 更改密码 is there while the card is to be locked.
void OnInitMenuPopup(HWND window, HMENU menu, UINT, BOOL system_menu) {
    if (system_menu)
        EnableMenuItem(menu, kChangePasswordCommand, MF_BYCOMMAND | (IsLocked(window) ? MF_ENABLED : MF_GRAYED));
}

// The low four bits of a system command are the system's own.
void OnSysCommand(HWND window, UINT command, int x, int y) {
    if ((command & 0xFFF0) == kChangePasswordCommand) return ChangePassword(window);
    FORWARD_WM_SYSCOMMAND(window, command, x, y, DefWindowProcW);
}

void OnDpiChanged(HWND window, UINT dpi, const RECT* suggested) {
    window_layout.OnDpiChanged(window, dpi, *suggested);
}

void OnDestroy(HWND) { PostQuitMessage(0); }

LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // HANDLE_MSG expects the parameters to be called wParam and lParam.
    switch (message) {
        HANDLE_MSG(window, WM_CREATE, OnCreate);
        HANDLE_MSG(window, WM_COMMAND, OnCommand);
        HANDLE_MSG(window, WM_ACTIVATE, OnActivate);
        HANDLE_MSG(window, WM_NEXTDLGCTL, OnNextDialogControl);
        HANDLE_MSG(window, WM_INITMENUPOPUP, OnInitMenuPopup);
        HANDLE_MSG(window, WM_SYSCOMMAND, OnSysCommand);
        HANDLE_MSG(window, WM_DPICHANGED, OnDpiChanged);
        HANDLE_MSG(window, WM_DESTROY, OnDestroy);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

const ProgramWindow kEditorWindow = {kWindowClass,  EditorProc, IDI_CREATE, L"", kProgramWindowStyle,
                                     {kWindowLeft, kWindowTop}, {kWindowWidth, kWindowHeight}, ICC_STANDARD_CLASSES};

}  // namespace morvane::create
