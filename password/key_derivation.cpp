/*
 * Derives a key on its own thread over a heap Work record shared with the PendingKey: the thread
 * derives, calibrating the count when it is 0, wipes the password, flags done and posts the
 * window's message. The window then checks Done and takes the key. A count of running threads lets
 * EndProgram exit at once while any remain.
 */
#include "key_derivation.h"

#include <utility>

#include "system_cipher.h"

namespace morvane {

namespace {

// The derivations whose threads have not ended yet.
volatile LONG running_derivations = 0;

}  // namespace

// Shared by the thread and the PendingKey; the last of the two to let go of
// it deletes it, which wipes the password and the key.
struct PendingKey::Work {
    CardCipher* cipher;
    SecretString password;
    PasswordKey key;
    HWND window;
    UINT message;
    bool derived = false;
    volatile LONG done = 0;
    // One hold for the thread and one for the PendingKey; each calls Release once, and the second
    // deletes the record.
    volatile LONG holders = 2;

    void Release() {
        if (InterlockedDecrement(&holders) == 0) delete this;
    }

    static DWORD WINAPI Derive(void* parameter) {
        Work* work = static_cast<Work*>(parameter);
        if (work->key.iterations == 0) work->key.iterations = CalibratedIterations(*work->cipher);
        work->derived = work->cipher->DeriveKey(work->password, work->key.salt, work->key.iterations, work->key.key);
        work->password = SecretString();
        // Set before the post, so the window, on the message, finds Done true.
        InterlockedExchange(&work->done, 1);
        PostMessageW(work->window, work->message, 0, 0);
        // After this the record may already be deleted; nothing below touches it.
        work->Release();
        InterlockedDecrement(&running_derivations);
        return 0;
    }
};

PendingKey PendingKey::Derive(CardCipher& cipher, SecretString password, std::string salt, std::uint32_t iterations,
                              HWND window, UINT message) {
    Work* work = new Work{&cipher, std::move(password), PasswordKey{std::move(salt), iterations, {}}, window, message};
    InterlockedIncrement(&running_derivations);
    const HANDLE thread = CreateThread(nullptr, 0, Work::Derive, work, 0, nullptr);
    if (!thread) {
        // No thread will drop its hold, so Release would never reach zero; the record is deleted
        // here directly.
        InterlockedDecrement(&running_derivations);
        delete work;
        return PendingKey();
    }
    CloseHandle(thread);
    return PendingKey(work);
}

PendingKey::PendingKey(PendingKey&& other) noexcept : work_(std::exchange(other.work_, nullptr)) {}

PendingKey& PendingKey::operator=(PendingKey&& other) noexcept {
    if (this != &other) {
        if (work_) work_->Release();
        work_ = std::exchange(other.work_, nullptr);
    }
    return *this;
}

PendingKey::~PendingKey() {
    if (work_) work_->Release();
}

bool PendingKey::Done() const { return work_ && InterlockedCompareExchange(&work_->done, 1, 1) == 1; }

bool PendingKey::Take(PasswordKey& key) {
    if (!Done()) return false;
    const bool derived = work_->derived;
    if (derived) key = std::move(work_->key);
    // Empties this PendingKey and drops its hold; the record goes once the thread has dropped its
    // own too.
    std::exchange(work_, nullptr)->Release();
    return derived;
}

int EndProgram(int exit_code) {
    // ExitProcess stops the thread before static destructors could run under it.
    if (InterlockedCompareExchange(&running_derivations, 0, 0) != 0) ExitProcess(static_cast<UINT>(exit_code));
    return exit_code;
}

}  // namespace morvane
