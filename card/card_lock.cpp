#include "card_lock.h"

#include <algorithm>

#include "ascii.h"
#include "base64.h"
#include "card_store.h"
#include "profile_text.h"

namespace morvane {

namespace {

constexpr std::size_t kCardIdBytes = 16;
constexpr std::size_t kSaltBytes = 32;
constexpr std::size_t kSealedKeyBytes = kNonceBytes + kKeyBytes + kTagBytes;
constexpr std::size_t kHeaderTagBytes = kNonceBytes + kCardIdBytes + kTagBytes;
constexpr std::string_view kKdf = "PBKDF2-SHA256";

// The header's keys in [Info], in the order of the file; the lines up to
// PasswordKey are HeaderText.
enum HeaderKey { kLock, kCardId, kRows, kKdfKey, kIterations, kSalt, kPasswordKey, kAccountKey, kHeaderTag };
constexpr Profile::Key kHeaderKeys[] = {
    {kInfoSection, "Lock"},        {kInfoSection, "CardId"},     {kInfoSection, "Rows"},
    {kInfoSection, "Kdf"},         {kInfoSection, "Iterations"}, {kInfoSection, "Salt"},
    {kInfoSection, "PasswordKey"}, {kInfoSection, "AccountKey"}, {kInfoSection, "HeaderTag"},
};

// What each associated data begins with, so that a sealed thing of one kind
// never opens as another.
constexpr std::string_view kPasswordKeyData = "Morvane password key\nLock=1";
constexpr std::string_view kAccountKeyEntropy = "Morvane account key\n";
constexpr std::string_view kHeaderData = "Morvane header\n";
constexpr std::string_view kValueData = "Morvane value\n";

// The header's numbers by hand: std::from_chars and std::to_chars, with
// their tables, would add a kilobyte to each program.

// Digits only, at most `most`.
bool ReadDecimal(std::string_view text, std::uint32_t most, std::uint32_t& number) {
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9') return false;
        value = value * 10 + static_cast<unsigned>(digit - '0');
    }
    if (value > most) return false;
    number = static_cast<std::uint32_t>(value);
    return true;
}

void AppendDecimal(std::string& text, std::uint32_t number) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number);
    while (count) text += digits[--count];
}

// Base64 of `size` bytes; any size for 0.
bool ReadBytes(std::string_view text, std::size_t size, std::string& bytes) {
    return DecodeBase64(text, bytes) && (size == 0 || bytes.size() == size);
}

// A value as a locked card stores it: the nine commas, then base64 of at
// least a nonce and a tag.
bool IsSealedValue(std::string_view value) {
    std::string bytes;
    return value.starts_with(kSealedValuePrefix) && DecodeBase64(value.substr(kSealedValuePrefix.size()), bytes) &&
           bytes.size() >= kNonceBytes + kTagBytes;
}

// Any trace of a lock in a file's text, in whatever section or none: a key of
// the header, or a value of a sealed value's shape. A file that lost its
// Lock line, or was cut short, still holds one.
bool HoldsTraceOfALock(std::string_view text) {
    TextLine line;
    while (TakeLine(text, line)) {
        const ProfileLine parsed = ParseProfileLine(line.text);
        if (parsed.kind != ProfileLine::Kind::kEntry) continue;
        for (const Profile::Key& header_key : kHeaderKeys)
            if (EqualsIgnoringAsciiCase(parsed.name, header_key.key)) return true;
        if (IsSealedValue(parsed.value)) return true;
    }
    return false;
}

// The state and header of a card file of this text, whose header keys'
// values these are.
void ParseLockHeader(std::span<const std::string> values, std::string_view text, CardValues& read) {
    if (values[kLock].empty()) {
        read.state = HoldsTraceOfALock(text) ? CardState::kDamaged : CardState::kPlain;
        return;
    }
    LockHeader& header = read.header;
    std::uint32_t version = 0, rows = 0;
    if (ReadDecimal(values[kLock], 0xFFFFFFFF, version) && version > kLockVersion) {
        read.state = CardState::kNewerVersion;
    } else if (version == kLockVersion && ReadBytes(values[kCardId], kCardIdBytes, header.card_id) &&
               ReadDecimal(values[kRows], kMaxCardRows, rows) && values[kKdfKey] == kKdf &&
               ReadDecimal(values[kIterations], kMaxIterations, header.iterations) &&
               header.iterations >= kMinIterations && ReadBytes(values[kSalt], kSaltBytes, header.salt) &&
               ReadBytes(values[kPasswordKey], kSealedKeyBytes, header.password_key) &&
               ReadBytes(values[kAccountKey], 0, header.account_key) &&
               ReadBytes(values[kHeaderTag], kHeaderTagBytes, header.header_tag)) {
        header.rows = static_cast<int>(rows);
        read.state = CardState::kLocked;
    } else {
        read.state = CardState::kDamaged;
    }
}

