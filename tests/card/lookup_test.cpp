/*
 * Tests how three coordinate boxes become an answer from a card file. ParseCoordinate turns a box
 * into a row code and a cell number with a fixed order. AnswerQuery sorts the three by that order,
 * looks each up in the card read from disk, and joins the codes, ending at the first coordinate
 * that names no cell. Input that is too short gets the prompt, and boxes that spell the serial
 * number keyword get the serial number. AnswerQueryInParts also gives the codes in box order when
 * every box was answered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_store.h"
#include "lookup.h"
#include "test_files.h"

namespace morvane {
namespace {

using testing::ProfileImplementation;

// A single byte is both row and cell, so "9" gives row '9' and cell 9. "A10" reads as cell 10, but
// "A110", "A0" and a last byte that is no digit, as in "序", give cell 0.
TEST(ParseCoordinate, FirstByteIsTheRowLastByteTheCell) {
    EXPECT_EQ(ParseCoordinate("B3"), (Coordinate{'B', 3}));
    EXPECT_EQ(ParseCoordinate(""), (Coordinate{0, 0}));
    EXPECT_EQ(ParseCoordinate("A"), (Coordinate{'A', 0}));
    EXPECT_EQ(ParseCoordinate("A0"), (Coordinate{'A', 0}));
    EXPECT_EQ(ParseCoordinate("A10"), (Coordinate{'A', 10}));
    EXPECT_EQ(ParseCoordinate("A110"), (Coordinate{'A', 0}));
    EXPECT_EQ(ParseCoordinate("9"), (Coordinate{'9', 9}));
    EXPECT_EQ(ParseCoordinate("序"), (Coordinate{0xD0, 0}));
    EXPECT_EQ(ParseCoordinate("\xFF\x39"), (Coordinate{0xFF, 9}));
}

TEST(ParseCoordinate, OrderIsByRowCodeAsUnsignedByteThenCell) {
    // Row codes compare as unsigned bytes: "Z9" is below "a1" because 'Z' is 0x5A and 'a' is 0x61,
    // and 0xD0 is above 'z'. The empty coordinate, row 0, sorts first.
    EXPECT_LT(ParseCoordinate(""), ParseCoordinate("1"));
    EXPECT_LT(ParseCoordinate("9"), ParseCoordinate("A"));
    EXPECT_LT(ParseCoordinate("Z9"), ParseCoordinate("a1"));
    EXPECT_LT(ParseCoordinate("z"), ParseCoordinate("序"));
    EXPECT_LT(ParseCoordinate("B1"), ParseCoordinate("B2"));
}

class LookupTest : public ::testing::TestWithParam<ProfileImplementation> {
protected:
    // Each test starts from a three-by-three card with a serial number; tests that need other rows
    // overwrite it.
    void SetUp() override {
        testing::WriteBytes(card, "[Info]\r\n序列号=SN 42\r\n[Card]\r\nA=a1,a2,a3\r\nB=b1,b2,b3\r\nC=c1,c2,c3\r\n");
    }
    std::string Ask(std::string_view first, std::string_view second, std::string_view third) {
        return AnswerQuery(GetParam().get(), card, first, second, third);
    }

    testing::ScratchStore store;
    const FilePath card = store.Card("card");
};

TEST_P(LookupTest, CodesComeInRowOrderWhateverTheBoxOrder) {
    // Lowercase row codes sort after capitals yet still find their rows, so ("b2","a3","c1")
    // answers a3b2c1.
    EXPECT_EQ(Ask("A1", "B2", "C3"), "a1b2c3");
    EXPECT_EQ(Ask("C3", "A1", "B2"), "a1b2c3");
    EXPECT_EQ(Ask("A3", "B1", "C2"), "a3b1c2");
    EXPECT_EQ(Ask("B2", "A3", "B1"), "a3b1b2");
    EXPECT_EQ(Ask("b2", "a3", "c1"), "a3b2c1");
}

TEST_P(LookupTest, FirstRefusalEndsTheAnswer) {
    // After sorting, ("A1","D1","B1") becomes A1, B1, D1: a1 and b1 are found, and D1 ends the
    // answer. An empty box sorts first as row 0, so ("A1","B2","") answers nothing.
    EXPECT_EQ(Ask("A1", "D1", "B1"), "a1b1");
    EXPECT_EQ(Ask("A1", "A4", "B1"), "a1");
    EXPECT_EQ(Ask("A0", "B1", "C1"), "");
    EXPECT_EQ(Ask("A1", "B2", ""), "");
    EXPECT_EQ(Ask("A1", "B", ""), "");
    EXPECT_EQ(Ask("11", "A1", "B1"), "");
    EXPECT_EQ(Ask("十", "A", "1"), "");
}

TEST_P(LookupTest, FewerThanThreeBytesGiveThePrompt) {
    // Bytes are counted across all boxes: ("","A","1") has two and gets the prompt, while
    // ("A1","B","") has three and is looked up.
    EXPECT_EQ(Ask("", "", ""), "请输入查询坐标！");
    EXPECT_EQ(Ask("A", "", ""), kQueryPrompt);
    EXPECT_EQ(Ask("A1", "", ""), kQueryPrompt);
    EXPECT_EQ(Ask("", "A", "1"), kQueryPrompt);
}

TEST_P(LookupTest, SerialNumberKeywordAnswersTheSerialNumber) {
    // The joined boxes must spell the keyword in order. Split as "序列" and "号" it still works,
    // reordered it does not, and a card without the Info section answers empty.
    EXPECT_EQ(Ask("序", "列", "号"), "SN 42");
    EXPECT_EQ(Ask("序列", "号", ""), "SN 42");
    EXPECT_EQ(Ask("列", "序", "号"), "");
    testing::WriteBytes(card, "[Card]\r\nA=1\r\n");
    EXPECT_EQ(Ask("序", "列", "号"), "");
}

TEST_P(LookupTest, CellsKeepTheirBlanksAndATrailingCommaMakesAnEmptyCell) {
    testing::WriteBytes(card, "[Card]\r\nA=x, y,z\r\nB=p,q,\r\nC=only\r\nD=,,\r\n");
    // " y" keeps its leading blank, so the sorted A1, A2, A3 give "x yz". B3 is the empty cell
    // after the trailing comma and adds nothing, and D's three cells are all empty.
    EXPECT_EQ(Ask("A2", "A1", "A3"), "x yz");
    EXPECT_EQ(Ask("B3", "C1", "B1"), "ponly");
    EXPECT_EQ(Ask("B4", "", "C1"), "");
    EXPECT_EQ(Ask("C1", "C2", "C1"), "onlyonly");
    EXPECT_EQ(Ask("D1", "D3", "C1"), "only");
}

// A10 asks for the tenth cell; a row of nine has none.
TEST_P(LookupTest, TheTenthCellIsAskedForAsA10) {
    testing::WriteBytes(card, "[Card]\r\nA=1,2,3,4,5,6,7,8,9,10\r\nB=b1,b2,b3,b4,b5,b6,b7,b8,b9\r\n");
    // Sorting puts A9 before A10, so ("B1","A10","A9") answers 9, 10, then b1. B10 lies past B's
    // nine cells and ends the answer after b1.
    EXPECT_EQ(Ask("A10", "A1", "A5"), "1510");
    EXPECT_EQ(Ask("B1", "A10", "A9"), "910b1");
    EXPECT_EQ(Ask("A1", "B10", "B1"), "1b1");
}

TEST_P(LookupTest, AnswersFollowTheFileOnDisk) {
    // Each query reads the file again: a save changes the next answer. After removal, coordinates
    // and keyword answer empty, while short input still gets the prompt.
    EXPECT_EQ(Ask("A1", "B1", "C1"), "a1b1c1");
    ASSERT_TRUE(SaveCard(GetParam().get(), card, "new", "n1,n2\r\nm1,m2"));
    EXPECT_EQ(Ask("A1", "B1", "C1"), "n1m1");
    EXPECT_EQ(Ask("序", "列", "号"), "new");
    files::Remove(card);
    EXPECT_EQ(Ask("A1", "B1", "C1"), "");
    EXPECT_EQ(Ask("序", "列", "号"), "");
    EXPECT_EQ(Ask("A", "", ""), kQueryPrompt);
}

TEST_P(LookupTest, RowCodesThatNameNoRowAreRefused) {
    testing::WriteBytes(card, "[Card]\r\nA=1\r\n=eq\r\n;=semi\r\n");
    Profile& profile = GetParam().get();
    // Codes that are not letters find nothing, even where the file has a key with that character,
    // as with = and ; here; lowercase a still finds row A.
    for (unsigned code : {0u, 0x20u, 0x3Bu, 0x3Du, 0x5Bu, 0x81u, 0xD0u, 0xFFu}) {
        EXPECT_EQ(LookUpCoordinate(profile, card, Coordinate{static_cast<std::uint8_t>(code), 1}), std::nullopt)
            << code;
    }
    EXPECT_EQ(LookUpCoordinate(profile, card, Coordinate{'a', 1}), "1");
}

// What may be typed into a log-in page: only a whole answer, its codes in
// the order of the boxes (the page's order), never the prompt.
TEST_P(LookupTest, AWholeAnswerKeepsItsCodesInBoxOrder) {
    testing::WriteBytes(card, "[Info]\r\n序列号=SN 42\r\n[Card]\r\nA=a1,a2,,a4\r\nB=b1,b2\r\nC=c1\r\n"
                              "E=e1,e2,e3,e4,e5,e6,e7,e8,e9,e10\r\n");
    struct Case {
        const char* boxes[3];
        std::string text;
        std::vector<std::string> parts;  // empty: not whole
    };
    const Case cases[] = {
        {{"C1", "A2", "B1"}, "a2b1c1", {"c1", "a2", "b1"}},
        {{"B2", "A1", "B1"}, "a1b1b2", {"b2", "a1", "b1"}},
        {{"A1", "A1", "A1"}, "a1a1a1", {"a1", "a1", "a1"}},
        {{"A1", "B3", "C1"}, "a1", {}},  // no cell B3
        {{"A1", "D1", "C1"}, "a1c1", {}},  // no row D
        {{"A3", "B1", "C1"}, "b1c1", {}},  // an empty cell
        {{"A1", "B0", "C1"}, "a1", {}},
        {{"A1", "B1", ""}, "", {}},
        {{"E10", "A1", "C1"}, "a1c1e10", {"e10", "a1", "c1"}},
        {{"序", "列", "号"}, "SN 42", {"SN 42"}},
    };
    // An empty cell gives an empty code without ending the answer but makes it not whole, as A3
    // shows. Parts follow box order while text stays in sorted order.
    for (const Case& c : cases) {
        const QueryAnswer answer = AnswerQueryInParts(GetParam().get(), card, c.boxes[0], c.boxes[1], c.boxes[2]);
        EXPECT_EQ(answer.text, c.text) << c.boxes[0] << c.boxes[1] << c.boxes[2];
        std::vector<std::string> parts;
        for (std::size_t i = 0; i < answer.PartCount(); ++i) parts.emplace_back(answer.Part(i));
        EXPECT_EQ(parts, c.parts) << c.boxes[0] << c.boxes[1] << c.boxes[2];
        EXPECT_FALSE(answer.prompt);
    }
    const QueryAnswer prompt = AnswerQueryInParts(GetParam().get(), card, "A1", "", "");
    // The prompt is flagged and is never whole, and neither is an empty serial number.
    EXPECT_TRUE(prompt.prompt);
    EXPECT_FALSE(prompt.IsWhole());
    testing::WriteBytes(card, "[Info]\r\n序列号=\r\n[Card]\r\nA=1\r\n");
    EXPECT_FALSE(AnswerQueryInParts(GetParam().get(), card, "序", "列", "号").IsWhole());
}

INSTANTIATE_TEST_SUITE_P(Implementations, LookupTest, ::testing::ValuesIn(testing::ProfileImplementations()),
                         testing::ImplementationName);

}  // namespace
}  // namespace morvane
