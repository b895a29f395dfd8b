// Locked cards: a card sealed, then its file tampered with in every way the
// format must find out, and opened by the account's wrap, the password or the
// key a program holds.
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
const std::vector<std::string_view> kRows{"a1,a2", "  b1,b2  ", "\"c1,c2\""};
// The content as a reader of the plain card reads it: blanks and quotes
// trimmed, as they are sealed.
const std::string kContentAsRead = "a1,a2\r\nb1,b2\r\nc1,c2";
const std::string kHeaderKeys[] = {"Lock", "CardId", "Rows", "Kdf", "Iterations",
                                   "Salt", "PasswordKey", "AccountKey", "HeaderTag"};

// One base64 character in the middle of the value changed.
void FlipIn(std::string& text, const std::string& key) {
    std::string value = ValueIn(text, key);
    char& middle = value[value.size() / 2];
    middle = middle == 'A' ? 'B' : 'A';
    SetValueIn(text, key, value);
}

// What a tamperer has at hand besides the card's file.
struct Texts {
    std::string other_card;     // another card's file
    std::string earlier_save;   // an earlier save of the same card
};

// kHeld: the file read with the key of the card it was saved as, as a
// program that opened it holds it.
enum class Route { kAccount, kPassword, kWrongPassword, kHeld };
enum class Outcome { kOpens, kNotOpened, kDamaged, kNewerVersion, kOpensChanged, kPlain, kKeyChanged };

const char* NameOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::kOpens: return "opens";
        case Outcome::kNotOpened: return "does not open";
        case Outcome::kDamaged: return "damaged";
        case Outcome::kNewerVersion: return "newer version";
        case Outcome::kOpensChanged: return "opens with other values";
        case Outcome::kPlain: return "plain";
        case Outcome::kKeyChanged: return "locked under another key";
    }
    return "?";
}

struct TamperCase {
    const char* name;
    Route route;
    void (*tamper)(std::string& text, const Texts& others);
    Outcome expected;
};

const TamperCase kTamperCases[] = {
    {"RoundTrip", Route::kAccount, [](std::string&, const Texts&) {}, Outcome::kOpens},
    {"RoundTripByPassword", Route::kPassword, [](std::string&, const Texts&) {}, Outcome::kOpens},
    {"RoundTripByTheKeyHeld", Route::kHeld, [](std::string&, const Texts&) {}, Outcome::kOpens},
    {"WrongPassword", Route::kWrongPassword, [](std::string&, const Texts&) {}, Outcome::kNotOpened},
    {"FlippedRow", Route::kAccount, [](std::string& t, const Texts&) { FlipIn(t, "B"); }, Outcome::kDamaged},
    {"FlippedSerialNumber", Route::kAccount, [](std::string& t, const Texts&) { FlipIn(t, "序列号"); },
     Outcome::kDamaged},
    // The account's wrap is bound to the card id, and does not open: the
    // password opens the card key, and the header does not hold.
    {"FlippedCardId", Route::kPassword, [](std::string& t, const Texts&) { FlipIn(t, "CardId"); },
     Outcome::kDamaged},
    {"FlippedHeaderTag", Route::kAccount, [](std::string& t, const Texts&) { FlipIn(t, "HeaderTag"); },
     Outcome::kDamaged},
    // The account opens the card, and finds the password wrap changed.
    {"FlippedPasswordKey", Route::kAccount, [](std::string& t, const Texts&) { FlipIn(t, "PasswordKey"); },
     Outcome::kDamaged},
    // The password cannot tell it from a wrong password.
    {"FlippedPasswordKeyByPassword", Route::kPassword,
     [](std::string& t, const Texts&) { FlipIn(t, "PasswordKey"); }, Outcome::kNotOpened},
    // wine opens a DPAPI blob with many of its header bytes flipped, but
    // not one cut short.
    {"CutAccountKey", Route::kAccount,
     [](std::string& t, const Texts&) {
         const std::string value = ValueIn(t, "AccountKey");
         SetValueIn(t, "AccountKey", value.substr(0, value.size() - 8));
     },
     Outcome::kNotOpened},
    {"FewerRowsSaid", Route::kAccount, [](std::string& t, const Texts&) { SetValueIn(t, "Rows", "2"); },
     Outcome::kDamaged},
    {"SwappedRows", Route::kAccount,
     [](std::string& t, const Texts&) {
         const std::string a = ValueIn(t, "A");
         SetValueIn(t, "A", ValueIn(t, "B"));
         SetValueIn(t, "B", a);
     },
     Outcome::kDamaged},
    {"RemovedRow", Route::kAccount, [](std::string& t, const Texts&) { RemoveFrom(t, "C"); }, Outcome::kDamaged},
    {"AddedRow", Route::kAccount, [](std::string& t, const Texts&) { SetValueIn(t, "D", ValueIn(t, "C")); },
     Outcome::kDamaged},
    {"RowOfAnotherCard", Route::kAccount,
     [](std::string& t, const Texts& o) { SetValueIn(t, "B", ValueIn(o.other_card, "B")); }, Outcome::kDamaged},
    // The header tag, fresh at each save, is bound into every value.
    {"RowOfAnEarlierSave", Route::kHeld,
     [](std::string& t, const Texts& o) { SetValueIn(t, "B", ValueIn(o.earlier_save, "B")); }, Outcome::kDamaged},
    {"AWholeEarlierSave", Route::kHeld, [](std::string& t, const Texts& o) { t = o.earlier_save; },
     Outcome::kOpens},
    {"PlainRow", Route::kAccount, [](std::string& t, const Texts&) { SetValueIn(t, "B", "b1,b2"); },
     Outcome::kDamaged},
    {"NewerVersion", Route::kAccount, [](std::string& t, const Texts&) { SetValueIn(t, "Lock", "2"); },
     Outcome::kNewerVersion},
    {"TooFewIterations", Route::kAccount,
     [](std::string& t, const Texts&) { SetValueIn(t, "Iterations", "599999"); }, Outcome::kDamaged},
    {"TooManyIterations", Route::kAccount,
     [](std::string& t, const Texts&) { SetValueIn(t, "Iterations", "20000001"); }, Outcome::kDamaged},
    // A locked card never turns plain by losing lines.
    {"LockLineRemoved", Route::kAccount, [](std::string& t, const Texts&) { RemoveFrom(t, "Lock"); },
     Outcome::kDamaged},
    {"HeaderRemoved", Route::kAccount,
     [](std::string& t, const Texts&) {
         for (const std::string& key : kHeaderKeys) RemoveFrom(t, key);
     },
     Outcome::kDamaged},
    // A save of the order before Lock came first, cut after its first value.
    {"OldLineOrderCutShort", Route::kAccount,
     [](std::string& t, const Texts&) { t = "[Info]\r\n序列号=" + ValueIn(t, "序列号") + "\r\n"; },
     Outcome::kDamaged},
    {"PlainCardInItsPlace", Route::kAccount,
     [](std::string& t, const Texts&) { t = "[Info]\r\n序列号=SN-9\r\n[Card]\r\nA=a1,a2\r\n"; }, Outcome::kPlain},
    {"PlainCardReadWithTheKeyHeld", Route::kHeld,
     [](std::string& t, const Texts&) { t = "[Info]\r\n序列号=SN-9\r\n[Card]\r\nA=a1,a2\r\n"; },
     Outcome::kDamaged},
    {"AnotherCardReadWithTheKeyHeld", Route::kHeld, [](std::string& t, const Texts& o) { t = o.other_card; },
     Outcome::kDamaged},
};

