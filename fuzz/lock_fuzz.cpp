// Locked cards, with the stand-in cipher: random card files, and cards
// sealed from random rows with one byte changed. No crash; an unchanged
// card opens to what was sealed; a changed one opens to the same values or
// reads as damaged, newer or locked under another key, never as plain and
// never as other codes. Read with the key held, a file is never plain. Where
// the account's wrap opens a header, it opens the same card.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "card_lock.h"
#include "card_store.h"
#include "fake_cipher.h"
#include "file_ops.h"
#include "fuzz_scratch.h"
#include "profile_text.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

morvane::testing::FakeCipher& Cipher() {
    static morvane::testing::FakeCipher cipher;
    return cipher;
}

// The same lock in every run: the stand-in's random numbers start alike.
const morvane::CardLock& Lock() {
    static const std::optional<morvane::CardLock> lock = [] {
        std::optional<morvane::CardLock> made;
        morvane::PasswordKey key;
        morvane::DerivePasswordKey(Cipher(), "password", morvane::kMinIterations, key);
        morvane::SetCardPassword(Cipher(), made, key, true);
        return made;
    }();
    return *lock;
}

std::vector<morvane::Profile::Key> CardKeys() {
    std::vector<morvane::Profile::Key> keys{{morvane::kInfoSection, morvane::kSerialNumberKey}};
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::size_t row = 0; row < letters.size(); ++row) keys.push_back({morvane::kCardSection, std::string_view(letters).substr(row, 1)});
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool sealed_card = input.ConsumeBool();
    std::string text, serial;
    std::vector<std::string> rows;
    std::vector<std::string_view> row_views;
    std::size_t changed_at = 0;
    std::uint8_t change = 0;
    if (sealed_card) {
        serial = input.ConsumeRandomLengthString(12);
        const int row_count = input.ConsumeIntegralInRange(0, morvane::kMaxCardRows);
        for (int row = 0; row < row_count; ++row) rows.push_back(input.ConsumeRandomLengthString(40));
        row_views.assign(rows.begin(), rows.end());
        const std::optional<std::string> sealed = morvane::SealedCardText(Lock(), serial, row_views);
        // Values with a line break or NUL are refused.
        if (!sealed) return 0;
        text = *sealed;
        changed_at = input.ConsumeIntegralInRange<std::size_t>(0, text.size() - 1);
        change = input.ConsumeIntegral<std::uint8_t>();
        text[changed_at] = static_cast<char>(text[changed_at] ^ change);
    } else {
        text = input.ConsumeRemainingBytesAsString();
    }

    const std::string file = morvane::fuzzing::ScratchFile("lock");
    morvane::files::WriteAll(file, text);
    const std::vector<morvane::Profile::Key> keys = CardKeys();
    const morvane::CardValues read = morvane::ReadCardValues(file, keys, &Lock());
    const morvane::CardValues header = morvane::ReadLockHeader(file);
    using morvane::CardState;
    Check(read.state != CardState::kPlain, "a file read with the key held reads as plain");
    Check(header.state == read.state ||
              (header.state == CardState::kPlain && read.state == CardState::kDamaged) ||
              (header.state == CardState::kLocked &&
               (read.state == CardState::kDamaged || read.state == CardState::kKeyChanged)),
          "the header alone reads otherwise than with the values");
    if (read.state == CardState::kLocked)
        Check(read.values.size() == keys.size(), "a value is missing");
    else
        Check(read.values.empty(), "a card that does not open gave values");

    if (header.state == CardState::kLocked) {
        std::optional<morvane::CardLock> opened;
        if (morvane::OpenWithAccount(Cipher(), header.header, opened) == morvane::Unlocking::kOpened) {
            const morvane::CardValues again = morvane::ReadCardValues(file, keys, &*opened);
            Check(again.state == read.state && again.values.size() == read.values.size(),
                  "the account opened another card");
            for (std::size_t i = 0; i < again.values.size(); ++i)
                Check(again.values[i] == read.values[i], "the account opened other values");
        }
    }

    if (!sealed_card) return 0;
    Check(header.state != CardState::kPlain, "a sealed card reads as plain");
    if (read.state == CardState::kLocked) {
        Check(read.values[0] == morvane::ValueAsRead(serial), "the serial number opened changed");
        for (std::size_t row = 0; row < rows.size(); ++row)
            Check(read.values[row + 1] == morvane::ValueAsRead(rows[row]), "a row opened changed");
        for (std::size_t row = rows.size() + 1; row < keys.size(); ++row)
            Check(read.values[row].empty(), "a row after the last opened");
    } else {
        Check(change != 0, "an unchanged card does not open");
    }
    return 0;
}
