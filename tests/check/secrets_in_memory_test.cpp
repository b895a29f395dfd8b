// What check keeps in memory of the secrets it has used, read from outside
// as a crash dump holds it: after a query, no code of the rows it opened but
// the three asked for; after the prompt, neither password it took.
#include "password_dialog_ids.h"
#include "process_memory.h"
#include "query_window_test.h"

namespace morvane::test {
namespace {

// "鑫B3码": a Chinese character and ASCII, so that its GBK, UTF-8 and UTF-16
// bytes differ; all of one length, so that none is part of another.
std::string MarkerCode(char row, int cell) { return "鑫" + std::string(1, row) + std::to_string(cell) + "码"; }

const std::string kAnswer = MarkerCode('B', 3) + MarkerCode('E', 7) + MarkerCode('H', 2);

std::string Utf16Of(std::string_view gbk) {
    const std::wstring wide = Wide(gbk);
    return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

struct Encoding {
    const char* name;
    std::string (*bytes)(std::string_view gbk);
};
constexpr Encoding kGbk{"GBK", [](std::string_view gbk) { return std::string(gbk); }};
constexpr Encoding kUtf8{"UTF-8", Utf8Of};
constexpr Encoding kUtf16{"UTF-16LE", Utf16Of};

// check holds its card's name in its command line and its title, so a
// search that reads its memory finds it.
constexpr char kCardName[] = "鑫记网银";

// A password is looked for by its last five characters: a box emptied with
// SetWindowTextW keeps all of it but the first, and a heap block, once
// freed, loses its first 8 bytes (16 on x64) to the heap's links.
std::string LastFiveCharacters(std::wstring_view password) { return Gbk(password.substr(password.size() - 5)); }

// An old password typed by mistake, long enough that a freed copy keeps its
// last five characters.
constexpr wchar_t kWrongPassword[] = L"\u6211\u8bb0\u9519\u4e86\u7684\u53e6\u4e00\u4e2a\u65e7\u53e3\u4ee4Wx7";

class SecretsInMemory : public QueryWindowTest {
protected:
    // Rows A to H of marker codes, as a locked card.
    static std::string MarkerCard(bool account) {
        std::vector<std::string> rows;
        for (char row = 'A'; row <= 'H'; ++row) {
            std::string cells;
            for (int cell = 1; cell <= 9; ++cell) cells += (cell > 1 ? "," : "") + MarkerCode(row, cell);
            rows.push_back(cells);
        }
        return LockedCardFile("SN-0042", rows, account);
    }

    ::testing::AssertionResult Answers(const std::string& expected) {
        TypeKeys("B3E7H2\r");
        return WaitForText(check::编辑框_结果, expected);
    }

    // None of `secrets` (GBK) lies in check's memory in any of `encodings`;
    // else how many copies of each, and where.
    ::testing::AssertionResult NoneInMemory(const std::vector<std::string>& secrets,
                                            std::initializer_list<Encoding> encodings) {
        std::vector<std::string> names, patterns{Utf16Of(kCardName)};
        for (const std::string& secret : secrets)
            for (const Encoding& encoding : encodings) {
                names.push_back(Utf8Of(secret) + " as " + encoding.name);
                patterns.push_back(encoding.bytes(secret));
            }
        const MemorySearch search = FindInProcessMemory(program->ProcessHandle(), patterns);
        if (search.found[0].empty())
            return ::testing::AssertionFailure() << "the card's name is not in the " << search.bytes_read
                                                 << " bytes read: the search does not see check's memory";
        std::string copies;
        for (std::size_t i = 1; i < patterns.size(); ++i) {
            if (search.found[i].empty()) continue;
            copies += names[i - 1] + ": " + std::to_string(search.found[i].size()) + " copies\n";
            for (const MemoryFinding& finding : search.found[i]) copies += "  " + Describe(finding) + "\n";
        }
        if (copies.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "in " << search.bytes_read << " bytes read:\n" << copies;
    }
};

// Rows not asked for are never opened.
TEST_F(SecretsInMemory, AQueryLeavesNoCodeOfItsRowsButTheAnswer) {
    ASSERT_NO_FATAL_FAILURE(OpenCard(kCardName, MarkerCard(true)));
    ASSERT_TRUE(Answers(kAnswer));
    std::vector<std::string> others;
    for (char row : {'B', 'E', 'H'})
        for (int cell = 1; cell <= 9; ++cell)
            if (kAnswer.find(MarkerCode(row, cell)) == std::string::npos) others.push_back(MarkerCode(row, cell));
    EXPECT_TRUE(NoneInMemory(others, {kGbk, kUtf8, kUtf16}));
}

// As UTF-16 only: wine's BCryptDeriveKeyPBKDF2 frees its copy of the HMAC
// key, the UTF-8 password, unwiped, where the program cannot reach it.
// Traced with a program that derives a key from a marker and reads its own
// memory: the marker lies in a block that the heap's header marks free,
// less the first 8 bytes (16 on x64), which the free list's links took.
TEST_F(SecretsInMemory, ThePromptLeavesNeitherPasswordItTook) {
    const std::vector<std::string> passwords{LastFiveCharacters(kWrongPassword), LastFiveCharacters(kCardPassword)};
    ASSERT_TRUE(directory.WriteCardFile(kCardName, MarkerCard(false)));
    program = RunningProgram::StartIn(directory, "check.exe", kCardName);
    ASSERT_TRUE(program);
    const HWND prompt = WaitForPasswordPrompt(*program);
    ASSERT_TRUE(AnswerPasswordPrompt(prompt, kWrongPassword));
    ASSERT_TRUE(
        WaitUntil([&] { return TextOf(ControlOf(prompt, IDC_PASSWORD_MESSAGE)) == "密码不对，请重新输入。"; }));
    EXPECT_TRUE(NoneInMemory(passwords, {kUtf16})) << "while the prompt says the password is wrong";

    ASSERT_TRUE(AnswerPasswordPrompt(prompt, kCardPassword));
    window = program->WaitForMainWindow();
    ASSERT_TRUE(RunningProgram::WindowOpened(program, window));
    EXPECT_TRUE(NoneInMemory(passwords, {kUtf16})) << "once the query window is there";
    ASSERT_TRUE(BringToForeground(window));
    ASSERT_TRUE(WaitForFocus(check::编辑框_坐标1));
    ASSERT_TRUE(Answers(kAnswer));
    EXPECT_TRUE(NoneInMemory(passwords, {kUtf16})) << "after a query";
}

}  // namespace
}  // namespace morvane::test
