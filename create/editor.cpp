#include "editor.h"

#include <commctrl.h>
#include <windowsx.h>

#include <optional>
#include <string>
#include <vector>

#include "card_lock.h"
#include "card_shape.h"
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
#include "wipe.h"

namespace morvane::create {

namespace {

// "密保卡序列号：" is a little wider than its label: clip it, never wrap it
// into a second line that the label has no room for.
constexpr DWORD kLabelOptions = SS_LEFTNOWORDWRAP;
// The card's shape under the content box: one line, clipped.
constexpr DWORD kShapeLineOptions = SS_LEFTNOWORDWRAP | SS_NOPREFIX;
constexpr DWORD kButtonOptions = WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER;
constexpr DWORD kSingleLineBoxOptions = WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
constexpr DWORD kContentBoxOptions =
    WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL;
constexpr DWORD kCheckBoxOptions = WS_TABSTOP | BS_AUTOCHECKBOX;

using enum ControlKind;

// Creation order is the Tab order: name, serial number, content, the lock's
// check box, button. The shape line takes no Tab stop.
constexpr ControlLayout kLayout[] = {
    // name             kind       left  top width height  caption            options                 extended
    {标签1,             kLabel,      8,    9,   64,   17,  L"密保卡名：",     kLabelOptions,          0},
    {编辑框_密保卡名,   kEditBox,   96,    8,  160,   20,  L"",               kSingleLineBoxOptions,  WS_EX_CLIENTEDGE},
    {标签2,             kLabel,      8,   41,   80,   17,  L"密保卡序列号：",  kLabelOptions,          0},
    {编辑框_序列号,     kEditBox,   96,   40,  160,   20,  L"",               kSingleLineBoxOptions,  WS_EX_CLIENTEDGE},
    {标签3,             kLabel,      8,   72,   80,   17,  L"密保卡内容：",   kLabelOptions,          0},
    {编辑框_密保卡内容, kEditBox,   96,   72,  320,  232,  L"",               kContentBoxOptions,     WS_EX_CLIENTEDGE},
    {标签_形状,         kLabel,     96,  306,  320,   14,  L"",               kShapeLineOptions,      0},
    {复选框_密码保护,   kCheckBox,  96,  324,  120,   20,  L"用密码保护(&P)", kCheckBoxOptions,       0},
    {按钮_finish,       kButton,   328,  320,   89,   27,  L"",               kButtonOptions,         0},
};

constexpr int kWindowLeft = 50, kWindowTop = 50, kWindowWidth = 433, kWindowHeight = 384;

constexpr wchar_t kStartUpTitle[] = L"编辑密保卡";
constexpr wchar_t kChangePasswordItem[] = L"更改密码(&W)…";
constexpr wchar_t kUnlockQuestion[] = L"保存后，这张密保卡将以明文保存，不再受密码保护。确定吗？";
constexpr wchar_t kUnsavedPasswordQuestion[] = L"新密码还没有保存。保存这张密保卡吗？";

// Set once by the start-up.
bool edit_mode = false;
FilePath opened_card_file;

// A card this window knows: in edit mode the card opened, in create mode
// each card it saved. Each card has a key of its own.
struct KnownCard {
    FilePath file;
    bool saved = false;             // by this window: create mode does not ask before replacing it
    std::optional<CardLock> lock{};  // what a locked save of it seals with
    bool password_unsaved = false;  // 更改密码 gave it a password that no save has stored yet
};
std::vector<KnownCard> known_cards;
// A password for a card this window knows no key of: set by 更改密码 before
// that card's first save, or asked for at a save that then failed. The next
// locked save of such a card takes it, and with it its card key and id.
std::optional<CardLock> next_card_lock;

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

// The card's shape under the content box, as a save would store it. The
// copies of the content, the card's codes, are wiped once counted.
void ShowCardShape(HWND window) {
    std::wstring content = ControlText(window, 编辑框_密保卡内容);
    std::string gbk = GbkFromWideReplacing(content);
    SetControlText(window, 标签_形状, CardShapeText(gbk).c_str());
    Wipe(gbk);
    Wipe(content);
}

enum class StartUp { kKeepRunning, kEndProgram };

StartUp EndWith(const wchar_t* text) {
    MessageBoxW(nullptr, text, kStartUpTitle, MB_OK | MB_ICONERROR);
    return StartUp::kEndProgram;
}

bool IsLocked(HWND window) { return IsDlgButtonChecked(window, 复选框_密码保护) == BST_CHECKED; }

KnownCard* Known(const FilePath& card_file) {
    for (KnownCard& known : known_cards)
        if (CompareStringOrdinal(known.file.c_str(), -1, card_file.c_str(), -1, TRUE) == CSTR_EQUAL) return &known;
    return nullptr;
}

// Shows a card's text in a box; the copy made for it is wiped.
void ShowCardText(HWND window, int box, std::string_view gbk) {
    std::wstring shown = WideFromGbk(gbk);
    SetControlText(window, box, shown.c_str());
    Wipe(shown);
}

// A locked card is opened by the account's wrap, else by its password,
// before the boxes are filled.
StartUp OpenCard(HWND window, const std::wstring& card_name) {
    std::optional<FilePath> card_file = CardFilePath(card_name);
    if (!card_file || !CardFileExists(*card_file)) return EndWith(L"密保卡不存在！\r\n点击确定退出程序");
    const CardValues header = ReadLockHeader(*card_file);
    if (const wchar_t* refusal = RefusalText(header.state)) return EndWith(refusal);
    KnownCard opened{*card_file};
    if (header.state == CardState::kLocked) {
        const Unlocking unlocked = UnlockCard(window, card_name, header.header, opened.lock);
        if (unlocked == Unlocking::kNotOpened) return StartUp::kEndProgram;
        if (const wchar_t* refusal = RefusalText(unlocked)) return EndWith(refusal);
    }
    const CardText card = ReadCard(*card_file, opened.lock ? &*opened.lock : nullptr);
    if (const wchar_t* refusal = RefusalText(card.state)) return EndWith(refusal);
    SetControlText(window, 编辑框_密保卡名, card_name.c_str());
    ShowCardText(window, 编辑框_序列号, card.serial_number);
    ShowCardText(window, 编辑框_密保卡内容, card.content);
    // A multi-line box tells no EN_CHANGE of a text set from outside.
    ShowCardShape(window);
    CheckDlgButton(window, 复选框_密码保护, opened.lock ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextW(window, (L"编辑密保卡 - 密保卡：" + card_name).c_str());
    SetControlText(window, 按钮_finish, L"保存密保卡");
    edit_mode = true;
    opened_card_file = *card_file;
    known_cards.push_back(std::move(opened));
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

// The card file a save writes: the card opened, or in create mode the one
// the name box names.
std::optional<FilePath> CardFileToSave(HWND window) {
    return edit_mode ? std::optional<FilePath>(opened_card_file) : CardFilePath(ControlText(window, 编辑框_密保卡名));
}

// What a locked save of `card_file` seals with: the card's own key where
// this window holds one, else the password set for the next card.
std::optional<CardLock>& LockSlotFor(const FilePath& card_file) {
    KnownCard* known = Known(card_file);
    return known && known->lock ? known->lock : next_card_lock;
}

// 设置密码, at a save or from the system menu: a new password, and with it
// a new card key, for the lock in `slot`, which keeps its card id; for a
// card without a key yet, a key and id of its own.
NewPasswordOutcome SetPassword(HWND window, std::optional<CardLock>& slot) {
    CardCipher& cipher = SystemCipher();
    return AskForNewPassword(window, slot && slot->HasAccountKey(), [&](const PasswordKey& key, bool account) {
        return SetCardPassword(cipher, slot, key, account);
    });
}

// Yes or No, No the default.
bool Confirmed(HWND window, const std::wstring& text, const std::wstring& title) {
    return MessageBoxW(window, text.c_str(), title.c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

enum class SaveStep { kGoOn, kStop, kFail };

// What is asked before a save: replacing a locked card in create mode,
// saving a locked card plain, the password of a card being locked that has
// none yet.
SaveStep AskBeforeSaving(HWND window, const std::wstring& card_name, const FilePath& card_file, bool locked_on_disk,
                         const std::wstring& title) {
    bool asked = false;
    const KnownCard* known = Known(card_file);
    if (!edit_mode && locked_on_disk && !(known && known->saved)) {
        if (!Confirmed(window, L"密保卡“" + card_name + L"”已存在并受密码保护。要用新内容替换它吗？", title))
            return SaveStep::kStop;
        asked = true;
    }
    if (!IsLocked(window) && locked_on_disk && !asked && !Confirmed(window, kUnlockQuestion, title))
        return SaveStep::kStop;
    if (!IsLocked(window) || LockSlotFor(card_file)) return SaveStep::kGoOn;
    switch (SetPassword(window, next_card_lock)) {
        case NewPasswordOutcome::kSet: return SaveStep::kGoOn;
        case NewPasswordOutcome::kCancelled: return SaveStep::kStop;
        case NewPasswordOutcome::kFailed: break;
    }
    return SaveStep::kFail;
}

// Once a save of `card_file` is stored: the card is this window's, with the
// lock it was saved under.
void RememberSaved(const FilePath& card_file, bool locked) {
    KnownCard* known = Known(card_file);
    if (!known) known = &known_cards.emplace_back(KnownCard{card_file});
    known->saved = true;
    if (!locked) return;
    if (!known->lock) {
        known->lock = std::move(next_card_lock);
        next_card_lock.reset();
    }
    known->password_unsaved = false;
}

// A card file holds GBK: a serial number or content with a character GBK
// cannot hold (a pasted emoji) would be stored changed, so the save fails
// and writes nothing. A locked card that is saved plain is written anew, so
// that no header or sealed value stays behind. Every copy of the card's
// texts made here is wiped. Whether it was saved.
bool Save(HWND window) {
    const std::wstring card_name = ControlText(window, 编辑框_密保卡名);
    std::wstring serial_number = ControlText(window, 编辑框_序列号);
    std::wstring content = ControlText(window, 编辑框_密保卡内容);
    std::optional<std::string> stored_serial_number, stored_content;
    const AtScopeExit wipe([&] {
        Wipe(serial_number);
        Wipe(content);
        if (stored_serial_number) Wipe(*stored_serial_number);
        if (stored_content) Wipe(*stored_content);
    });
    if (card_name.empty() || serial_number.empty() || content.empty()) {
        MessageBoxW(window, L"每项都必须填写！不能为空", L"错误", MB_OK | MB_ICONERROR);
        return false;
    }
    const std::optional<FilePath> card_file = CardFileToSave(window);
    const std::wstring verb = edit_mode ? L"保存" : L"创建";
    const std::wstring title = ControlText(window, 按钮_finish);
    const CardState on_disk = card_file ? ReadLockHeader(*card_file).state : CardState::kPlain;
    const bool locked_on_disk = on_disk != CardState::kPlain && on_disk != CardState::kUnreadable;
    const SaveStep step = card_file ? AskBeforeSaving(window, card_name, *card_file, locked_on_disk, title)
                                    : SaveStep::kFail;
    if (step == SaveStep::kStop) return false;
    stored_serial_number = GbkFromWide(serial_number);
    stored_content = GbkFromWide(content);
    bool saved = step == SaveStep::kGoOn && stored_serial_number && stored_content;
    if (saved && IsLocked(window))
        saved = SaveLockedCard(*LockSlotFor(*card_file), *card_file, *stored_serial_number, *stored_content);
    else if (saved && locked_on_disk)
        saved = SaveCardAnew(*card_file, *stored_serial_number, *stored_content);
    else if (saved)
        saved = SaveCard(*card_file, *stored_serial_number, *stored_content);
    if (saved) RememberSaved(*card_file, IsLocked(window));
    if (saved)
        MessageBoxW(window, (verb + L"密保卡成功！").c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
    else
        MessageBoxW(window, (verb + L"密保卡失败！").c_str(), title.c_str(), MB_OK | MB_ICONERROR);
    return saved;
}

// 更改密码 gives the card a save would write a new password: the card's own,
// where this window holds its key, else the next card's.
void ChangePassword(HWND window) {
    if (!IsLocked(window)) return;
    const std::optional<FilePath> card_file = CardFileToSave(window);
    KnownCard* known = card_file ? Known(*card_file) : nullptr;
    const bool own = known && known->lock;
    switch (SetPassword(window, own ? known->lock : next_card_lock)) {
        case NewPasswordOutcome::kSet:
            if (own) known->password_unsaved = true;
            break;
        case NewPasswordOutcome::kCancelled: break;
        case NewPasswordOutcome::kFailed:
            MessageBoxW(window, L"更改密码失败！", L"更改密码", MB_OK | MB_ICONERROR);
            break;
    }
}

bool HasUnsavedPassword() {
    if (next_card_lock) return true;
    for (const KnownCard& known : known_cards)
        if (known.password_unsaved) return true;
    return false;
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
    if (id == 编辑框_密保卡内容 && notification == EN_CHANGE) ShowCardShape(window);
}

// A password set by 更改密码 and never saved would be lost with the window,
// and with it the card for a user who remembers only the new one.
void OnClose(HWND window) {
    if (IsLocked(window) && HasUnsavedPassword()) {
        const std::wstring title = ControlText(window, 按钮_finish);
        switch (MessageBoxW(window, kUnsavedPasswordQuestion, title.c_str(), MB_YESNOCANCEL | MB_ICONWARNING)) {
            case IDYES:
                if (!Save(window)) return;
                break;
            case IDNO: break;
            default: return;
        }
    }
    DestroyWindow(window);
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
        HANDLE_MSG(window, WM_CLOSE, OnClose);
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
