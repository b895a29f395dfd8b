#include "card_store.h"

#include <array>
#include <span>

#include "card_lock.h"
#include "file_ops.h"
#include "function_ref.h"
#include "paths.h"
#include "profile_text.h"

namespace morvane {

namespace {

constexpr std::string_view kRowLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
static_assert(kRowLetters.size() == kMaxCardRows);

constexpr std::string_view RowKey(int row_number) { return kRowLetters.substr(static_cast<std::size_t>(row_number - 1), 1); }

// The serial number's key, then the rows' A to Z.
constexpr auto kCardKeys = [] {
    std::array<Profile::Key, 1 + kMaxCardRows> keys{Profile::Key{kInfoSection, kSerialNumberKey}};
    for (int row = 1; row <= kMaxCardRows; ++row) keys[static_cast<std::size_t>(row)] = {kCardSection, RowKey(row)};
    return keys;
}();

// The rows up to the first empty one, joined with CR LF into `content`, which
// is sized first: growing, it would leave shorter copies of the codes behind.
template <typename Row>
void JoinRows(std::span<const Row> rows, std::string& content) {
    std::size_t size = 0, count = 0;
    for (; count < rows.size() && !rows[count].empty(); ++count) size += rows[count].size() + 2;
    content.reserve(size);
    for (std::size_t row = 0; row < count; ++row) {
        if (row > 0) content += "\r\n";
        content += rows[row];
    }
}

}  // namespace

std::string RowLetter(int row_number) { return std::string(RowKey(row_number)); }

bool CardFileExists(const FilePath& card_file) { return files::IsRegularFile(card_file); }

std::string ReadCardContent(Profile& profile, const FilePath& card_file) {
    const std::vector<std::string> rows = profile.ReadValues(card_file, std::span(kCardKeys).subspan(1));
    std::string content;
    JoinRows(std::span(rows), content);
    return content;
}

CardRows SplitCardContent(std::string_view content) {
    CardRows result;
    result.rows.reserve(kMaxCardRows);
    TextLine line;
    while (TakeLine(content, line)) {
        // A line that would read back empty (nothing, blanks, "") would end
        // the card at that row for every reader: it carries no row at all.
        if (ValueAsRead(line.text).empty()) continue;
        if (static_cast<int>(result.rows.size()) == kMaxCardRows) return CardRows{};
        result.rows.push_back(line.text);
    }
    result.ok = true;
    return result;
}

namespace {

// The serial number and the rows, and no row beyond the last: one edit of
// the file, by `profile`, or by the own INI layer without a Profile.
bool WriteCard(Profile* profile, const FilePath& file, std::string_view serial_number,
               std::span<const std::string_view> rows) {
    std::vector<Profile::Edit> edits{{kInfoSection, kSerialNumberKey, serial_number}};
    for (int row = 1; row <= kMaxCardRows; ++row) {
        const auto index = static_cast<std::size_t>(row - 1);
        edits.push_back({kCardSection, RowKey(row),
                         index < rows.size() ? std::optional(rows[index]) : std::nullopt});
    }
    return profile ? profile->Apply(file, edits) : ApplyOwnProfile(file, edits);
}

// Builds the new card in a scratch file beside the old one with
// `write_scratch`, then swaps it in with one rename. The scratch name has
// one length whatever the card name's, so that IsOpenableCardFile can vouch
// for it; it never ends in ".ini", so the manager does not list it.
bool ReplaceCardFile(const FilePath& card_file, FunctionRef<bool(const FilePath& scratch)> write_scratch) {
    if (!IsOpenableCardFile(card_file)) return false;
    const std::size_t cut = card_file.rfind(kPathSeparator);
    if (cut == FilePath::npos || !files::IsDirectory(card_file.substr(0, cut))) return false;
    if (files::IsDirectory(card_file) || files::IsReadOnly(card_file)) return false;

    const FilePath scratch = card_file.substr(0, cut + 1) + PathFromAscii("~" + files::UniqueSuffix() + ".tmp");
    static_assert(1 + files::kUniqueSuffixBytes + 4 == kScratchFileNameLength);
    bool ok = write_scratch(scratch);
    // Out of the search index before it is the card, so that a card file is
    // never there to be indexed; after the last write, which may make the
    // file anew without its attributes.
    if (ok) files::KeepOutOfSearchIndex(scratch);
    // The data must be on the disk before the rename that makes it the card,
    // which a file system may otherwise write first.
    ok = ok && files::FlushToDisk(scratch) && files::Replace(scratch, card_file);
    if (!ok) files::Remove(scratch);
    return ok;
}

// A save from a copy of the old card, so that lines it does not own stay.
bool SaveCardKeepingOtherLines(Profile* profile, const FilePath& card_file, std::string_view serial_number,
                               std::string_view content) {
    const CardRows split = SplitCardContent(content);
    return split.ok && ReplaceCardFile(card_file, [&](const FilePath& scratch) {
               if (files::IsRegularFile(card_file)) {
                   std::string old_bytes;
                   if (!files::ReadAll(card_file, old_bytes) || !files::WriteAll(scratch, old_bytes)) return false;
               }
               return WriteCard(profile, scratch, serial_number, split.rows);
           });
}

}  // namespace

bool SaveCard(Profile& profile, const FilePath& card_file, std::string_view serial_number,
              std::string_view content) {
    return SaveCardKeepingOtherLines(&profile, card_file, serial_number, content);
}

bool SaveCardAnew(const FilePath& card_file, std::string_view serial_number, std::string_view content) {
    const CardRows split = SplitCardContent(content);
    return split.ok && ReplaceCardFile(card_file, [&](const FilePath& scratch) {
               return WriteCard(nullptr, scratch, serial_number, split.rows);
           });
}

bool SaveLockedCard(const CardLock& lock, const FilePath& card_file, std::string_view serial_number,
                    std::string_view content) {
    const CardRows split = SplitCardContent(content);
    if (!split.ok) return false;
    const std::optional<std::string> text = SealedCardText(lock, serial_number, split.rows);
    return text && ReplaceCardFile(card_file, [&](const FilePath& scratch) { return files::WriteAll(scratch, *text); });
}

CardText ReadCard(const FilePath& card_file, const CardLock* lock) {
    CardValues read = ReadCardValues(card_file, kCardKeys, lock);
    CardText card{read.state, {}, {}};
    if (read.values.empty()) return card;
    card.serial_number = std::move(read.values.front());
    JoinRows(std::span<const SecretString>(read.values).subspan(1), card.content);
    return card;
}

bool SaveCard(const FilePath& card_file, std::string_view serial_number, std::string_view content) {
    return SaveCardKeepingOtherLines(nullptr, card_file, serial_number, content);
}

}  // namespace morvane
