#pragma once
// Base64 (RFC 4648, with padding): binary values of a locked card as ASCII
// text, the same bytes under every code page.
#include <string>
#include <string_view>

namespace morvane {

void AppendBase64(std::string& text, std::string_view bytes);

// False unless `text` is exactly what AppendBase64 gives for some bytes: no
// blanks, no line breaks, no other alphabet, no loose bits.
bool DecodeBase64(std::string_view text, std::string& bytes);

}  // namespace morvane
