// Locked cards: a card sealed, then its file tampered with in every way the
// format must find out, and opened by the account's wrap or the password.
#include <gtest/gtest.h>

#include "card_file_text.h"
#include "card_store.h"
#include "ciphers.h"
#include "file_ops.h"
#include "lookup.h"
#include "test_files.h"

namespace morvane::testing {
namespace {

const std::string kSerial = "SN-9";
const std::string kContent = "a1,a2\r\n  b1,b2  \r\n\"c1,c2\"";
// The content as a reader of the plain card reads it: blanks and quotes
// trimmed, as they are sealed.
const std::string kContentAsRead = "a1,a2\r\nb1,b2\r\nc1,c2";

// One base64 character in the middle of the value changed.
void FlipIn(std::string& text, const std::string& key) {
    std::string value = ValueIn(text, key);
    char& middle = value[value.size() / 2];
    middle = middle == 'A' ? 'B' : 'A';
    SetValueIn(text, key, value);
}

enum class Route { kAccount, kPassword, kWrongPassword };
enum class Outcome { kOpens, kNotOpened, kDamaged, kNewerVersion, kOpensChanged };

const char* NameOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::kOpens: return "opens";
        case Outcome::kNotOpened: return "does not open";
        case Outcome::kDamaged: return "damaged";
        case Outcome::kNewerVersion: return "newer version";
        case Outcome::kOpensChanged: return "opens with other values";
    }
    return "?";
}

struct TamperCase {
    const char* name;
    Route route;
    void (*tamper)(std::string& text, const std::string& other_card);
    Outcome expected;
};

const TamperCase kTamperCases[] = {
    {"RoundTrip", Route::kAccount, [](std::string&, const std::string&) {}, Outcome::kOpens},
    {"RoundTripByPassword", Route::kPassword, [](std::string&, const std::string&) {}, Outcome::kOpens},
    {"WrongPassword", Route::kWrongPassword, [](std::string&, const std::string&) {}, Outcome::kNotOpened},
    {"FlippedRow", Route::kAccount, [](std::string& t, const std::string&) { FlipIn(t, "B"); }, Outcome::kDamaged},
    {"FlippedSerialNumber", Route::kAccount, [](std::string& t, const std::string&) { FlipIn(t, "序列号"); },
     Outcome::kDamaged},
    // The account's wrap is bound to the card id, and does not open: the
    // password opens the card key, and the header does not hold.
    {"FlippedCardId", Route::kPassword, [](std::string& t, const std::string&) { FlipIn(t, "CardId"); },
     Outcome::kDamaged},
    {"FlippedHeaderTag", Route::kAccount, [](std::string& t, const std::string&) { FlipIn(t, "HeaderTag"); },
     Outcome::kDamaged},
    // The account opens the card, and finds the password wrap changed.
    {"FlippedPasswordKey", Route::kAccount, [](std::string& t, const std::string&) { FlipIn(t, "PasswordKey"); },
     Outcome::kDamaged},
    // The password cannot tell it from a wrong password.
    {"FlippedPasswordKeyByPassword", Route::kPassword,
     [](std::string& t, const std::string&) { FlipIn(t, "PasswordKey"); }, Outcome::kNotOpened},
    // wine opens a DPAPI blob with many of its header bytes flipped, but
    // not one cut short.
    {"CutAccountKey", Route::kAccount,
     [](std::string& t, const std::string&) {
         const std::string value = ValueIn(t, "AccountKey");
         SetValueIn(t, "AccountKey", value.substr(0, value.size() - 8));
     },
     Outcome::kNotOpened},
    {"FewerRowsSaid", Route::kAccount, [](std::string& t, const std::string&) { SetValueIn(t, "Rows", "2"); },
     Outcome::kDamaged},
    {"SwappedRows", Route::kAccount,
     [](std::string& t, const std::string&) {
         const std::string a = ValueIn(t, "A");
         SetValueIn(t, "A", ValueIn(t, "B"));
         SetValueIn(t, "B", a);
     },
     Outcome::kDamaged},
    {"RemovedRow", Route::kAccount, [](std::string& t, const std::string&) { RemoveFrom(t, "C"); },
     Outcome::kDamaged},
    {"AddedRow", Route::kAccount, [](std::string& t, const std::string&) { SetValueIn(t, "D", ValueIn(t, "C")); },
     Outcome::kDamaged},
    {"RowOfAnotherCard", Route::kAccount,
     [](std::string& t, const std::string& other) { SetValueIn(t, "B", ValueIn(other, "B")); }, Outcome::kDamaged},
    {"PlainRow", Route::kAccount, [](std::string& t, const std::string&) { SetValueIn(t, "B", "b1,b2"); },
     Outcome::kDamaged},
    {"NewerVersion", Route::kAccount, [](std::string& t, const std::string&) { SetValueIn(t, "Lock", "2"); },
     Outcome::kNewerVersion},
    {"TooFewIterations", Route::kAccount,
     [](std::string& t, const std::string&) { SetValueIn(t, "Iterations", "599999"); }, Outcome::kDamaged},
    {"TooManyIterations", Route::kAccount,
     [](std::string& t, const std::string&) { SetValueIn(t, "Iterations", "20000001"); }, Outcome::kDamaged},
};

