// Locking a card in the editor: the password set at the first save, a
// locked card opened and saved under its keys, saved plain after a
// question, and a locked card that create mode would replace.
#include "editor_driver.h"
#include "locked_cards.h"
#include "password_dialog_ids.h"

namespace morvane::test {
namespace {

const std::vector<std::string> kRows = {"a1,a2,a3", "b1,b2,b3", "c1,c2,c3"};
const std::string kContent = "a1,a2,a3\r\nb1,b2,b3\r\nc1,c2,c3";

bool IsLockedFile(const std::optional<std::string>& card) {
    return card && card->starts_with("[Info]\r\nLock=1\r\n") && ValueIn(*card, "序列号").starts_with(",,,,,,,,,");
}

// check.exe's 编辑框_结果, for the tests that open the card there too.
constexpr int kQueryResultBox = 105;

HWND SetPasswordDialog(const RunningProgram& program) {
    HWND dialog = nullptr;
    WaitUntil([&] { return (dialog = program.FindDialog()) && ControlOf(dialog, IDC_REPEATED_PASSWORD); });
    return dialog && ControlOf(dialog, IDC_REPEATED_PASSWORD) ? dialog : nullptr;
}

// Clicks the button of the answer in a message box: IDYES or IDNO.
bool Answer(const MessageBoxContent& box, int button) {
    ClickControl(ControlOf(box.window, button));
    return WaitUntil([&] { return !IsWindow(box.window); });
}

// Sets `password` in the 设置密码 that `program` shows.
::testing::AssertionResult SetNewPassword(const RunningProgram& program, std::wstring_view password) {
    const HWND dialog = SetPasswordDialog(program);
    if (!dialog) return ::testing::AssertionFailure() << "no 设置密码";
    SetTextOf(ControlOf(dialog, IDC_PASSWORD), password);
    SetTextOf(ControlOf(dialog, IDC_REPEATED_PASSWORD), password);
    if (!BringToForeground(dialog)) return ::testing::AssertionFailure() << "设置密码 did not come to the foreground";
    PressEnter();
    // It stays while the key is derived.
    if (!WaitUntil([&] { return !IsWindow(dialog); })) return ::testing::AssertionFailure() << "设置密码 stayed";
    return ::testing::AssertionSuccess();
}

class LockedCard : public EditorTest {
protected:
    void ClickSave() {
        ASSERT_TRUE(BringToForeground(editor_->Window()));
        ClickControl(editor_->Control(ids::按钮_finish));
    }
    void ClickLockBox() {
        ASSERT_TRUE(BringToForeground(editor_->Window()));
        ClickControl(editor_->Control(ids::复选框_密码保护));
    }
    bool LockBoxTicked() const { return Send(editor_->Control(ids::复选框_密码保护), BM_GETCHECK) == BST_CHECKED; }
    std::optional<MessageBoxContent> SaveAnswered() {
        std::optional<MessageBoxContent> box = WaitForMessageBox(editor_->Program());
        if (box) {
            EXPECT_TRUE(DismissMessageBox(box->window));
        }
        return box;
    }
};

// The first save of a ticked card asks for the password, twice; an empty
// one and two that differ are said in the dialog. The card's file then
// holds no code, and the query window opens it with the password.
TEST_F(LockedCard, ANewCardIsLockedAtItsFirstSaveAndOpensWithItsPassword) {
    ASSERT_NO_FATAL_FAILURE(StartEditor("-c"));
    EXPECT_FALSE(LockBoxTicked());
    editor_->Fill("卡", "SN-1", kContent);
    ASSERT_NO_FATAL_FAILURE(ClickLockBox());
    ASSERT_TRUE(WaitUntil([&] { return LockBoxTicked(); }));
    ASSERT_NO_FATAL_FAILURE(ClickSave());
    const HWND dialog = SetPasswordDialog(editor_->Program());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog), "设置密码");
    EXPECT_EQ(Send(ControlOf(dialog, IDC_ACCOUNT_KEY), BM_GETCHECK), BST_UNCHECKED);
    const auto said = [&] { return TextOf(ControlOf(dialog, IDC_PASSWORD_MESSAGE)); };

