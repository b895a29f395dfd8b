// A locked card in the query window: opened by the account's wrap without a
// prompt, else by its password at the prompt; a card that does not open is
// said, and shows no code.
#include "password_dialog_ids.h"
#include "query_window_test.h"

namespace morvane::test {
namespace {

std::vector<std::string> NineByNineRows() {
    std::vector<std::string> rows;
    for (int row = 1; row <= 9; ++row) {
        std::string cells;
        for (int cell = 1; cell <= 9; ++cell) cells += (cell > 1 ? "," : "") + CodeAt(row, cell);
        rows.push_back(cells);
    }
    return rows;
}

const std::string kAnswer = CodeAt(2, 3) + CodeAt(5, 7) + CodeAt(8, 2);

class LockedCard : public QueryWindowTest {
protected:
    ::testing::AssertionResult Answers(const std::string& expected) {
        TypeKeys("B3E7H2\r");
        return WaitForText(check::编辑框_结果, expected);
    }
};

TEST_F(LockedCard, TheAccountsWrapOpensItWithoutAPrompt) {
    ASSERT_NO_FATAL_FAILURE(OpenCard("bank", LockedCardFile("SN-0042", NineByNineRows(), true)));
    EXPECT_EQ(program->FindDialog(), nullptr);
    EXPECT_TRUE(Answers(kAnswer));
}

// A wrap of another account, PC or Windows: under wine every wrap opens, so
// a damaged one stands for it. The password still opens the card; a wrong
// one is said inside the prompt, which stays with its text selected.
TEST_F(LockedCard, WhereTheAccountsWrapDoesNotOpenThePromptAsksForThePassword) {
    std::string card = LockedCardFile("SN-0042", NineByNineRows(), true);
    const std::string wrap = ValueIn(card, "AccountKey");
    SetValueIn(card, "AccountKey", wrap.substr(0, wrap.size() - 8));
    ASSERT_TRUE(directory.WriteCardFile("bank", card));
    program = RunningProgram::StartIn(directory, "check.exe", "bank");
    ASSERT_TRUE(program);
    const HWND prompt = WaitForPasswordPrompt(*program);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(TextOf(prompt), "bank");
    EXPECT_EQ(TextOf(ControlOf(prompt, IDC_PROMPT_TEXT)), "密保卡“bank”已加密，请输入密码：");
    EXPECT_TRUE(ExStyleOf(prompt) & WS_EX_APPWINDOW) << "no taskbar button while the query window is not shown";

    ASSERT_TRUE(AnswerPasswordPrompt(prompt, L"wrong"));
    EXPECT_TRUE(WaitUntil([&] { return TextOf(ControlOf(prompt, IDC_PASSWORD_MESSAGE)) == "密码不对，请重新输入。"; }));
    HWND box = ControlOf(prompt, IDC_PASSWORD);
    EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(prompt) == box && Send(box, WM_GETTEXTLENGTH) == 0; }));
    EXPECT_EQ(program->WaitForMainWindow(0ms), nullptr);

    ASSERT_TRUE(AnswerPasswordPrompt(prompt, kCardPassword));
    window = program->WaitForMainWindow();
    ASSERT_TRUE(RunningProgram::WindowOpened(program, window));
    EXPECT_FALSE(IsWindow(prompt));
    ASSERT_TRUE(BringToForeground(window));
    ASSERT_TRUE(WaitForFocus(check::编辑框_坐标1));
    EXPECT_TRUE(Answers(kAnswer));
}

TEST_F(LockedCard, CancellingThePromptEndsTheProgramQuietly) {
    ASSERT_TRUE(directory.WriteCardFile("bank", LockedCardFile("SN-0042", NineByNineRows(), false)));
    program = RunningProgram::StartIn(directory, "check.exe", "bank");
    ASSERT_TRUE(program);
    const HWND prompt = WaitForPasswordPrompt(*program);
    ASSERT_TRUE(BringToForeground(prompt));
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(program->WaitForExit());
    EXPECT_EQ(program->ExitCode(), std::optional<DWORD>(0));
}

