/*
 * Reads private-profile text as the platform reader does: blanks trimmed, lines split at CR LF, a
 * lone CR or a lone LF, and each line sorted as blank, section header, comment or entry. The views
 * it returns point into the caller's text, which must outlive them.
 */
#include "profile_text.h"

#include <algorithm>

namespace morvane {

namespace {
constexpr bool IsProfileBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; }
}  // namespace

std::string_view TrimProfileBlanks(std::string_view text) {
    while (!text.empty() && IsProfileBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsProfileBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string ValueAsRead(std::string_view raw) {
    std::string_view value = TrimProfileBlanks(raw);
    // Quotes come off only as a matching pair around at least two characters: 'a' reads as a,
    // while "a' stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value.remove_prefix(1);
        value.remove_suffix(1);
    }
    return std::string(value);
}

bool TakeLine(std::string_view& rest, TextLine& line) {
    if (rest.empty()) return false;
    const std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
    std::size_t next = end;
    // The post-increment steps past the CR or LF at `end`, and an LF right after a CR joins it:
    // for "a\r\nb", end is 1 and next is 3.
    if (next < rest.size() && rest[next++] == '\r' && next < rest.size() && rest[next] == '\n') ++next;
    line = {rest.substr(0, end), rest.substr(end, next - end)};
    rest.remove_prefix(next);
    return true;
}

ProfileLine ParseProfileLine(std::string_view text) {
    ProfileLine line;
    std::string_view trimmed = TrimProfileBlanks(text);
    if (trimmed.empty()) return line;
    if (trimmed.front() == '[') {
        // The last ']' closes the name. A line that opens with '[' but has no ']' falls through
        // and reads as an entry.
        std::size_t close = trimmed.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = ProfileLine::Kind::kSection;
            line.name = TrimProfileBlanks(trimmed.substr(1, close - 1));
            return line;
        }
    }
    if (trimmed.front() == ';') {
        line.kind = ProfileLine::Kind::kOther;
        return line;
    }
    // With no '=', the whole trimmed line is the key name and its value stays empty.
    std::size_t equals = trimmed.find('=');
    line.kind = ProfileLine::Kind::kEntry;
    line.name = TrimProfileBlanks(trimmed.substr(0, equals));
    if (equals != std::string_view::npos) line.value = ValueAsRead(trimmed.substr(equals + 1));
    return line;
}

}  // namespace morvane
