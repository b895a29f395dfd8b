// A password's key on Windows: the same bytes, and so the same key, whatever
// the system's code page (this test runs under 936 and 1252).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ciphers.h"
#include "text.h"

namespace morvane::testing {
namespace {

TEST(PasswordKey, IsDerivedFromUtf8OfTheNfcFormUnderEveryCodePage) {
    wchar_t expected_code_page[16];
    if (GetEnvironmentVariableW(L"MORVANE_CODE_PAGE", expected_code_page, 16)) {
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::wcstoul(expected_code_page, nullptr, 10)));
    }
    EXPECT_EQ(PasswordBytes(L"e\u0301"), std::optional<std::string>("\xc3\xa9"));
    EXPECT_EQ(PasswordBytes(L"\xd800"), std::nullopt);
    const std::optional<std::string> password = PasswordBytes(L"密保卡口令");
    ASSERT_EQ(password, std::optional<std::string>(kKnownPassword));
    SecretKey derived;
    ASSERT_TRUE(SystemCipher().DeriveKey(*password, KnownSalt(), kMinIterations, derived));
    const PasswordKey known = CiphersUnderTest().back().known_password_key();
    EXPECT_TRUE(std::equal(derived.Data(), derived.Data() + kKeyBytes, known.key.Data()));
}

}  // namespace
}  // namespace morvane::testing
