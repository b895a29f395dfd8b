/*
 * Turns bytes into base64 text with '=' padding, and back. The encoder packs up to three bytes
 * into a 24-bit group and emits four 6-bit alphabet indices. The decoder rebuilds each group from
 * four characters and rejects any text the encoder would not produce.
 */
#include "base64.h"

namespace morvane {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void AppendBase64(std::string& text, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t take = bytes.size() - i < 3 ? bytes.size() - i : 3;
        unsigned group = 0;
        for (std::size_t j = 0; j < 3; ++j)
            group = (group << 8) | (j < take ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        // A short group emits take+1 characters and then '='; one byte 0x4D gives group 0x4D0000,
        // indices 19 and 16, so "TQ==".
        for (std::size_t j = 0; j < 4; ++j) text += j <= take ? kAlphabet[(group >> (18 - 6 * j)) & 0x3F] : '=';
    }
}

bool DecodeBase64(std::string_view text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::size_t padding = 0;
        unsigned group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            std::size_t value = 0;
            // Padding is accepted only in the third or fourth place of the last group; a letter
            // after it fails, so "A=A=" is refused.
            if (c == '=' && last && j >= 2) {
                ++padding;
            } else {
                value = kAlphabet.find(c);
                if (value == std::string_view::npos || padding > 0) return false;
            }
            group = (group << 6) | static_cast<unsigned>(value);
        }
        // The bits that padding stands for must be zero: each byte string has
        // one text.
        if ((padding == 1 && (group & 0xFF)) || (padding == 2 && (group & 0xFFFF))) return false;
        // Each group yields three bytes, less one per '='.
        for (std::size_t j = 0; j < 3 - padding; ++j) bytes += static_cast<char>((group >> (16 - 8 * j)) & 0xFF);
    }
    return true;
}

}  // namespace morvane
