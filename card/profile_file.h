#pragma once
// A card file's text as the INI layer edits it: GBK. Each platform's half
// (profile_file_windows.cpp, profile_file_posix.cpp; CMake takes the one)
// reads and writes it.
#include <optional>
#include <string>

#include "paths.h"

namespace morvane {

struct FileText {
    std::string gbk;
    bool utf16 = false;  // the file is UTF-16 and stays so when written
};

enum class TextUse { kRead, kEdit };

// Nothing where the file cannot be read, or, for kEdit, where its text
// cannot be edited as GBK.
std::optional<FileText> LoadText(const FilePath& file, TextUse use);
bool StoreText(const FilePath& file, const FileText& text);

}  // namespace morvane
