#pragma once
// A locked card: its serial number and rows sealed at rest under a random
// key of the card's own, the card key, which the password opens on any PC
// and, where the user chose so, the user's Windows account opens without
// one (docs/design.md, "Locked cards").
//
// The file keeps a card file's shape: [Info] holds the lock header and the
// sealed serial number, [Card] the sealed rows under A..Z.
//
//   [Info]
//   Lock=1                         the format's version, the first line
//   CardId=<16 random bytes>
//   Rows=3
//   Kdf=PBKDF2-SHA256
//   Iterations=1200000
//   Salt=<32 random bytes>
//   PasswordKey=<the card key sealed under the password's key>
//   AccountKey=<the card key protected for the Windows account>   optional
//   HeaderTag=<the card id sealed under the card key, the header bound>
//   序列号=,,,,,,,,,<sealed>
//   [Card]
//   A=,,,,,,,,,<sealed>
//
// Binary values are base64. A sealed value is a fresh 12-byte nonce, the
// AES-256-GCM ciphertext and its 16-byte tag, whose associated data binds
// it to the header (the card id and the number of rows among it) and to its
// key name. The nine commas leave cells 1 to 9 of a row empty for a reader
// that knows nothing of locking. A file that holds any trace of a lock (a
// header key, a value of a sealed value's shape) and does not open is
// damaged, never plain: a lost line or a file cut short shows no code.
//
// The cipher stands behind CardCipher: Windows' CNG and DPAPI in the
// programs (system_cipher.h), a stand-in in the native tests and fuzzing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "profile.h"
#include "wipe.h"

namespace morvane {

inline constexpr int kLockVersion = 1;
inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kNonceBytes = 12;
inline constexpr std::size_t kTagBytes = 16;

// PBKDF2's iteration count is measured when a password is set, to take about
// a second; a header's count outside these bounds is damage, so that a
// tampered file cannot make a program hang.
inline constexpr std::uint32_t kMinIterations = 600'000;
inline constexpr std::uint32_t kMaxIterations = 20'000'000;

// What comes before a sealed value's base64.
inline constexpr std::string_view kSealedValuePrefix = ",,,,,,,,,";

// The longest value that can be sealed: its sealed text must still be a
// value a card file holds (kMaxProfileValueBytes).
inline constexpr std::size_t kMaxSealedValueBytes =
    (kMaxProfileValueBytes - kSealedValuePrefix.size()) / 4 * 3 - kNonceBytes - kTagBytes;

// A 256-bit key, wiped when it goes.
class SecretKey {
public:
    SecretKey() = default;
    ~SecretKey() { WipeBytes(bytes_.data(), bytes_.size()); }
    SecretKey(SecretKey&& other) noexcept : bytes_(other.bytes_) { WipeBytes(other.bytes_.data(), kKeyBytes); }
    SecretKey& operator=(SecretKey&& other) noexcept {
        bytes_ = other.bytes_;
        WipeBytes(other.bytes_.data(), kKeyBytes);
        return *this;
    }
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;

