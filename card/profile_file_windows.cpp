// A card file's text on Windows. A card file is GBK; one that a text editor
// saved as "Unicode" (UTF-16 LE with its byte-order mark) is read as the
// platform's INI functions read it, and stays UTF-16 when written. It is
// edited as GBK in between, so a write refuses it while it holds a character
// GBK cannot hold, which would be lost; a read gives '?' for that character,
// as the platform's ANSI functions do.
#include <cstring>
#include <string_view>

#include "file_ops.h"
#include "profile_file.h"
#include "text.h"

namespace morvane {

namespace {
constexpr std::string_view kUtf16Mark = "\xFF\xFE";
}  // namespace

std::optional<FileText> LoadText(const FilePath& file, TextUse use) {
    std::string bytes;
    if (!files::ReadAll(file, bytes)) return std::nullopt;
    if (!bytes.starts_with(kUtf16Mark)) return FileText{std::move(bytes), false};
    std::wstring wide((bytes.size() - kUtf16Mark.size()) / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), bytes.data() + kUtf16Mark.size(), wide.size() * sizeof(wchar_t));
    if (use == TextUse::kRead) return FileText{GbkFromWideReplacing(wide), true};
    std::optional<std::string> gbk = GbkFromWide(wide);
    if (!gbk) return std::nullopt;
    return FileText{std::move(*gbk), true};
}

bool StoreText(const FilePath& file, const FileText& text) {
    if (!text.utf16) return files::WriteAll(file, text.gbk);
    const std::wstring wide = WideFromGbk(text.gbk);
    std::string bytes(kUtf16Mark);
    bytes.append(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    return files::WriteAll(file, bytes);
}

}  // namespace morvane
