#pragma once
// A card file's text edited as a tamperer would: the value of one key's
// line read, replaced, or the line taken out.
#include <string>

namespace morvane::testing {

inline std::size_t LineOf(const std::string& text, const std::string& key) {
    return ("\r\n" + text).find("\r\n" + key + "=");
}

// "" where there is no such line.
inline std::string ValueIn(const std::string& text, const std::string& key) {
    const std::size_t at = LineOf(text, key);
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size() + 1;
    return text.substr(start, text.find("\r\n", start) - start);
}

// Adds the line at the end where there is none.
inline void SetValueIn(std::string& text, const std::string& key, const std::string& value) {
    const std::size_t at = LineOf(text, key);
    if (at == std::string::npos) {
        text += key + "=" + value + "\r\n";
        return;
    }
    const std::size_t start = at + key.size() + 1;
    text.replace(start, text.find("\r\n", start) - start, value);
}

inline void RemoveFrom(std::string& text, const std::string& key) {
    const std::size_t at = LineOf(text, key);
    if (at != std::string::npos) text.erase(at, text.find("\r\n", at) + 2 - at);
}

}  // namespace morvane::testing