    SecretKey Copy() const {
        SecretKey copy;
        copy.bytes_ = bytes_;
        return copy;
    }
    unsigned char* Data() { return bytes_.data(); }
    const unsigned char* Data() const { return bytes_.data(); }

private:
    std::array<unsigned char, kKeyBytes> bytes_{};
};

// What came of opening sealed bytes: opened; refused, where the tag does not
// hold for the key, the nonce and the data (another key, changed bytes); or
// failed, where the system's cryptography itself did not work.
enum class OpenResult { kOpened, kRefused, kFailed };

// The cryptography a locked card needs; nothing of it is written here.
class CardCipher {
public:
    virtual ~CardCipher() = default;
    // Bytes from the system's random generator.
    virtual bool Random(std::span<char> bytes) = 0;
    // PBKDF2-HMAC-SHA256 of the password's bytes.
    virtual bool DeriveKey(std::string_view password, std::string_view salt, std::uint32_t iterations,
                           SecretKey& key) = 0;
    // AES-256-GCM: `sealed` gets the ciphertext followed by the tag; Open
    // gives the plaintext only where the tag holds for the key, the nonce
    // and the associated `data`, and leaves none of it behind otherwise.
    virtual bool Seal(const SecretKey& key, std::string_view nonce, std::string_view plaintext, std::string_view data,
                      std::string& sealed) = 0;
    virtual OpenResult Open(const SecretKey& key, std::string_view nonce, std::string_view sealed,
                            std::string_view data, SecretString& plaintext) = 0;
    // The key protected for the current Windows user, and opened again: only
    // by that user, and only with the same `entropy`.
    virtual bool ProtectForAccount(const SecretKey& key, std::string_view entropy, std::string& blob) = 0;
    virtual bool OpenForAccount(std::string_view blob, std::string_view entropy, SecretKey& key) = 0;
    // A key held while a program runs, hidden in its memory and shown again
    // for each use.
    virtual bool HideInMemory(SecretKey& key) = 0;
    virtual bool ShowInMemory(SecretKey& key) = 0;
};

enum class CardState {
    kPlain,          // no trace of a lock
    kLocked,
    kDamaged,        // a lock that does not open: tampered, truncated, a plain value in a locked card
    kNewerVersion,   // locked by a newer Morvane
    kUnreadable,     // the file could not be read at all
    kKeyChanged,     // the card whose key is held, locked anew under another key (a new password)
    kCipherFailed,   // the system's cryptography or memory protection did not work
};

// What came of opening a locked card with a key: by the Windows account's
// wrap, by a password, or by the user at the prompt.
enum class Unlocking {
    kOpened,
    kNotOpened,     // a wrong password; a wrap of another account, PC or Windows, or none; the prompt cancelled
    kDamaged,       // a key opened, but the card's header does not hold under it
    kCipherFailed,  // the system's cryptography or memory protection did not work
};

// A locked card's header as read from its file.
struct LockHeader {
    std::string card_id;       // 16 bytes
    int rows = 0;              // 0 to 26
    std::uint32_t iterations = 0;
    std::string salt;          // 32 bytes
    std::string password_key;  // nonce, sealed card key, tag
    std::string account_key;   // the DPAPI blob, or "" where the user chose none
    std::string header_tag;    // nonce, sealed card id, tag
};

// A card file read at once: its state, a locked card's header, and the
// values of the keys asked for, read as a plain card's reader reads them
// and opened where the card is locked. The serial number and rows 1 to the
// header's count must open under the lock's key; rows after it must not be
// there at all. Where a lock is held, the file must be that card's: locked,
// under its card id.
//   plain:      kPlain and the values as read; kDamaged where a lock is held;
//   locked:     kLocked, the header and the opened values; kDamaged where
//               one does not open, where values are asked for without the
//               card's lock, or where the lock held is another card's;
//               kKeyChanged where it is this card's, but the header does
//               not hold under its key; kCipherFailed;
//   otherwise:  kDamaged or kNewerVersion, or kUnreadable.
// Values are there only for kPlain and kLocked, and are wiped when they go.
struct CardValues {
    CardState state = CardState::kPlain;
    LockHeader header;
    std::vector<SecretString> values;
};
class CardLock;
CardValues ReadCardValues(const FilePath& card_file, std::span<const Profile::Key> keys, const CardLock* lock);

// The header alone: plain, locked, damaged, newer, or unreadable.
inline CardValues ReadLockHeader(const FilePath& card_file) { return ReadCardValues(card_file, {}, nullptr); }

// The key a password seals the card key under: PBKDF2 of the password with
// a salt of its own.
struct PasswordKey {
    std::string salt;
    std::uint32_t iterations = 0;
    SecretKey key;
};

// The iteration count that takes about a second, within the bounds above,
// where a trial of `trial_iterations` took `seconds`.
inline constexpr std::uint32_t kTrialIterations = 50'000;
std::uint32_t IterationsForASecond(std::uint32_t trial_iterations, double seconds);

// A new salt for a password's key.
bool NewPasswordSalt(CardCipher& cipher, std::string& salt);

// `key` derived from `password` (UTF-8 of its NFC form, whatever the
// system's code page) with a new salt.
bool DerivePasswordKey(CardCipher& cipher, std::string_view password, std::uint32_t iterations, PasswordKey& key);

// What a locked card is sealed with, held by a program while the card is
// open: the card key, hidden in memory, and the parts of the header that a
// save keeps. A card keeps its card id for its life; each new password gives
// it a new card key (SetCardPassword).
class CardLock {
public:
    // A card's lock of these header parts, and the card key, hidden in
    // memory already.
    CardLock(CardCipher& cipher, SecretKey hidden_card_key, LockHeader parts);
    CardLock(CardLock&& other) noexcept;
    CardLock& operator=(CardLock&& other) noexcept;
    ~CardLock();

    bool HasAccountKey() const { return !parts_.account_key.empty(); }
    CardCipher& Cipher() const { return *cipher_; }

    // Calls `use(const SecretKey&)` with the card key shown; false when it
    // cannot be shown, else what `use` returns.
    template <typename Use>
    bool WithKey(Use use) const {
        SecretKey key = hidden_key_.Copy();
        return cipher_->ShowInMemory(key) && use(static_cast<const SecretKey&>(key));
    }

    // The header's parts that a save keeps: the card id, the wraps, and the
    // password's salt and count (not the rows or the tag).
    const LockHeader& Parts() const { return parts_; }

private:
    CardCipher* cipher_;
    SecretKey hidden_key_;
    LockHeader parts_;
};

// A new card key, wrapped under `password` and, with `account`, for the
// Windows account: so that a copy of the file made before, which the old
// password or wrap opens, gives no key to a later save. The card keeps the
// card id of `lock`; where there is no lock yet, it is a new card's, with a
// random card id. False when the cipher fails; `lock` then stays as it was.
bool SetCardPassword(CardCipher& cipher, std::optional<CardLock>& lock, const PasswordKey& password, bool account);

// The card opened by the Windows account's wrap, where it has one that opens.
Unlocking OpenWithAccount(CardCipher& cipher, const LockHeader& header, std::optional<CardLock>& lock);
// The card opened by its password's key (PasswordKey's key, derived with the
// header's salt and count). A damaged password wrap, salt or count cannot be
// told from a wrong password.
Unlocking OpenWithPasswordKey(CardCipher& cipher, const LockHeader& header, const SecretKey& password_key,
                              std::optional<CardLock>& lock);
// The same from the password itself (UTF-8 of its NFC form).
Unlocking OpenWithPassword(CardCipher& cipher, const LockHeader& header, std::string_view password,
                           std::optional<CardLock>& lock);

// The text of a locked card file with this serial number and these rows,
// each sealed as a reader reads it from a plain file (blanks and enclosing
// quotes trimmed). Nothing when a value holds a line break or NUL, is
// longer than kMaxSealedValueBytes, there are more than 26 rows, or the
// cipher fails.
std::optional<std::string> SealedCardText(const CardLock& lock, std::string_view serial_number,
                                          std::span<const std::string_view> rows);

}  // namespace morvane
