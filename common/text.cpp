#include "text.h"

#include <windows.h>

#include <algorithm>

#include "system_library.h"
#include "wipe.h"

namespace morvane {

std::wstring WideFromGbk(std::string_view gbk) {
    if (gbk.empty()) return {};
    const int length = MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), static_cast<int>(gbk.size()), wide.data(), length);
    return wide;
}

std::optional<std::string> GbkFromWide(std::wstring_view text) {
    if (text.empty()) return std::string();
    const int units = static_cast<int>(text.size());
    BOOL used_default = FALSE;
    const int length =
        WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, text.data(), units, nullptr, 0, nullptr, &used_default);
    if (length <= 0 || used_default) return std::nullopt;
    std::string gbk(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, text.data(), units, gbk.data(), length, nullptr,
                        &used_default);
    // A best-fit mapping or a dropped surrogate need not be reported as a
    // default character; only text that comes back unchanged was held. The
    // text may be a card's codes: no copy made here stays behind.
    std::wstring round_trip = WideFromGbk(gbk);
    const bool held = !used_default && round_trip == text;
    Wipe(round_trip);
    if (held) return gbk;
    Wipe(gbk);
    return std::nullopt;
}

std::string GbkFromWideReplacing(std::wstring_view text) {
    if (text.empty()) return {};
    const int units = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(kGbkCodePage, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    std::string gbk(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(kGbkCodePage, 0, text.data(), units, gbk.data(), length, nullptr, nullptr);
    return gbk;
}

std::optional<std::size_t> GbkLength(std::wstring_view text) {
    const std::optional<std::string> gbk = GbkFromWide(text);
    if (!gbk) return std::nullopt;
    return gbk->size();
}

// NFC takes a text to at most three times its length (Unicode's stability
// policy), and UTF-8 a UTF-16 unit to at most three bytes. NormalizeString
// is in kernel32 from Windows 8 on, in Windows 7's normaliz.dll: imported,
// it would pass every test under wine, whose kernel32 has it, and keep the
// programs from starting on Windows 7.
std::optional<std::string> PasswordBytes(std::wstring_view password) {
    static const auto normalize = [] {
        {
            SYSTEM_FUNCTION(L"kernel32.dll", NormalizeString);
            if (NormalizeString_) return NormalizeString_;
        }
        SYSTEM_FUNCTION(L"normaliz.dll", NormalizeString);
        return NormalizeString_;
    }();
    if (password.empty()) return std::string();
    std::wstring normal(password.size() * 3, L'\0');
    std::optional<std::string> bytes(std::string(normal.size() * 3, '\0'));
    const int units = normalize ? normalize(NormalizationC, password.data(), static_cast<int>(password.size()),
                                            normal.data(), static_cast<int>(normal.size()))
                                : 0;
    const int length = units > 0 ? WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, normal.data(), units,
                                                       bytes->data(), static_cast<int>(bytes->size()), nullptr, nullptr)
                                  : 0;
    Wipe(normal);
    if (length <= 0) {
        Wipe(*bytes);
        bytes.reset();
    } else {
        bytes->resize(static_cast<std::size_t>(length));
    }
    return bytes;
}

}  // namespace morvane