// The header as its tag and every value authenticate it: all of it but the
// account wrap, which DPAPI checks itself, and the tag.
std::string HeaderText(const LockHeader& header) {
    std::string text = "Lock=";
    AppendDecimal(text, kLockVersion);
    text += "\nCardId=";
    AppendBase64(text, header.card_id);
    text += "\nRows=";
    AppendDecimal(text, static_cast<std::uint32_t>(header.rows));
    text += "\nKdf=";
    text += kKdf;
    text += "\nIterations=";
    AppendDecimal(text, header.iterations);
    text += "\nSalt=";
    AppendBase64(text, header.salt);
    text += "\nPasswordKey=";
    AppendBase64(text, header.password_key);
    return text;
}

std::string HeaderTagData(const std::string& header_text) {
    std::string data(kHeaderData);
    data += header_text;
    return data;
}

// A value's associated data without its key name, which follows it.
std::string ValueDataPrefix(const LockHeader& header, const std::string& header_text) {
    std::string data(kValueData);
    data += header_text;
    data += "\nHeaderTag=";
    AppendBase64(data, header.header_tag);
    data += "\nKey=";
    return data;
}

std::string AccountEntropy(std::string_view card_id) {
    std::string entropy(kAccountKeyEntropy);
    entropy += card_id;
    return entropy;
}

// `sealed` gets a fresh nonce followed by what the cipher sealed.
bool SealWithNonce(CardCipher& cipher, const SecretKey& key, std::string_view plaintext, std::string_view data,
                   std::string& sealed) {
    std::string nonce(kNonceBytes, '\0'), bytes;
    if (!cipher.Random(nonce) || !cipher.Seal(key, nonce, plaintext, data, bytes)) return false;
    sealed = nonce + bytes;
    return true;
}

OpenResult OpenWithNonce(CardCipher& cipher, const SecretKey& key, std::string_view sealed, std::string_view data,
                         SecretString& plaintext) {
    if (sealed.size() < kNonceBytes + kTagBytes) return OpenResult::kRefused;
    return cipher.Open(key, sealed.substr(0, kNonceBytes), sealed.substr(kNonceBytes), data, plaintext);
}

// The header's tag opens under the card key to the header's card id.
OpenResult HeaderHolds(CardCipher& cipher, const SecretKey& card_key, const LockHeader& header,
                       const std::string& header_text) {
    SecretString card_id;
    const OpenResult opened = OpenWithNonce(cipher, card_key, header.header_tag, HeaderTagData(header_text), card_id);
    return opened == OpenResult::kOpened && card_id != header.card_id ? OpenResult::kRefused : opened;
}

// The name a locked card's value is bound to: 序列号, or a row's letter in
// upper case (rows are asked for in any case); nothing for a key that is
// never sealed. `row` gets a row's index, else -1.
std::string_view SealedKeyName(const Profile::Key& key, char& letter, int& row) {
    row = -1;
    if (EqualsIgnoringAsciiCase(key.section, kInfoSection) && key.key == kSerialNumberKey) return kSerialNumberKey;
    const char lower = key.key.size() == 1 ? AsciiLower(key.key[0]) : '\0';
    if (!EqualsIgnoringAsciiCase(key.section, kCardSection) || lower < 'a' || lower > 'z') return {};
    row = lower - 'a';
    letter = static_cast<char>(lower - 'a' + 'A');
    return std::string_view(&letter, 1);
}

