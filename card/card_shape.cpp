#include "card_shape.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstddef>

#include "card_store.h"
#include "profile_text.h"
#include "wipe.h"

namespace morvane {

namespace {

// What a row may hold that reads otherwise than the user meant, as bits, in
// the order the line tells of them.
enum Flaw : unsigned { kFullWidthComma = 1, kFullWidthCharacter = 2, kBlank = 4 };

// Walks whole GBK characters, a lead byte taking its trail byte along, so
// that a trail byte is never taken for a character of its own. Full-width
// ASCII is GBK's lead byte A3, its comma A3 AC; the full-width space A1 A1.
unsigned FlawsOf(std::string_view row) {
    unsigned flaws = 0;
    for (std::size_t at = 0; at < row.size(); ++at) {
        const auto lead = static_cast<unsigned char>(row[at]);
        if (lead == ' ' || lead == '\t') flaws |= kBlank;
        if (lead < 0x81 || lead > 0xFE || at + 1 == row.size()) continue;
        const auto trail = static_cast<unsigned char>(row[++at]);
        if (lead == 0xA3) flaws |= trail == 0xAC ? kFullWidthComma : kFullWidthCharacter;
        if (lead == 0xA1 && trail == 0xA1) flaws |= kFullWidthCharacter;
    }
    return flaws;
}

// What the line says of the first row with each flaw, after its letter.
constexpr const wchar_t* kFlawTexts[] = {
    L" 行有全角逗号“，”：查询只认半角逗号“,”",
    L" 行有全角字符：网页多半只收半角",
    L" 行有空格：空格会被当作密码的一部分",
};

// By hand: <charconv> or swprintf would cost each program a kilobyte.
void AppendNumber(std::wstring& text, std::size_t number) {
    wchar_t digits[20];
    std::size_t count = 0;
    do digits[count++] = static_cast<wchar_t>(L'0' + number % 10);
    while (number /= 10);
    while (count) text += digits[--count];
}

void AppendRow(std::wstring& text, std::size_t row) {
    text += L"第 ";
    text += static_cast<wchar_t>(L'A' + row);
}

}  // namespace

std::wstring CardShapeText(std::string_view gbk_content) {
    CardRows split = SplitCardContent(gbk_content);
    if (!split.ok) return L"超过 26 行：最多只能保存 26 行";
    const std::size_t rows = split.rows.size();
    std::array<std::size_t, kMaxCardRows> cells{};
    std::size_t first_flawed[std::size(kFlawTexts)] = {rows, rows, rows};
    for (std::size_t row = 0; row < rows; ++row) {
        std::string read = ValueAsRead(split.rows[row]);
        const unsigned flaws = FlawsOf(read);
        for (std::size_t flaw = 0; flaw < std::size(kFlawTexts); ++flaw)
            if (flaws & (1u << flaw) && first_flawed[flaw] == rows) first_flawed[flaw] = row;
        cells[row] = static_cast<std::size_t>(std::count(read.begin(), read.end(), ',')) + 1;
        Wipe(read);
    }
    std::wstring text;
    if (rows == 0) return text;
    for (std::size_t flaw = 0; flaw < std::size(kFlawTexts); ++flaw) {
        if (first_flawed[flaw] == rows) continue;
        AppendRow(text, first_flawed[flaw]);
        text += kFlawTexts[flaw];
        return text;
    }

    // The count most rows have; of counts as common, the one met first.
    std::size_t most = 0, most_rows = 0, odd = rows;
    for (std::size_t row = 0; row < rows; ++row) {
        const auto with_count = static_cast<std::size_t>(std::count(cells.begin(), cells.begin() + rows, cells[row]));
        if (with_count > most_rows) most = cells[row], most_rows = with_count;
    }
    for (std::size_t row = rows; row-- > 0;)
        if (cells[row] != most) odd = row;
    text += L"共 ";
    AppendNumber(text, rows);
    if (odd == rows) {
        text += L" 行，每行 ";
    } else {
        text += L" 行，";
        AppendRow(text, odd);
        text += L" 行 ";
        AppendNumber(text, cells[odd]);
        text += L" 格，多数行 ";
    }
    AppendNumber(text, most);
    text += L" 格";
    return text;
}

}  // namespace morvane