    ASSERT_TRUE(BringToForeground(dialog));
    PressEnter();
    EXPECT_TRUE(WaitUntil([&] { return said() == "密码不能为空。"; })) << Utf8Of(said());
    SetTextOf(ControlOf(dialog, IDC_PASSWORD), std::wstring_view(L"one"));
    SetTextOf(ControlOf(dialog, IDC_REPEATED_PASSWORD), std::wstring_view(L"two"));
    PressEnter();
    EXPECT_TRUE(WaitUntil([&] { return said() == "两次输入的密码不一样，请重新输入。"; })) << Utf8Of(said());
    // What was typed is gone from both boxes, the focus in the first.
    EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(dialog) == ControlOf(dialog, IDC_PASSWORD); }));
    EXPECT_EQ(TextOf(ControlOf(dialog, IDC_PASSWORD)), "");
    EXPECT_EQ(TextOf(ControlOf(dialog, IDC_REPEATED_PASSWORD)), "");
    EXPECT_FALSE(directory_.CardFileExists("卡"));

    SetTextOf(ControlOf(dialog, IDC_PASSWORD), std::wstring_view(kCardPassword));
    SetTextOf(ControlOf(dialog, IDC_REPEATED_PASSWORD), std::wstring_view(kCardPassword));
    PressEnter();
    // It stays while the key is derived.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    EXPECT_MESSAGE_BOX(SaveAnswered(), "创建密保卡成功！", "创建密保卡", MessageBoxIcon::kInformation);
    const std::optional<std::string> card = directory_.ReadCardFile("卡");
    EXPECT_TRUE(IsLockedFile(card)) << card.value_or("");
    EXPECT_EQ(ValueIn(card.value_or(""), "AccountKey"), "");
    for (const char* code : {"SN-1", "a1,a2", "b1,b2", "c1,c2"}) EXPECT_EQ(card->find(code), std::string::npos);

    // Saved again, it asks nothing more.
    ASSERT_NO_FATAL_FAILURE(ClickSave());
    EXPECT_MESSAGE_BOX(SaveAnswered(), "创建密保卡成功！", "创建密保卡", MessageBoxIcon::kInformation);

    auto check = RunningProgram::StartIn(directory_, "check.exe", "卡");
    ASSERT_TRUE(check);
    ASSERT_TRUE(AnswerPasswordPrompt(WaitForPasswordPrompt(*check), kCardPassword));
    const HWND query = check->WaitForMainWindow();
    ASSERT_TRUE(RunningProgram::WindowOpened(check, query));
    ASSERT_TRUE(BringToForeground(query));
    TypeKeys("A1B2C3\r");
    EXPECT_TRUE(WaitUntil([&] { return TextOf(ControlOf(query, kQueryResultBox)) == "a1b2c3"; }));
}