// The asked values of a locked card, `sealed` as the file holds them,
// opened into `values`: kLocked, else what keeps them from opening.
CardState OpenValues(CardCipher& cipher, const SecretKey& card_key, const LockHeader& header,
                     std::span<const Profile::Key> keys, std::span<const std::string> sealed,
                     std::vector<SecretString>& values) {
    const std::string header_text = HeaderText(header);
    switch (HeaderHolds(cipher, card_key, header, header_text)) {
        case OpenResult::kOpened: break;
        case OpenResult::kRefused: return CardState::kKeyChanged;
        case OpenResult::kFailed: return CardState::kCipherFailed;
    }
    const std::string data_prefix = ValueDataPrefix(header, header_text);
    values.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        char letter = 0;
        int row = 0;
        const std::string_view key_name = SealedKeyName(keys[i], letter, row);
        const std::string_view text = sealed[i];
        if (key_name.empty() || row >= header.rows) {
            if (!text.empty() && row >= 0) return CardState::kDamaged;
            continue;
        }
        std::string bytes, data = data_prefix;
        data += key_name;
        if (!text.starts_with(kSealedValuePrefix) || !DecodeBase64(text.substr(kSealedValuePrefix.size()), bytes))
            return CardState::kDamaged;
        switch (OpenWithNonce(cipher, card_key, bytes, data, values[i])) {
            case OpenResult::kOpened: break;
            case OpenResult::kRefused: return CardState::kDamaged;
            case OpenResult::kFailed: return CardState::kCipherFailed;
        }
    }
    return CardState::kLocked;
}

Unlocking OpenLock(CardCipher& cipher, const LockHeader& header, SecretKey card_key, std::optional<CardLock>& lock) {
    switch (HeaderHolds(cipher, card_key, header, HeaderText(header))) {
        case OpenResult::kOpened: break;
        case OpenResult::kRefused: return Unlocking::kDamaged;
        case OpenResult::kFailed: return Unlocking::kCipherFailed;
    }
    if (!cipher.HideInMemory(card_key)) return Unlocking::kCipherFailed;
    lock.emplace(cipher, std::move(card_key), header);
    return Unlocking::kOpened;
}

}  // namespace

std::uint32_t IterationsForASecond(std::uint32_t trial_iterations, double seconds) {
    if (!(seconds > 0)) return kMinIterations;
    const double per_second = trial_iterations / seconds;
    if (per_second >= kMaxIterations) return kMaxIterations;
    return per_second <= kMinIterations ? kMinIterations : static_cast<std::uint32_t>(per_second);
}

bool NewPasswordSalt(CardCipher& cipher, std::string& salt) {
    salt.assign(kSaltBytes, '\0');
    return cipher.Random(salt);
}

bool DerivePasswordKey(CardCipher& cipher, std::string_view password, std::uint32_t iterations, PasswordKey& key) {
    key.iterations = iterations;
    return NewPasswordSalt(cipher, key.salt) && cipher.DeriveKey(password, key.salt, iterations, key.key);
}

CardLock::CardLock(CardCipher& cipher, SecretKey hidden_card_key, LockHeader parts)
    : cipher_(&cipher), hidden_key_(std::move(hidden_card_key)), parts_(std::move(parts)) {}

CardLock::CardLock(CardLock&& other) noexcept = default;
CardLock& CardLock::operator=(CardLock&& other) noexcept = default;
CardLock::~CardLock() = default;

bool SetCardPassword(CardCipher& cipher, std::optional<CardLock>& lock, const PasswordKey& password, bool account) {
    SecretKey card_key;
    LockHeader parts;
    if (lock) {
        parts.card_id = lock->Parts().card_id;
    } else {
        parts.card_id.assign(kCardIdBytes, '\0');
        if (!cipher.Random(parts.card_id)) return false;
    }
    const std::span<char> key_bytes(reinterpret_cast<char*>(card_key.Data()), kKeyBytes);
    if (!cipher.Random(key_bytes) ||
        !SealWithNonce(cipher, password.key, std::string_view(key_bytes.data(), kKeyBytes), kPasswordKeyData,
                       parts.password_key) ||
        (account && !cipher.ProtectForAccount(card_key, AccountEntropy(parts.card_id), parts.account_key)) ||
        !cipher.HideInMemory(card_key))
        return false;
    parts.salt = password.salt;
    parts.iterations = password.iterations;
    lock.emplace(cipher, std::move(card_key), std::move(parts));
    return true;
}

Unlocking OpenWithAccount(CardCipher& cipher, const LockHeader& header, std::optional<CardLock>& lock) {
    SecretKey card_key;
    if (header.account_key.empty() ||
        !cipher.OpenForAccount(header.account_key, AccountEntropy(header.card_id), card_key))
        return Unlocking::kNotOpened;
    return OpenLock(cipher, header, std::move(card_key), lock);
}

