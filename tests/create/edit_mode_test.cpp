// Edit mode: the boxes filled from the card file, and saves that always go
// to the card opened at start-up.
#include "editor_driver.h"

namespace morvane::test {
namespace {

// Three rows of two cells each, which CardBytes keys A, B and C under [Card] after the [Info]
// serial line; the tests that expect an untouched file compare it with this.
const std::string kStored = CardBytes("SN-7", {"a1,a2", "b1,b2", "c1,c2"});

class EditMode : public EditorTest {
protected:
    // Opens `bytes` as card "卡" in a fresh editor.
    void Open(const std::string& bytes) {
        // An ASSERT here only returns from Open, so each test wraps the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(directory_.WriteCardFile("卡", bytes));
        StartEditor("-e 卡");
    }
};

TEST_F(EditMode, BoxesShowTheStoredCard) {
    ASSERT_NO_FATAL_FAILURE(Open(kStored));
    EXPECT_EQ(Utf8Of(editor_->Title()), Utf8Of("编辑密保卡 - 密保卡：卡"));
    EXPECT_EQ(Utf8Of(editor_->ButtonCaption()), Utf8Of("保存密保卡"));
    EXPECT_EQ(editor_->Name(), "卡");
    EXPECT_EQ(editor_->Serial(), "SN-7");
    // The content box joins the stored rows with CRLF and adds no line break after the last row.
    EXPECT_EQ(editor_->Content(), "a1,a2\r\nb1,b2\r\nc1,c2");
}

// The line under the content box shows the card opened, and follows what
// the user types.
TEST_F(EditMode, TheShapeLineShowsTheCardAndFollowsTyping) {
    ASSERT_NO_FATAL_FAILURE(Open(kStored));
    std::string shown;
    const auto shows = [&](const std::string& expected) {
        // WaitUntil polls, and each poll stores the label's text in `shown`, so a failed
        // expectation prints what the line last said.
        return WaitUntil([&] { return (shown = TextOf(editor_->Control(ids::标签_形状))) == expected; });
    };
    EXPECT_TRUE(shows("共 3 行，每行 2 格")) << Utf8Of(shown);
    const HWND content = editor_->Control(ids::编辑框_密保卡内容);
    ASSERT_TRUE(BringToForeground(editor_->Window()));
    ClickControl(content);
    // Keys go to whichever control has focus, so the content box must hold it before any typing.
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(editor_->Window()) == content; }));
    // Ctrl+End puts the caret after c2, so the typed Enter opens a fourth row, D, holding the
    // single cell d1.
    PressCtrlKey(VK_END);
    TypeKeys("\rd1");
    EXPECT_TRUE(shows("共 4 行，第 D 行 1 格，多数行 2 格")) << Utf8Of(shown);
    TypeUnicode(L"，d2");
    // Once a full-width comma is in row D, the line reports it instead of the row and cell counts.
    EXPECT_TRUE(shows("第 D 行有全角逗号“，”：查询只认半角逗号“,”")) << Utf8Of(shown);
}

TEST_F(EditMode, ContentEndsAtTheFirstMissingRow) {
    // Lower-case keys and rows after a gap are not part of the card.
    ASSERT_NO_FATAL_FAILURE(Open("[card]\r\na=1\r\nB=2\r\nD=4\r\n[INFO]\r\n序列号=x\r\n"));
    // The expected text holds a's value 1 and B's value 2, then stops at the missing C, so D=4
    // never appears; [card] and [INFO] are read despite their case.
    EXPECT_EQ(editor_->Content(), "1\r\n2");
    EXPECT_EQ(editor_->Serial(), "x");
}

TEST_F(EditMode, CardWithoutCardSectionOpensEmptyAndCannotBeSavedAsIs) {
    ASSERT_NO_FATAL_FAILURE(Open("[Info]\r\n序列号=S\r\n"));
    EXPECT_EQ(editor_->Serial(), "S");
    EXPECT_EQ(editor_->Content(), "");
    // With empty content, the save stops at the empty-field check and writes nothing.
    EXPECT_MESSAGE_BOX(editor_->Save(), "每项都必须填写！不能为空", "错误", MessageBoxIcon::kError);
    EXPECT_EQ(directory_.ReadCardFile("卡"), "[Info]\r\n序列号=S\r\n");
}