// Opened by its password, a locked card saves under the keys it has; saved
// unticked, it asks first, and Yes writes the plain card as a new one.
TEST_F(LockedCard, ALockedCardSavesUnderItsKeysAndPlainOnlyAfterTheQuestion) {
    const std::string locked = LockedCardFile("SN-7", kRows, false);
    ASSERT_TRUE(directory_.WriteCardFile("卡", locked));
    editor_.emplace(directory_, "-e 卡", kCardPassword);
    ASSERT_TRUE(editor_->Opened());
    EXPECT_EQ(editor_->Serial(), "SN-7");
    EXPECT_EQ(editor_->Content(), kContent);
    EXPECT_TRUE(LockBoxTicked());

    editor_->SetSerial("SN-8");
    ASSERT_NO_FATAL_FAILURE(ClickSave());
    EXPECT_MESSAGE_BOX(SaveAnswered(), "保存密保卡成功！", "保存密保卡", MessageBoxIcon::kInformation);
    const std::optional<std::string> relocked = directory_.ReadCardFile("卡");
    EXPECT_TRUE(IsLockedFile(relocked));
    EXPECT_EQ(ValueIn(*relocked, "PasswordKey"), ValueIn(locked, "PasswordKey")) << "the same keys";
    EXPECT_NE(ValueIn(*relocked, "A"), ValueIn(locked, "A")) << "a fresh nonce";

    ASSERT_NO_FATAL_FAILURE(ClickLockBox());
    ASSERT_TRUE(WaitUntil([&] { return !LockBoxTicked(); }));
    for (int button : {IDNO, IDYES}) {
        ASSERT_NO_FATAL_FAILURE(ClickSave());
        const std::optional<MessageBoxContent> question = WaitForMessageBox(editor_->Program());
        EXPECT_MESSAGE_BOX(question, "保存后，这张密保卡将以明文保存，不再受密码保护。确定吗？", "保存密保卡",
                           MessageBoxIcon::kWarning);
        EXPECT_EQ(question->buttons.size(), 2u);
        ASSERT_TRUE(Answer(*question, button));
        if (button == IDNO) {
            EXPECT_EQ(directory_.ReadCardFile("卡"), relocked);
        }
    }
    EXPECT_MESSAGE_BOX(SaveAnswered(), "保存密保卡成功！", "保存密保卡", MessageBoxIcon::kInformation);
    EXPECT_EQ(directory_.ReadCardFile("卡"), CardBytes("SN-8", kRows));
}

// Create mode replaces a locked card only after a question, ticked or not;
// a card this window saved is not asked about again.
TEST_F(LockedCard, CreateModeAsksBeforeReplacingALockedCard) {
    const std::string locked = LockedCardFile("SN-7", kRows, false);
    ASSERT_TRUE(directory_.WriteCardFile("卡", locked));
    ASSERT_NO_FATAL_FAILURE(StartEditor("-c"));
    editor_->Fill("卡", "SN-9", "z1,z2");
    for (int button : {IDNO, IDYES}) {
        ASSERT_NO_FATAL_FAILURE(ClickSave());
        const std::optional<MessageBoxContent> question = WaitForMessageBox(editor_->Program());
        EXPECT_MESSAGE_BOX(question, "密保卡“卡”已存在并受密码保护。要用新内容替换它吗？", "创建密保卡",
                           MessageBoxIcon::kWarning);
        ASSERT_TRUE(Answer(*question, button));
        if (button == IDNO) {
            EXPECT_EQ(directory_.ReadCardFile("卡"), locked);
        }
    }
    EXPECT_MESSAGE_BOX(SaveAnswered(), "创建密保卡成功！", "创建密保卡", MessageBoxIcon::kInformation);
    EXPECT_EQ(directory_.ReadCardFile("卡"), CardBytes("SN-9", {"z1,z2"}));
}

// Each card of create mode has a key and id of its own: a second card saved
// from the same window asks for its own password; the first, saved again,
// does not.
TEST_F(LockedCard, EachNewCardAsksForItsOwnPassword) {
    ASSERT_NO_FATAL_FAILURE(StartEditor("-c"));
    editor_->Fill("卡一", "SN-1", kContent);
    ASSERT_NO_FATAL_FAILURE(ClickLockBox());
    ASSERT_TRUE(WaitUntil([&] { return LockBoxTicked(); }));
    for (const char* name : {"卡一", "卡二"}) {
        editor_->SetName(name);
        ASSERT_NO_FATAL_FAILURE(ClickSave());
        ASSERT_TRUE(SetNewPassword(editor_->Program(), kCardPassword)) << name;
        EXPECT_MESSAGE_BOX(SaveAnswered(), "创建密保卡成功！", "创建密保卡", MessageBoxIcon::kInformation);
    }
    editor_->SetName("卡一");
    ASSERT_NO_FATAL_FAILURE(ClickSave());
    EXPECT_MESSAGE_BOX(SaveAnswered(), "创建密保卡成功！", "创建密保卡", MessageBoxIcon::kInformation);
    const std::string first = directory_.ReadCardFile("卡一").value_or("");
    const std::string second = directory_.ReadCardFile("卡二").value_or("");
    EXPECT_TRUE(IsLockedFile(first) && IsLockedFile(second));
    EXPECT_NE(ValueIn(first, "CardId"), ValueIn(second, "CardId"));
}

