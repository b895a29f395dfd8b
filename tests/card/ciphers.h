#pragma once
// The ciphers the locked-card tests run with: the stand-in everywhere, and
// Windows' own on Windows.
#include <string_view>
#include <vector>

#include "card_lock.h"
#include "fake_cipher.h"
#ifdef _WIN32
#include "system_cipher.h"
#endif

namespace morvane::testing {

// 密保卡口令 as UTF-8, the bytes a password's key is derived from.
inline constexpr std::string_view kKnownPassword = "\xe5\xaf\x86\xe4\xbf\x9d\xe5\x8d\xa1\xe5\x8f\xa3\xe4\xbb\xa4";

// The salt of the known password's key: the bytes 0 to 31.
inline std::string KnownSalt() {
    std::string salt;
    for (char byte = 0; byte < 32; ++byte) salt += byte;
    return salt;
}

struct CipherUnderTest {
    const char* name;
    CardCipher& (*cipher)();
    // The known password's key at the least count, without deriving it.
    PasswordKey (*known_password_key)();
};

inline CardCipher& TheFakeCipher() {
    static FakeCipher cipher;
    return cipher;
}

inline std::vector<CipherUnderTest> CiphersUnderTest() {
    std::vector<CipherUnderTest> ciphers = {
        {"Fake", &TheFakeCipher, [] {
             PasswordKey key{KnownSalt(), kMinIterations, {}};
             TheFakeCipher().DeriveKey(kKnownPassword, key.salt, key.iterations, key.key);
             return key;
         }}};
#ifdef _WIN32
    ciphers.push_back({"Windows", &SystemCipher, [] {
                           // PBKDF2-HMAC-SHA256 of kKnownPassword, KnownSalt() and
                           // 600,000 iterations, as any PBKDF2 gives it (Python:
                           // hashlib.pbkdf2_hmac("sha256", password, salt, 600000)).
                           constexpr unsigned char kDerived[] = {
                               0xbd, 0x0d, 0x6f, 0x2a, 0x60, 0x91, 0x55, 0x11, 0xbc, 0x58, 0xc3,
                               0x4c, 0xa4, 0x85, 0x1e, 0x1f, 0x17, 0xb1, 0x87, 0xd1, 0x93, 0x33,
                               0x90, 0xdd, 0x73, 0x34, 0xc2, 0x98, 0xb0, 0x72, 0x9e, 0x4d};
                           static_assert(sizeof kDerived == kKeyBytes);
                           PasswordKey key{KnownSalt(), kMinIterations, {}};
                           std::copy(std::begin(kDerived), std::end(kDerived), key.key.Data());
                           return key;
                       }});
#endif
    return ciphers;
}

}  // namespace morvane::testing
