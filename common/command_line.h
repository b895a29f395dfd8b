#pragma once
// The program's command line.
#include <string>
#include <vector>

namespace morvane {

// The arguments after the program's own name, split as the C runtime splits
// them: at blanks, double quotes grouping words.
std::vector<std::wstring> CommandLineArguments();

}  // namespace morvane