std::vector<Profile::Key> CardKeys() {
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<Profile::Key> keys{{kInfoSection, kSerialNumberKey}};
    for (std::size_t row = 0; row < letters.size(); ++row) keys.push_back({kCardSection, std::string_view(letters).substr(row, 1)});
    return keys;
}

class CardLockTest : public ::testing::TestWithParam<CipherUnderTest> {
protected:
    void SetUp() override { ASSERT_TRUE(SetCardPassword(Cipher(), lock_, Password(), true)); }

    CardCipher& Cipher() const { return GetParam().cipher(); }
    PasswordKey Password() const { return GetParam().known_password_key(); }

    // A card of three rows locked under `lock`, as a file's text.
    static std::string Saved(const CardLock& lock) { return SealedCardText(lock, kSerial, kRows).value_or(""); }

    Outcome Open(const std::string& text, Route route) {
        EXPECT_TRUE(files::WriteAll(file_, text));
        std::optional<CardLock> opened;
        if (route != Route::kHeld) {
            const CardValues header = ReadLockHeader(file_);
            if (header.state == CardState::kNewerVersion) return Outcome::kNewerVersion;
            if (header.state == CardState::kPlain) return Outcome::kPlain;
            if (header.state != CardState::kLocked) return Outcome::kDamaged;
            PasswordKey password = Password();
            if (route == Route::kWrongPassword) password.key.Data()[0] ^= 1;
            const Unlocking unlocking = route == Route::kAccount
                                            ? OpenWithAccount(Cipher(), header.header, opened)
                                            : OpenWithPasswordKey(Cipher(), header.header, password.key, opened);
            if (unlocking == Unlocking::kNotOpened) return Outcome::kNotOpened;
            if (unlocking == Unlocking::kDamaged) return Outcome::kDamaged;
        }
        const CardText card = ReadCard(file_, route == Route::kHeld ? &*lock_ : &*opened);
        if (card.state == CardState::kDamaged) return Outcome::kDamaged;
        if (card.state == CardState::kKeyChanged) return Outcome::kKeyChanged;
        return card.state == CardState::kLocked && card.serial_number == kSerial && card.content == kContentAsRead
                   ? Outcome::kOpens
                   : Outcome::kOpensChanged;
    }

    std::optional<CardLock> lock_;
    ScratchStore store_;
    const FilePath file_ = store_.Card("locked");
};