// The key is derived off the prompt's thread: at the most iterations a
// header may say, which take half a minute here, the prompt goes on
// answering, and 取消 ends check at once.
TEST_F(LockedCard, ThePromptAnswersWhileTheKeyIsDerivedAndCancelEndsAtOnce) {
    std::string card = LockedCardFile("SN-0042", NineByNineRows(), false);
    SetValueIn(card, "Iterations", "20000000");
    ASSERT_TRUE(directory.WriteCardFile("bank", card));
    program = RunningProgram::StartIn(directory, "check.exe", "bank");
    ASSERT_TRUE(program);
    const HWND prompt = WaitForPasswordPrompt(*program);
    ASSERT_TRUE(AnswerPasswordPrompt(prompt, L"slow"));
    const HWND ok = ControlOf(prompt, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(ok); })) << "no derivation started";
    auto slowest = 0ms;
    for (int question = 0; question < 10; ++question) {
        const auto asked = std::chrono::steady_clock::now();
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutW(prompt, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &answer)) << question;
        slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - asked));
    }
    RecordProperty("slowest_answer_ms", static_cast<int>(slowest.count()));
    EXPECT_FALSE(IsWindowEnabled(ok)) << "the derivation ended already";
    EXPECT_TRUE(StyleOf(ControlOf(prompt, IDC_PASSWORD)) & ES_READONLY);
    ASSERT_TRUE(BringToForeground(prompt));
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(program->WaitForExit(1s));
    EXPECT_EQ(program->ExitCode(), std::optional<DWORD>(0));
}

// The query reads the card anew: a row changed after the start shows no code.
TEST_F(LockedCard, ATamperedRowIsSaidAndShowsNoCode) {
    std::string card = LockedCardFile("SN-0042", NineByNineRows(), true);
    ASSERT_NO_FATAL_FAILURE(OpenCard("bank", card));
    SetValueIn(card, "E", ValueIn(card, "D"));
    ASSERT_TRUE(directory.WriteCardFile("bank", card));
    TypeKeys("B3E7H2\r");
    const std::optional<MessageBoxContent> box = WaitForMessageBox(*program);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "密保卡文件已损坏或被改动，无法读出！");
    EXPECT_EQ(box->title, "密保卡查询");
    EXPECT_EQ(box->icon, MessageBoxIcon::kError);
    EXPECT_EQ(Text(check::编辑框_结果), "");
    ASSERT_TRUE(DismissMessageBox(box->window));
}

struct StartUpCase {
    const char* name;
    void (*tamper)(std::string& card);
    const char* text;
};

class LockedCardStartUp : public ::testing::TestWithParam<StartUpCase> {};

TEST_P(LockedCardStartUp, EndsAsALoadFailureDoesWithItsOwnMessage) {
    ScratchDirectory directory;
    std::string card = LockedCardFile("SN-0042", NineByNineRows(), true);
    GetParam().tamper(card);
    ASSERT_TRUE(directory.WriteCardFile("bank", card));
    auto program = RunningProgram::StartIn(directory, "check.exe", "bank");
    ASSERT_TRUE(program);
    const std::optional<MessageBoxContent> box = WaitForMessageBox(*program);
    ASSERT_TRUE(box);
    EXPECT_EQ(Utf8Of(box->text), Utf8Of(GetParam().text));
    EXPECT_EQ(box->title, "密保卡查询");
    ASSERT_TRUE(DismissMessageBox(box->window));
    ASSERT_TRUE(program->WaitForExit());
    EXPECT_EQ(program->ExitCode(), std::optional<DWORD>(check::kExitLoadFailure));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockedCardStartUp,
    ::testing::Values(
        StartUpCase{"TamperedHeader", [](std::string& card) { SetValueIn(card, "Rows", "8"); },
                    "密保卡文件已损坏或被改动，无法读出！"},
        StartUpCase{"NewerVersion", [](std::string& card) { SetValueIn(card, "Lock", "2"); },
                    "这张密保卡由更新版本的 Morvane 加密，请用新版本打开。"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::test