// 更改密码 gives the card a new key under its card id. Closing the editor
// before saving asks first, and Yes saves; a query window open from before
// then asks for the password at its next query, and answers under the new
// one.
TEST_F(LockedCard, ANewPasswordIsAskedForByAQueryWindowOpenBefore) {
    const std::string locked = LockedCardFile("SN-7", kRows, false);
    ASSERT_TRUE(directory_.WriteCardFile("卡", locked));
    auto check = RunningProgram::StartIn(directory_, "check.exe", "卡");
    ASSERT_TRUE(check);
    ASSERT_TRUE(AnswerPasswordPrompt(WaitForPasswordPrompt(*check), kCardPassword));
    const HWND query = check->WaitForMainWindow();
    ASSERT_TRUE(RunningProgram::WindowOpened(check, query));

    editor_.emplace(directory_, "-e 卡", kCardPassword);
    ASSERT_TRUE(editor_->Opened());
    PostMessageW(editor_->Window(), WM_SYSCOMMAND, ids::kChangePasswordCommand, 0);
    ASSERT_TRUE(SetNewPassword(editor_->Program(), L"新的口令"));
    EXPECT_EQ(directory_.ReadCardFile("卡"), locked);
    PostMessageW(editor_->Window(), WM_CLOSE, 0, 0);
    const std::optional<MessageBoxContent> question = WaitForMessageBox(editor_->Program());
    EXPECT_MESSAGE_BOX(question, "新密码还没有保存。保存这张密保卡吗？", "保存密保卡", MessageBoxIcon::kWarning);
    EXPECT_EQ(question->buttons.size(), 3u);
    ASSERT_TRUE(Answer(*question, IDYES));
    EXPECT_MESSAGE_BOX(SaveAnswered(), "保存密保卡成功！", "保存密保卡", MessageBoxIcon::kInformation);
    ASSERT_TRUE(editor_->Program().WaitForExit());
    const std::string changed = directory_.ReadCardFile("卡").value_or("");
    EXPECT_EQ(ValueIn(changed, "CardId"), ValueIn(locked, "CardId"));
    EXPECT_NE(ValueIn(changed, "PasswordKey"), ValueIn(locked, "PasswordKey"));

    ASSERT_TRUE(BringToForeground(query));
    TypeKeys("A1B2C3\r");
    ASSERT_TRUE(AnswerPasswordPrompt(WaitForPasswordPrompt(*check), L"新的口令"));
    EXPECT_TRUE(WaitUntil([&] { return TextOf(ControlOf(query, kQueryResultBox)) == "a1b2c3"; }));
}

// 更改密码 in the system menu opens 设置密码 while the box is ticked, its
// account box showing the card's choice; unticked, it does nothing.
TEST_F(LockedCard, ChangePasswordOpensTheDialogWhileTheBoxIsTicked) {
    const std::string locked = LockedCardFile("SN-7", kRows, true);
    ASSERT_TRUE(directory_.WriteCardFile("卡", locked));
    ASSERT_NO_FATAL_FAILURE(StartEditor("-e 卡"));
    ASSERT_TRUE(LockBoxTicked());
    PostMessageW(editor_->Window(), WM_SYSCOMMAND, ids::kChangePasswordCommand, 0);
    const HWND dialog = SetPasswordDialog(editor_->Program());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Send(ControlOf(dialog, IDC_ACCOUNT_KEY), BM_GETCHECK), BST_CHECKED);
    ASSERT_TRUE(BringToForeground(dialog));
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));

    ASSERT_NO_FATAL_FAILURE(ClickLockBox());
    ASSERT_TRUE(WaitUntil([&] { return !LockBoxTicked(); }));
    PostMessageW(editor_->Window(), WM_SYSCOMMAND, ids::kChangePasswordCommand, 0);
    Send(editor_->Window(), WM_NULL);
    EXPECT_EQ(editor_->Program().FindDialog(), nullptr);
    EXPECT_EQ(directory_.ReadCardFile("卡"), locked);
}

}  // namespace
}  // namespace morvane::test
