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

// BCryptDecrypt's answer to a tag that does not hold (ntstatus.h's
// STATUS_AUTH_TAG_MISMATCH); any other failure is the cipher's own.
constexpr NTSTATUS kAuthTagMismatch = static_cast<NTSTATUS>(0xC000A002);

// Never null, also for no bytes: CNG takes a null output as a question for
// its size, and checks no tag then.
PUCHAR Bytes(std::string_view bytes) {
    static char none = 0;
    return reinterpret_cast<PUCHAR>(bytes.empty() ? &none : const_cast<char*>(bytes.data()));
}
ULONG Size(std::string_view bytes) { return static_cast<ULONG>(bytes.size()); }

// Windows' functions, looked up and their algorithm providers opened when
// the cipher is made, on the window's thread: a key is derived on a thread
// of its own, which must find everything in place (the programs keep no
// lock around a static's first use). A function or provider that is
// missing is null, and what needs it fails.
class WindowsCipher final : public CardCipher {
public:
    WindowsCipher() {
        aes_gcm_ = OpenAlgorithm(BCRYPT_AES_ALGORITHM, 0, BCRYPT_CHAIN_MODE_GCM);
        hmac_sha256_ = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
    }

    bool Random(std::span<char> bytes) override {
        return gen_random_ && gen_random_(nullptr, reinterpret_cast<PUCHAR>(bytes.data()),
                                          static_cast<ULONG>(bytes.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
    }

    bool DeriveKey(std::string_view password, std::string_view salt, std::uint32_t iterations,
                   SecretKey& key) override {
        return hmac_sha256_ && derive_pbkdf2_ &&
               derive_pbkdf2_(hmac_sha256_, Bytes(password), Size(password), Bytes(salt), Size(salt), iterations,
                              key.Data(), kKeyBytes, 0) == 0;
    }

    bool Seal(const SecretKey& key, std::string_view nonce, std::string_view plaintext, std::string_view data,
              std::string& sealed) override {
        sealed.assign(plaintext.size() + kTagBytes, '\0');
        return Gcm(encrypt_, key, nonce, data, plaintext, sealed.data(),
                   reinterpret_cast<unsigned char*>(sealed.data() + plaintext.size())) == 0;
    }

    // The plaintext goes straight into `plaintext`, sized first, and is
    // wiped again where the tag does not hold: CNG writes it before it
    // checks the tag.
    OpenResult Open(const SecretKey& key, std::string_view nonce, std::string_view sealed, std::string_view data,
                    SecretString& plaintext) override {
        if (sealed.size() < kTagBytes) return OpenResult::kRefused;
        unsigned char tag[kTagBytes];
        std::copy(sealed.end() - kTagBytes, sealed.end(), tag);
        plaintext = SecretString(std::string(sealed.size() - kTagBytes, '\0'));
        const NTSTATUS status =
            Gcm(decrypt_, key, nonce, data, sealed.substr(0, plaintext.size()), plaintext.data(), tag);
        if (status == 0) return OpenResult::kOpened;
        plaintext = SecretString();
        return status == kAuthTagMismatch ? OpenResult::kRefused : OpenResult::kFailed;
    }

    bool ProtectForAccount(const SecretKey& key, std::string_view entropy, std::string& blob) override {
        DATA_BLOB in{kKeyBytes, const_cast<BYTE*>(key.Data())};
        DATA_BLOB salt{Size(entropy), Bytes(entropy)};
        DATA_BLOB out{};
        if (!protect_data_ || !protect_data_(&in, nullptr, &salt, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
            return false;
        const UniqueLocalMemory owned(out.pbData);
        blob.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
        return true;
    }

    bool OpenForAccount(std::string_view blob, std::string_view entropy, SecretKey& key) override {
        DATA_BLOB in{Size(blob), Bytes(blob)};
        DATA_BLOB salt{Size(entropy), Bytes(entropy)};
        DATA_BLOB out{};
        if (!unprotect_data_ ||
            !unprotect_data_(&in, nullptr, &salt, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
            return false;
        const UniqueLocalMemory owned(out.pbData);
        const bool whole = out.cbData == kKeyBytes;
        if (whole) std::copy(out.pbData, out.pbData + kKeyBytes, key.Data());
        WipeBytes(out.pbData, out.cbData);
        return whole;
    }

    bool HideInMemory(SecretKey& key) override {
        static_assert(kKeyBytes % CRYPTPROTECTMEMORY_BLOCK_SIZE == 0);
        return protect_memory_ && protect_memory_(key.Data(), kKeyBytes, CRYPTPROTECTMEMORY_SAME_PROCESS);
    }

    bool ShowInMemory(SecretKey& key) override {
        return unprotect_memory_ && unprotect_memory_(key.Data(), kKeyBytes, CRYPTPROTECTMEMORY_SAME_PROCESS);
    }

private:
    using GcmFunction = decltype(&BCryptEncrypt);

    // An algorithm provider, open for the program's life: it holds no
    // secret. Null where it cannot be opened, or set to `chaining_mode`.
    BCRYPT_ALG_HANDLE OpenAlgorithm(const wchar_t* algorithm, ULONG flags, const wchar_t* chaining_mode = nullptr) {
        BCRYPT_ALG_HANDLE opened = nullptr;
        if (!open_algorithm_ || !set_property_ || open_algorithm_(&opened, algorithm, nullptr, flags) != 0)
            return nullptr;
        if (chaining_mode &&
            set_property_(opened, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(chaining_mode)),
                          static_cast<ULONG>((std::wcslen(chaining_mode) + 1) * sizeof(wchar_t)), 0) != 0)
            return nullptr;
        return opened;
    }

    // AES-256-GCM of `input` into as many bytes at `output`, with its `tag`:
    // BCryptEncrypt makes the tag, BCryptDecrypt checks it. The key object
    // lives for this one call. CNG's status; a missing function fails.
    NTSTATUS Gcm(GcmFunction crypt, const SecretKey& key, std::string_view nonce, std::string_view data,
                 std::string_view input, char* output, unsigned char* tag) {
        constexpr NTSTATUS kUnsuccessful = static_cast<NTSTATUS>(0xC0000001);
        BCRYPT_KEY_HANDLE aes = nullptr;
        if (!crypt || !aes_gcm_ || !generate_key_ || !destroy_key_ ||
            generate_key_(aes_gcm_, &aes, nullptr, 0, const_cast<PUCHAR>(key.Data()), kKeyBytes, 0) != 0)
            return kUnsuccessful;
        BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
        BCRYPT_INIT_AUTH_MODE_INFO(info);
        info.pbNonce = Bytes(nonce);
        info.cbNonce = Size(nonce);
        info.pbAuthData = Bytes(data);
        info.cbAuthData = Size(data);
        info.pbTag = tag;
        info.cbTag = kTagBytes;
        ULONG written = 0;
        NTSTATUS status = crypt(aes, Bytes(input), Size(input), &info, nullptr, 0,
                                Bytes(std::string_view(output, input.size())), Size(input), &written, 0);
        if (status == 0 && written != input.size()) status = kUnsuccessful;
        destroy_key_(aes);
        return status;
    }

    const decltype(&BCryptOpenAlgorithmProvider) open_algorithm_ = LOOK_UP_SYSTEM_FUNCTION(kBcrypt, BCryptOpenAlgorithmProvider);
    const decltype(&BCryptSetProperty) set_property_ = LOOK_UP_SYSTEM_FUNCTION(kBcrypt, BCryptSetProperty);
    const decltype(&BCryptGenRandom) gen_random_ = LOOK_UP_SYSTEM_FUNCTION(kBcrypt, BCryptGenRandom);
    const decltype(&BCryptDeriveKeyPBKDF2) derive_pbkdf2_ = LOOK_UP_SYSTEM_FUNCTION(kBcrypt, BCryptDeriveKeyPBKDF2);
    const decltype(&BCryptGenerateSymmetricKey) generate_key_ = LOOK_UP_SYSTEM_FUNCTION(kBcrypt, BCryptGenerateSymmetricKey);
    const decltype(&BCryptDestroyKey) destroy_key_ = LOOK_UP_SYSTEM_FUNCTION(kBcrypt, BCryptDestroyKey);
    const GcmFunction encrypt_ = LOOK_UP_SYSTEM_FUNCTION(kBcrypt, BCryptEncrypt);
    const GcmFunction decrypt_ = LOOK_UP_SYSTEM_FUNCTION(kBcrypt, BCryptDecrypt);
    const decltype(&CryptProtectData) protect_data_ = LOOK_UP_SYSTEM_FUNCTION(kCrypt32, CryptProtectData);
    const decltype(&CryptUnprotectData) unprotect_data_ = LOOK_UP_SYSTEM_FUNCTION(kCrypt32, CryptUnprotectData);
    const decltype(&CryptProtectMemory) protect_memory_ = LOOK_UP_SYSTEM_FUNCTION(kCrypt32, CryptProtectMemory);
    const decltype(&CryptUnprotectMemory) unprotect_memory_ = LOOK_UP_SYSTEM_FUNCTION(kCrypt32, CryptUnprotectMemory);
    BCRYPT_ALG_HANDLE aes_gcm_ = nullptr;
    BCRYPT_ALG_HANDLE hmac_sha256_ = nullptr;
};

}  // namespace

CardCipher& SystemCipher() {
    static WindowsCipher cipher;
    return cipher;
}

// The cipher is made before: loading bcrypt and opening its provider are not
// part of what a derivation takes.
std::uint32_t CalibratedIterations(CardCipher& cipher) {
    const std::string salt(32, '\0');
    SecretKey key;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const bool derived = cipher.DeriveKey("calibration", salt, kTrialIterations, key);
    QueryPerformanceCounter(&end);
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    return IterationsForASecond(kTrialIterations, derived ? seconds : 0);
}

}  // namespace morvane
