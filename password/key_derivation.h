#pragma once
// A password's key derived on a thread of its own, so that the dialog that
// asked for it goes on answering meanwhile: PBKDF2 at a count calibrated to a
// second on a fast PC takes ten times as long on a slow one, or under wine.
//
// The programs are built on the premise that none of them starts a thread:
// no lock guards a static's first use (-fno-threadsafe-statics), and
// winpthreads is not linked. So the thread is the platform's (CreateThread);
// every static it touches, the cipher with its functions and providers, is
// set up by the window's thread before it starts (SystemCipher() makes
// them); and what it works on is its own, on the heap. Nothing waits for
// it: a derivation that is no longer wanted is left to end by itself, and
// its result is wiped then. A program that ends while one still runs ends
// through EndProgram, which calls ExitProcess: the thread is stopped before
// any destructor runs.
#include <windows.h>

#include <cstdint>
#include <string>

#include "card_lock.h"

namespace morvane {

class PendingKey {
public:
    // Starts deriving the key of `password` (its UTF-8) with `salt`, at
    // `iterations`, or at the count calibrated on this machine for 0; the
    // password is wiped once used. `window` gets `message` when it is done.
    // An empty PendingKey where no thread could be started.
    static PendingKey Derive(CardCipher& cipher, SecretString password, std::string salt, std::uint32_t iterations,
                             HWND window, UINT message);

    PendingKey() = default;
    PendingKey(PendingKey&& other) noexcept;
    PendingKey& operator=(PendingKey&& other) noexcept;
    PendingKey(const PendingKey&) = delete;
    PendingKey& operator=(const PendingKey&) = delete;
    // Leaves the derivation, which throws its result away.
    ~PendingKey();

    explicit operator bool() const { return work_ != nullptr; }
    // Whether the derivation is done: the window got the message, or will.
    bool Done() const;
    // Once done: whether the key was derived, and it with its salt and count.
    // The PendingKey is empty afterwards.
    bool Take(PasswordKey& key);

private:
    struct Work;
    explicit PendingKey(Work* work) : work_(work) {}
    Work* work_ = nullptr;
};

// What a program that may have started a derivation returns from wWinMain:
// its exit code, or, while a derivation still runs, it ends here.
int EndProgram(int exit_code);

}  // namespace morvane
