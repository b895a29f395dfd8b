#include "card_lock.h"

#include <algorithm>
#include <iterator>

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

// The state and header of a card whose header keys' values these are.
void ParseLockHeader(std::span<const std::string> values, CardValues& read) {
    if (values[kLock].empty()) return;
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

bool OpenWithNonce(CardCipher& cipher, const SecretKey& key, std::string_view sealed, std::string_view data,
                   std::string& plaintext) {
    return sealed.size() >= kNonceBytes + kTagBytes &&
           cipher.Open(key, sealed.substr(0, kNonceBytes), sealed.substr(kNonceBytes), data, plaintext);
}

// The header's tag opens under the card key to the header's card id.
bool HeaderHolds(CardCipher& cipher, const SecretKey& card_key, const LockHeader& header,
                 const std::string& header_text) {
    std::string card_id;
    return OpenWithNonce(cipher, card_key, header.header_tag, HeaderTagData(header_text), card_id) &&
           card_id == header.card_id;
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

// The asked values of a locked card opened in place; false at the first
// that does not open, or at a row after the last that is there at all.
bool OpenValues(CardCipher& cipher, const SecretKey& card_key, const LockHeader& header,
                std::span<const Profile::Key> keys, std::vector<std::string>& values) {
    const std::string header_text = HeaderText(header);
    if (!HeaderHolds(cipher, card_key, header, header_text)) return false;
    const std::string data_prefix = ValueDataPrefix(header, header_text);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        char letter = 0;
        int row = 0;
        const std::string_view key_name = SealedKeyName(keys[i], letter, row);
        std::string text = std::move(values[i]);
        values[i].clear();
        if (key_name.empty() || row >= header.rows) {
            if (!text.empty() && row >= 0) return false;
            continue;
        }
        std::string sealed, data = data_prefix;
        data += key_name;
        if (!text.starts_with(kSealedValuePrefix) ||
            !DecodeBase64(std::string_view(text).substr(kSealedValuePrefix.size()), sealed) ||
            !OpenWithNonce(cipher, card_key, sealed, data, values[i]))
            return false;
    }
    return true;
}

Unlocking OpenLock(CardCipher& cipher, const LockHeader& header, SecretKey card_key, std::optional<CardLock>& lock) {
    if (!HeaderHolds(cipher, card_key, header, HeaderText(header)) || !cipher.HideInMemory(card_key)) return Unlocking::kDamaged;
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

bool DerivePasswordKey(CardCipher& cipher, std::string_view password, std::uint32_t iterations, PasswordKey& key) {
    key.salt.assign(kSaltBytes, '\0');
    key.iterations = iterations;
    return cipher.Random(key.salt) && cipher.DeriveKey(password, key.salt, iterations, key.key);
}

CardLock::CardLock(CardCipher& cipher, SecretKey hidden_card_key, LockHeader parts)
    : cipher_(&cipher), hidden_key_(std::move(hidden_card_key)), parts_(std::move(parts)) {}

CardLock::CardLock(CardLock&& other) noexcept = default;
CardLock& CardLock::operator=(CardLock&& other) noexcept = default;
CardLock::~CardLock() = default;

bool SetCardPassword(CardCipher& cipher, std::optional<CardLock>& lock, const PasswordKey& password, bool account) {
    if (!lock) {
        SecretKey card_key;
        LockHeader parts;
        parts.card_id.assign(kCardIdBytes, '\0');
        if (!cipher.Random(std::span(reinterpret_cast<char*>(card_key.Data()), kKeyBytes)) ||
            !cipher.Random(parts.card_id) || !cipher.HideInMemory(card_key))
            return false;
        lock.emplace(cipher, std::move(card_key), std::move(parts));
        if (lock->Rewrap(password, account)) return true;
        lock.reset();
        return false;
    }
    return lock->Rewrap(password, account);
}

bool CardLock::Rewrap(const PasswordKey& password, bool account) {
    std::string password_key, account_key;
    const bool wrapped = WithKey([&](const SecretKey& card_key) {
        const std::string_view key_bytes(reinterpret_cast<const char*>(card_key.Data()), kKeyBytes);
        return SealWithNonce(*cipher_, password.key, key_bytes, kPasswordKeyData, password_key) &&
               (!account || cipher_->ProtectForAccount(card_key, AccountEntropy(parts_.card_id), account_key));
    });
    if (!wrapped) return false;
    parts_.salt = password.salt;
    parts_.iterations = password.iterations;
    parts_.password_key = std::move(password_key);
    parts_.account_key = std::move(account_key);
    return true;
}

Unlocking OpenWithAccount(CardCipher& cipher, const LockHeader& header, std::optional<CardLock>& lock) {
    SecretKey card_key;
    if (header.account_key.empty() ||
        !cipher.OpenForAccount(header.account_key, AccountEntropy(header.card_id), card_key))
        return Unlocking::kNotOpened;
    return OpenLock(cipher, header, std::move(card_key), lock);
}

Unlocking OpenWithPassword(CardCipher& cipher, const LockHeader& header, std::string_view password,
                           std::optional<CardLock>& lock) {
    SecretKey password_key, card_key;
    std::string key_bytes;
    const bool opened = cipher.DeriveKey(password, header.salt, header.iterations, password_key) &&
                        OpenWithNonce(cipher, password_key, header.password_key, kPasswordKeyData, key_bytes) &&
                        key_bytes.size() == kKeyBytes;
    if (opened) std::copy(key_bytes.begin(), key_bytes.end(), card_key.Data());
    Wipe(key_bytes);
    return opened ? OpenLock(cipher, header, std::move(card_key), lock) : Unlocking::kNotOpened;
}

std::optional<std::string> SealedCardText(const CardLock& lock, std::string_view serial_number,
                                          std::span<const std::string> rows) {
    if (rows.size() > static_cast<std::size_t>(kMaxCardRows)) return std::nullopt;
    LockHeader header = lock.Parts();
    header.rows = static_cast<int>(rows.size());
    const std::string header_text = HeaderText(header);
    CardCipher& cipher = lock.Cipher();
    std::optional<std::string> text("[Info]\r\n");
    const bool sealed = lock.WithKey([&](const SecretKey& card_key) {
        if (!SealWithNonce(cipher, card_key, header.card_id, HeaderTagData(header_text), header.header_tag))
            return false;
        const std::string data_prefix = ValueDataPrefix(header, header_text);
        // A line "key=<nine commas><base64 of the sealed value>".
        const auto add_value = [&](std::string_view key_name, std::string_view raw) {
            const std::string value = ValueAsRead(raw);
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
        // The header's lines are its authenticated text, then the wraps
        // that DPAPI checks itself and the tag.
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
        *text += "[Card]\r\n";
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (!add_value(RowLetter(static_cast<int>(row) + 1), rows[row])) return false;
        return true;
    });
    if (!sealed) text.reset();
    return text;
}

CardValues ReadCardValues(const FilePath& card_file, std::span<const Profile::Key> keys, const CardLock* lock) {
    // The header's keys after the asked ones, which are at most a card's.
    constexpr std::size_t kMostKeys = 1 + kMaxCardRows;
    constexpr std::size_t kHeaderKeyCount = std::size(kHeaderKeys);
    CardValues read;
    if (keys.size() > kMostKeys) return read;
    Profile::Key wanted[kMostKeys + kHeaderKeyCount];
    std::copy(keys.begin(), keys.end(), wanted);
    std::copy(std::begin(kHeaderKeys), std::end(kHeaderKeys), wanted + keys.size());
    std::optional<std::vector<std::string>> values =
        TryReadOwnProfile(card_file, std::span<const Profile::Key>(wanted, keys.size() + kHeaderKeyCount));
    if (!values) {
        read.state = CardState::kUnreadable;
        read.values.resize(keys.size());
        return read;
    }
    read.values = std::move(*values);
    ParseLockHeader(std::span(read.values).subspan(keys.size()), read);
    read.values.resize(keys.size());
    if (read.state == CardState::kLocked && !keys.empty() &&
        !(lock && lock->WithKey([&](const SecretKey& card_key) {
            return OpenValues(lock->Cipher(), card_key, read.header, keys, read.values);
        })))
        read.state = CardState::kDamaged;
    if (read.state == CardState::kDamaged || read.state == CardState::kNewerVersion) read.values.clear();
    return read;
}

}  // namespace morvane
