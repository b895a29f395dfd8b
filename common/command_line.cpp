#include "command_line.h"

#include <cstdlib>

namespace morvane {

// The C runtime has cut the command line before wWinMain, by the rules of
// CommandLineToArgvW, which would load shell32 into every program for it.
std::vector<std::wstring> CommandLineArguments() {
    std::vector<std::wstring> arguments;
    for (int i = 1; __wargv && i < __argc; ++i) arguments.emplace_back(__wargv[i]);
    return arguments;
}

}  // namespace morvane
