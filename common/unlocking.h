#pragma once
// What came of opening a locked card with a key: by the Windows account's
// wrap, by a password, or by the user at the prompt.
namespace morvane {

enum class Unlocking {
    kOpened,
    kNotOpened,  // a wrong password; a wrap of another account, PC or Windows, or none; the prompt cancelled
    kDamaged,    // a key opened, but the card's header does not hold under it
};

}  // namespace morvane