class CardLockTest : public ::testing::TestWithParam<CipherUnderTest> {
protected:
    CardCipher& Cipher() const { return GetParam().cipher(); }

    // A card of three rows locked under the known password, with the
    // account's wrap, as a file's text.
    std::string LockedCardText() const {
        const PasswordKey password = GetParam().known_password_key();
        std::optional<CardLock> lock;
        EXPECT_TRUE(SetCardPassword(Cipher(), lock, password, true));
        if (!lock) return {};
        const std::vector<std::string> rows{"a1,a2", "  b1,b2  ", "\"c1,c2\""};
        return SealedCardText(*lock, kSerial, rows).value_or("");
    }

    Outcome Open(const std::string& text, Route route) {
        EXPECT_TRUE(files::WriteAll(file_, text));
        const CardValues read = ReadLockHeader(file_);
        if (read.state == CardState::kNewerVersion) return Outcome::kNewerVersion;
        if (read.state != CardState::kLocked) return Outcome::kDamaged;
        std::optional<CardLock> lock;
        const Unlocking unlocking =
            route == Route::kAccount ? OpenWithAccount(Cipher(), read.header, lock)
                                     : OpenWithPassword(Cipher(), read.header,
                                                        route == Route::kPassword ? kKnownPassword : "wrong", lock);
        if (unlocking == Unlocking::kNotOpened) return Outcome::kNotOpened;
        if (unlocking == Unlocking::kDamaged) return Outcome::kDamaged;
        const CardText card = ReadCard(file_, &*lock);
        if (card.state == CardState::kDamaged) return Outcome::kDamaged;
        return card.state == CardState::kLocked && card.serial_number == kSerial && card.content == kContentAsRead
                   ? Outcome::kOpens
                   : Outcome::kOpensChanged;
    }

    ScratchStore store_;
    const FilePath file_ = store_.Card("locked");
};

TEST_P(CardLockTest, TamperingIsFoundOut) {
    const std::string locked = LockedCardText();
    const std::string other_card = LockedCardText();
    ASSERT_NE(locked, "");
    for (const TamperCase& c : kTamperCases) {
        std::string text = locked;
        c.tamper(text, other_card);
        EXPECT_STREQ(NameOf(Open(text, c.route)), NameOf(c.expected)) << c.name;
    }
}

// Nothing of the card stands in its file as plain text; a reader that knows
// nothing of locking finds no code in cells 1 to 9, and the save leaves
// one card file.
TEST_P(CardLockTest, TheFileHoldsNoCodeAndKeepsTheCardShape) {
    std::optional<CardLock> lock;
    ASSERT_TRUE(SetCardPassword(Cipher(), lock, GetParam().known_password_key(), false));
    ASSERT_TRUE(SaveLockedCard(*lock, file_, kSerial, kContent));
    const std::string text = ReadBytes(file_);
    // Base64 holds neither "-" nor ",".
    for (const char* code : {"SN-9", "a1,a2", "b1,b2", "c1,c2"}) EXPECT_EQ(text.find(code), std::string::npos) << code;
    EXPECT_TRUE(text.starts_with("[Info]\r\n序列号=,,,,,,,,,")) << text;
    EXPECT_EQ(ValueIn(text, "AccountKey"), "");
    for (const char* key : {"A", "B", "C"}) EXPECT_TRUE(ValueIn(text, key).starts_with(",,,,,,,,,")) << key;
    for (int cell = 1; cell <= 9; ++cell) {
        const Coordinate coordinate{'A', static_cast<std::uint8_t>(cell)};
        EXPECT_EQ(LookUpCoordinate(OwnProfile(), file_, coordinate), std::optional<std::string>("")) << cell;
    }
    EXPECT_EQ(ListDirectory(store_.cards()), std::vector<std::string>{"locked.ini"});
}

// A sealed row must still be a value a card file holds whole.
TEST_P(CardLockTest, TheLongestRowThatFitsIsSealedAndOneByteMoreIsRefused) {
    std::optional<CardLock> lock;
    ASSERT_TRUE(SetCardPassword(Cipher(), lock, GetParam().known_password_key(), false));
    const std::string longest(kMaxSealedValueBytes, '7');
    const std::optional<std::string> text = SealedCardText(*lock, kSerial, std::vector<std::string>{longest});
    ASSERT_TRUE(text);
    EXPECT_LE(ValueIn(*text, "A").size(), kMaxProfileValueBytes);
    EXPECT_FALSE(SealedCardText(*lock, kSerial, std::vector<std::string>{longest + "7"}));
    EXPECT_FALSE(SaveLockedCard(*lock, file_, kSerial, longest + "7"));
    EXPECT_FALSE(files::IsRegularFile(file_));
}

INSTANTIATE_TEST_SUITE_P(Ciphers, CardLockTest, ::testing::ValuesIn(CiphersUnderTest()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::testing