TEST_P(CardLockTest, TamperingIsFoundOut) {
    const std::string locked = Saved(*lock_);
    std::optional<CardLock> other_lock;
    ASSERT_TRUE(SetCardPassword(Cipher(), other_lock, Password(), true));
    const Texts others{Saved(*other_lock), Saved(*lock_)};
    ASSERT_NE(locked, "");
    for (const TamperCase& c : kTamperCases) {
        std::string text = locked;
        c.tamper(text, others);
        EXPECT_STREQ(NameOf(Open(text, c.route)), NameOf(c.expected)) << c.name;
    }
}

// A new password makes a new card key under the same card id: a copy saved
// before opens with the old password to its own content only, and the key
// it gives does not open a later save, which a program holding it must open
// anew.
TEST_P(CardLockTest, ANewPasswordMakesANewCardKey) {
    const std::string before = Saved(*lock_);
    PasswordKey new_password = Password();
    new_password.key.Data()[0] ^= 1;
    ASSERT_TRUE(SetCardPassword(Cipher(), lock_, new_password, false));
    const std::string after = Saved(*lock_);
    EXPECT_EQ(ValueIn(after, "CardId"), ValueIn(before, "CardId"));
    EXPECT_EQ(ValueIn(after, "AccountKey"), "");

    WriteBytes(file_, before);
    std::optional<CardLock> old_lock;
    ASSERT_EQ(OpenWithPasswordKey(Cipher(), ReadLockHeader(file_).header, Password().key, old_lock), Unlocking::kOpened);
    EXPECT_EQ(ReadCard(file_, &*old_lock).content, kContentAsRead);
    WriteBytes(file_, after);
    EXPECT_EQ(ReadCard(file_, &*old_lock).state, CardState::kKeyChanged);
    std::optional<CardLock> by_old_password;
    EXPECT_EQ(OpenWithPasswordKey(Cipher(), ReadLockHeader(file_).header, Password().key, by_old_password),
              Unlocking::kNotOpened);
}

// Nothing of the card stands in its file as plain text; a reader that knows
// nothing of locking finds no code in cells 1 to 9, and the save leaves
// one card file. Lock is the first line of [Info].
TEST_P(CardLockTest, TheFileHoldsNoCodeAndKeepsTheCardShape) {
    std::optional<CardLock> lock;
    ASSERT_TRUE(SetCardPassword(Cipher(), lock, Password(), false));
    ASSERT_TRUE(SaveLockedCard(*lock, file_, kSerial, "a1,a2\r\n  b1,b2  \r\n\"c1,c2\""));
    const std::string text = ReadBytes(file_);
    // Base64 holds neither "-" nor ",".
    for (const char* code : {"SN-9", "a1,a2", "b1,b2", "c1,c2"}) EXPECT_EQ(text.find(code), std::string::npos) << code;
    EXPECT_TRUE(text.starts_with("[Info]\r\nLock=1\r\n")) << text;
    EXPECT_TRUE(ValueIn(text, "序列号").starts_with(",,,,,,,,,"));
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
    const std::string longest(kMaxSealedValueBytes, '7');
    const std::string too_long = longest + "7";
    const std::optional<std::string> text = SealedCardText(*lock_, kSerial, std::vector<std::string_view>{longest});
    ASSERT_TRUE(text);
    EXPECT_LE(ValueIn(*text, "A").size(), kMaxProfileValueBytes);
    EXPECT_FALSE(SealedCardText(*lock_, kSerial, std::vector<std::string_view>{too_long}));
    EXPECT_FALSE(SaveLockedCard(*lock_, file_, kSerial, too_long));
    EXPECT_FALSE(files::IsRegularFile(file_));
}

INSTANTIATE_TEST_SUITE_P(Ciphers, CardLockTest, ::testing::ValuesIn(CiphersUnderTest()),
                         [](const auto& info) { return std::string(info.param.name); });

// The system's cryptography failing is said as such, never as a damaged
// card or a wrong password.
TEST(CardLock, ACipherThatFailsIsNotDamage) {
    FakeCipher cipher;
    PasswordKey password;
    ASSERT_TRUE(DerivePasswordKey(cipher, "password", kMinIterations, password));
    std::optional<CardLock> lock;
    ASSERT_TRUE(SetCardPassword(cipher, lock, password, true));
    ScratchStore store;
    const FilePath file = store.Card("locked");
    ASSERT_TRUE(SaveLockedCard(*lock, file, kSerial, "a1,a2"));
    cipher.fails = true;
    EXPECT_EQ(ReadCardValues(file, CardKeys(), &*lock).state, CardState::kCipherFailed);
    std::optional<CardLock> opened;
    EXPECT_EQ(OpenWithPasswordKey(cipher, ReadLockHeader(file).header, password.key, opened), Unlocking::kCipherFailed);
    EXPECT_EQ(OpenWithAccount(cipher, ReadLockHeader(file).header, opened), Unlocking::kCipherFailed);
}

}  // namespace
}  // namespace morvane::testing
