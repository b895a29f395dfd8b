// A card file's text natively: its bytes, whatever they begin with. Only
// Windows' INI functions read a file as UTF-16.
#include "file_ops.h"
#include "profile_file.h"

namespace morvane {

std::optional<FileText> LoadText(const FilePath& file, TextUse) {
    std::string bytes;
    if (!files::ReadAll(file, bytes)) return std::nullopt;
    return FileText{std::move(bytes), false};
}

bool StoreText(const FilePath& file, const FileText& text) { return files::WriteAll(file, text.gbk); }

}  // namespace morvane