Unlocking OpenWithPasswordKey(CardCipher& cipher, const LockHeader& header, const SecretKey& password_key,
                              std::optional<CardLock>& lock) {
    SecretString key_bytes;
    switch (OpenWithNonce(cipher, password_key, header.password_key, kPasswordKeyData, key_bytes)) {
        case OpenResult::kOpened: break;
        case OpenResult::kRefused: return Unlocking::kNotOpened;
        case OpenResult::kFailed: return Unlocking::kCipherFailed;
    }
    if (key_bytes.size() != kKeyBytes) return Unlocking::kNotOpened;
    SecretKey card_key;
    std::copy(key_bytes.begin(), key_bytes.end(), card_key.Data());
    return OpenLock(cipher, header, std::move(card_key), lock);
}

Unlocking OpenWithPassword(CardCipher& cipher, const LockHeader& header, std::string_view password,
                           std::optional<CardLock>& lock) {
    SecretKey password_key;
    if (!cipher.DeriveKey(password, header.salt, header.iterations, password_key)) return Unlocking::kCipherFailed;
    return OpenWithPasswordKey(cipher, header, password_key, lock);
}

std::optional<std::string> SealedCardText(const CardLock& lock, std::string_view serial_number,
                                          std::span<const std::string_view> rows) {
    if (rows.size() > static_cast<std::size_t>(kMaxCardRows)) return std::nullopt;
    LockHeader header = lock.Parts();
    header.rows = static_cast<int>(rows.size());
    const std::string header_text = HeaderText(header);
    CardCipher& cipher = lock.Cipher();
    std::optional<std::string> text("[Info]\r\n");
    const bool sealed = lock.WithKey([&](const SecretKey& card_key) {
        if (!SealWithNonce(cipher, card_key, header.card_id, HeaderTagData(header_text), header.header_tag))
            return false;
        // The header's lines first, Lock the first of them, so that a file
        // cut short anywhere after [Info] keeps a trace of its lock: its
        // authenticated text, then the wraps that DPAPI checks itself and
        // the tag.
        for (char c : header_text) {
            if (c == '\n') *text += '\r';
            *text += c;
        }
        if (!header.account_key.empty()) {
            *text += "\r\nAccountKey=";
            AppendBase64(*text, header.account_key);
        }
        *text += "\r\nHeaderTag=";
        AppendBase64(*text, header.header_tag);
        *text += "\r\n";
        const std::string data_prefix = ValueDataPrefix(header, header_text);
        // A line "key=<nine commas><base64 of the sealed value>".
        const auto add_value = [&](std::string_view key_name, std::string_view raw) {
            const SecretString value(ValueAsRead(raw));
            std::string bytes;
            if (!IsWritableProfileText(value) || value.size() > kMaxSealedValueBytes ||
                !SealWithNonce(cipher, card_key, value, data_prefix + std::string(key_name), bytes))
                return false;
            *text += key_name;
            *text += '=';
            *text += kSealedValuePrefix;
            AppendBase64(*text, bytes);
            *text += "\r\n";
            return true;
        };
        if (!add_value(kSerialNumberKey, serial_number)) return false;
        *text += "[Card]\r\n";
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (!add_value(RowLetter(static_cast<int>(row) + 1), rows[row])) return false;
        return true;
    });
    if (!sealed) text.reset();
    return text;
}

CardValues ReadCardValues(const FilePath& card_file, std::span<const Profile::Key> keys, const CardLock* lock) {
    CardValues read;
    const std::optional<std::string> text = ReadProfileText(card_file);
    if (!text) {
        read.state = CardState::kUnreadable;
        return read;
    }
    ParseLockHeader(ProfileValues(*text, kHeaderKeys), *text, read);
    std::vector<std::string> stored = ProfileValues(*text, keys);
    if (read.state == CardState::kPlain && !lock) {
        read.values.reserve(stored.size());
        for (std::string& value : stored) read.values.emplace_back(std::move(value));
    } else if (read.state == CardState::kPlain) {
        read.state = CardState::kDamaged;  // the card whose key is held is locked
    } else if (read.state == CardState::kLocked && !keys.empty()) {
        if (!lock || lock->Parts().card_id != read.header.card_id) {
            read.state = CardState::kDamaged;
        } else {
            read.state = CardState::kCipherFailed;
            lock->WithKey([&](const SecretKey& card_key) {
                read.state = OpenValues(lock->Cipher(), card_key, read.header, keys, stored, read.values);
                return true;
            });
        }
    }
    if (read.state != CardState::kPlain && read.state != CardState::kLocked) read.values.clear();
    return read;
}

}  // namespace morvane
