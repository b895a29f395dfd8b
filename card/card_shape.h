#pragma once
// The card's shape as the editor shows it under the content box, while the
// user types: the rows and cells a save would store, or the first thing in
// them that would give a wrong answer at a log-in without a word.
#include <string>
#include <string_view>

namespace morvane {

// The shape line of the content `gbk_content` (the content box's text as
// GBK), empty where it holds no row. Rows are those SplitCardContent keeps,
// each as a reader reads it back; cells are cut at every half-width comma.
// The copies of the content made on the way are wiped.
std::wstring CardShapeText(std::string_view gbk_content);

}  // namespace morvane
