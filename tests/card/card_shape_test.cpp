#include <gtest/gtest.h>

#include <string>

#include "card_shape.h"

namespace morvane {
namespace {

std::string Rows(int count, const std::string& row) {
    std::string content;
    for (int i = 0; i < count; ++i) content += row + "\r\n";
    return content;
}

// The content as GBK (narrow literals are GBK here), the line the editor shows.
TEST(CardShape, TheLineTellsTheFirstFlawElseTheRowsAndCells) {
    const struct {
        std::string content;
        std::wstring text;
    } cases[] = {
        {"", L""},
        {"\r\n \r\n\"\"\r\n\t", L""},
        {Rows(27, "1,2"), L"超过 26 行：最多只能保存 26 行"},
        {Rows(26, "1"), L"共 26 行，每行 1 格"},
        // Each flaw in the first row that has it, before a flaw that comes later in the table.
        {"1, 2\r\n3,4\r\n5，6", L"第 C 行有全角逗号“，”：查询只认半角逗号“,”"},
        {"1, 2\r\n3,４", L"第 B 行有全角字符：网页多半只收半角"},
        {"1,2\r\n3　4", L"第 B 行有全角字符：网页多半只收半角"},
        {"1,2\r\n3\t4\r\n5 6", L"第 B 行有空格：空格会被当作密码的一部分"},
        // Blanks around a row and quotes enclosing it are no part of it; a
        // trail byte A3 followed by AC is no full-width comma.
        {"  1,2 \r\n\"3,4\"\r\n5,\xB0\xA3\xAC\x40\t", L"共 3 行，每行 2 格"},
        {"1,2,\r\n3,4,", L"共 2 行，每行 3 格"},
        {Rows(12, "1,2,3,4,5,6,7,8,9,10"), L"共 12 行，每行 10 格"},
        {"1,2\r\n3,4,5\r\n6,7", L"共 3 行，第 B 行 3 格，多数行 2 格"},
        // Counts as common: the one met first is taken for most rows'.
        {"1,2,3\r\n4,5\r\n6,7\r\n8,9,10", L"共 4 行，第 B 行 2 格，多数行 3 格"},
    };
    for (const auto& c : cases) EXPECT_EQ(CardShapeText(c.content), c.text) << c.content;
}

}  // namespace
}  // namespace morvane
