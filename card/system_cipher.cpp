#include "system_cipher.h"

#include <windows.h>
// After windows.h:
#include <bcrypt.h>
#include <dpapi.h>
#include <wincrypt.h>

#include <cwchar>

#include "handles.h"
#include "system_library.h"

namespace morvane {

namespace {

constexpr wchar_t kBcrypt[] = L"bcrypt.dll";
constexpr wchar_t kCrypt32[] = L"crypt32.dll";

// Never null, also for no bytes: CNG takes a null output as a question for
// its size, and checks no tag then.
PUCHAR Bytes(std::string_view bytes) {
    static char none = 0;
    return reinterpret_cast<PUCHAR>(bytes.empty() ? &none : const_cast<char*>(bytes.data()));
}
ULONG Size(std::string_view bytes) { return static_cast<ULONG>(bytes.size()); }

// An algorithm provider, open for the program's life: it holds no secret.
// Null where it cannot be opened, or set to `chaining_mode`.
BCRYPT_ALG_HANDLE OpenAlgorithm(const wchar_t* algorithm, ULONG flags, const wchar_t* chaining_mode = nullptr) {
    SYSTEM_FUNCTION(kBcrypt, BCryptOpenAlgorithmProvider);
    SYSTEM_FUNCTION(kBcrypt, BCryptSetProperty);
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (!BCryptOpenAlgorithmProvider_ || !BCryptSetProperty_ ||
        BCryptOpenAlgorithmProvider_(&opened, algorithm, nullptr, flags) != 0)
        return nullptr;
    if (chaining_mode &&
        BCryptSetProperty_(opened, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(chaining_mode)),
                           static_cast<ULONG>((std::wcslen(chaining_mode) + 1) * sizeof(wchar_t)), 0) != 0)
        return nullptr;
    return opened;
}

BCRYPT_ALG_HANDLE AesGcm() {
    static const BCRYPT_ALG_HANDLE algorithm = OpenAlgorithm(BCRYPT_AES_ALGORITHM, 0, BCRYPT_CHAIN_MODE_GCM);
    return algorithm;
}

BCRYPT_ALG_HANDLE HmacSha256() {
    static const BCRYPT_ALG_HANDLE algorithm = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
    return algorithm;
}

// AES-256-GCM of `input` into as many bytes at `output`, with its `tag`:
// BCryptEncrypt makes the tag, BCryptDecrypt checks it. The key object
// lives for this one call.
using GcmFunction = decltype(&BCryptEncrypt);
bool Gcm(GcmFunction crypt, const SecretKey& key, std::string_view nonce, std::string_view data,
         std::string_view input, char* output, unsigned char* tag) {
    SYSTEM_FUNCTION(kBcrypt, BCryptGenerateSymmetricKey);
    SYSTEM_FUNCTION(kBcrypt, BCryptDestroyKey);
    BCRYPT_KEY_HANDLE aes = nullptr;
    if (!crypt || !AesGcm() || !BCryptGenerateSymmetricKey_ || !BCryptDestroyKey_ ||
        BCryptGenerateSymmetricKey_(AesGcm(), &aes, nullptr, 0, const_cast<PUCHAR>(key.Data()), kKeyBytes, 0) != 0)
        return false;
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    info.pbNonce = Bytes(nonce);
    info.cbNonce = Size(nonce);
    info.pbAuthData = Bytes(data);
    info.cbAuthData = Size(data);
    info.pbTag = tag;
    info.cbTag = kTagBytes;
    ULONG written = 0;
    const bool done = crypt(aes, Bytes(input), Size(input), &info, nullptr, 0, Bytes(std::string_view(output, input.size())),
                            Size(input), &written, 0) == 0 &&
                      written == input.size();
    BCryptDestroyKey_(aes);
    return done;
}

class WindowsCipher final : public CardCipher {
public:
    bool Random(std::span<char> bytes) override {
        SYSTEM_FUNCTION(kBcrypt, BCryptGenRandom);
        return BCryptGenRandom_ && BCryptGenRandom_(nullptr, reinterpret_cast<PUCHAR>(bytes.data()),
                                                    static_cast<ULONG>(bytes.size()),
                                                    BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
    }

    bool DeriveKey(std::string_view password, std::string_view salt, std::uint32_t iterations,
                   SecretKey& key) override {
        SYSTEM_FUNCTION(kBcrypt, BCryptDeriveKeyPBKDF2);
        return HmacSha256() && BCryptDeriveKeyPBKDF2_ &&
               BCryptDeriveKeyPBKDF2_(HmacSha256(), Bytes(password), Size(password), Bytes(salt), Size(salt),
                                      iterations, key.Data(), kKeyBytes, 0) == 0;
    }

    bool Seal(const SecretKey& key, std::string_view nonce, std::string_view plaintext, std::string_view data,
              std::string& sealed) override {
        SYSTEM_FUNCTION(kBcrypt, BCryptEncrypt);
        sealed.assign(plaintext.size() + kTagBytes, '\0');
        return Gcm(BCryptEncrypt_, key, nonce, data, plaintext, sealed.data(),
                   reinterpret_cast<unsigned char*>(sealed.data() + plaintext.size()));
    }

    bool Open(const SecretKey& key, std::string_view nonce, std::string_view sealed, std::string_view data,
              std::string& plaintext) override {
        SYSTEM_FUNCTION(kBcrypt, BCryptDecrypt);
        if (sealed.size() < kTagBytes) return false;
        unsigned char tag[kTagBytes];
        std::copy(sealed.end() - kTagBytes, sealed.end(), tag);
        std::string opened(sealed.size() - kTagBytes, '\0');
        if (!Gcm(BCryptDecrypt_, key, nonce, data, sealed.substr(0, opened.size()), opened.data(), tag)) return false;
        plaintext = std::move(opened);
        return true;
    }

    bool ProtectForAccount(const SecretKey& key, std::string_view entropy, std::string& blob) override {
        SYSTEM_FUNCTION(kCrypt32, CryptProtectData);
        DATA_BLOB in{kKeyBytes, const_cast<BYTE*>(key.Data())};
        DATA_BLOB salt{Size(entropy), Bytes(entropy)};
        DATA_BLOB out{};
        if (!CryptProtectData_ ||
            !CryptProtectData_(&in, nullptr, &salt, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
            return false;
        const UniqueLocalMemory owned(out.pbData);
        blob.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
        return true;
    }

    bool OpenForAccount(std::string_view blob, std::string_view entropy, SecretKey& key) override {
        SYSTEM_FUNCTION(kCrypt32, CryptUnprotectData);
        DATA_BLOB in{Size(blob), Bytes(blob)};
        DATA_BLOB salt{Size(entropy), Bytes(entropy)};
        DATA_BLOB out{};
        if (!CryptUnprotectData_ ||
            !CryptUnprotectData_(&in, nullptr, &salt, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
            return false;
        const UniqueLocalMemory owned(out.pbData);
        const bool whole = out.cbData == kKeyBytes;
        if (whole) std::copy(out.pbData, out.pbData + kKeyBytes, key.Data());
        WipeBytes(out.pbData, out.cbData);
        return whole;
    }

    bool HideInMemory(SecretKey& key) override {
        SYSTEM_FUNCTION(kCrypt32, CryptProtectMemory);
        static_assert(kKeyBytes % CRYPTPROTECTMEMORY_BLOCK_SIZE == 0);
        return CryptProtectMemory_ && CryptProtectMemory_(key.Data(), kKeyBytes, CRYPTPROTECTMEMORY_SAME_PROCESS);
    }

    bool ShowInMemory(SecretKey& key) override {
        SYSTEM_FUNCTION(kCrypt32, CryptUnprotectMemory);
        return CryptUnprotectMemory_ &&
               CryptUnprotectMemory_(key.Data(), kKeyBytes, CRYPTPROTECTMEMORY_SAME_PROCESS);
    }
};

}  // namespace

CardCipher& SystemCipher() {
    static WindowsCipher cipher;
    return cipher;
}

std::uint32_t CalibratedIterations() {
    const std::string salt(32, '\0');
    SecretKey key;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const bool derived = SystemCipher().DeriveKey("calibration", salt, kTrialIterations, key);
    QueryPerformanceCounter(&end);
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    return IterationsForASecond(kTrialIterations, derived ? seconds : 0);
}

}  // namespace morvane