TEST_F(EditMode, SavesFewerRowsAndOnlyThoseRemain) {
    ASSERT_NO_FATAL_FAILURE(Open(kStored));
    editor_->SetSerial("SN-8");
    editor_->SetContent("z1,z2");
    std::optional<MessageBoxContent> box = editor_->Save();
    EXPECT_MESSAGE_BOX(box, "保存密保卡成功！", "保存密保卡", MessageBoxIcon::kInformation);
    // The file is rewritten whole: the old B and C rows are gone, not kept from before.
    EXPECT_EQ(directory_.ReadCardFile("卡"), CardBytes("SN-8", {"z1,z2"}));
    // Still in edit mode, ready for the next save.
    EXPECT_EQ(Utf8Of(editor_->ButtonCaption()), Utf8Of("保存密保卡"));
}

TEST_F(EditMode, ChangedNameStillSavesIntoTheOpenedCard) {
    ASSERT_NO_FATAL_FAILURE(Open(kStored));
    editor_->SetName("other");
    editor_->SetContent("n1");
    EXPECT_MESSAGE_BOX(editor_->Save(), "保存密保卡成功！", "保存密保卡", MessageBoxIcon::kInformation);
    // In edit mode the name box is not used to pick the file, so no other.ini appears.
    EXPECT_EQ(directory_.CardFileNames(), std::vector<std::string>{"卡.ini"});
    EXPECT_EQ(directory_.ReadCardFile("卡"), CardBytes("SN-7", {"n1"}));
}

TEST_F(EditMode, ClearedNameFailsTheEmptyFieldCheck) {
    ASSERT_NO_FATAL_FAILURE(Open(kStored));
    editor_->SetName("");
    EXPECT_MESSAGE_BOX(editor_->Save(), "每项都必须填写！不能为空", "错误", MessageBoxIcon::kError);
    EXPECT_EQ(directory_.ReadCardFile("卡"), kStored);
}

TEST_F(EditMode, CardDeletedMeanwhileIsWrittenAnew) {
    ASSERT_NO_FATAL_FAILURE(Open(kStored));
    ASSERT_TRUE(directory_.DeleteCardFile("卡"));
    EXPECT_MESSAGE_BOX(editor_->Save(), "保存密保卡成功！", "保存密保卡", MessageBoxIcon::kInformation);
    // With nothing edited, the new file holds the boxes as loaded, byte for byte the same as
    // kStored.
    EXPECT_EQ(directory_.ReadCardFile("卡"), kStored);
}

TEST_F(EditMode, FailedSavesLeaveTheOldFile) {
    ASSERT_NO_FATAL_FAILURE(Open(kStored));
    std::string content;
    // 27 rows is one more than the letters A to Z that CardBytes uses as row keys.
    for (int row = 1; row <= 27; ++row) content += "r" + std::to_string(row) + "\r\n";
    editor_->SetContent(content);
    EXPECT_MESSAGE_BOX(editor_->Save(), "保存密保卡失败！", "保存密保卡", MessageBoxIcon::kError);
    EXPECT_EQ(directory_.ReadCardFile("卡"), kStored);

    const std::string file = directory_.CardFilePath("卡");
    ASSERT_TRUE(SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
    editor_->SetContent("x");
    // The box is kept before the attribute is reset, so the file is writable again even if the
    // check below stops the test.
    std::optional<MessageBoxContent> box = editor_->Save();
    SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_MESSAGE_BOX(box, "保存密保卡失败！", "保存密保卡", MessageBoxIcon::kError);
    EXPECT_EQ(directory_.ReadCardFile("卡"), kStored);
    // A failed save leaves the editor as ready as before.
    EXPECT_MESSAGE_BOX(editor_->Save(), "保存密保卡成功！", "保存密保卡", MessageBoxIcon::kInformation);
    // The content x comes from the failed save above, and the serial is still SN-7.
    EXPECT_EQ(directory_.ReadCardFile("卡"), CardBytes("SN-7", {"x"}));
}

}  // namespace
}  // namespace morvane::test
