#pragma once
// Secrets wiped from memory once used: a password, a key derived from it,
// a card key, a locked card's codes, a typed answer. A plain memset before a
// buffer goes may be dropped by the optimizer; writes through a volatile
// pointer are not, as Windows' SecureZeroMemory does them.
#include <cstddef>
#include <string>
#include <utility>

namespace morvane {

inline void WipeBytes(void* data, std::size_t size) {
    volatile unsigned char* byte = static_cast<volatile unsigned char*>(data);
    while (size--) *byte++ = 0;
}

// The whole buffer of a std::string or std::wstring, also what a shorter
// text left in it.
template <typename Text>
void Wipe(Text& text) {
    WipeBytes(text.data(), (text.capacity() + 1) * sizeof(text[0]));
}

// A std::string that holds a secret: a locked card's codes once opened, a
// password's bytes. Its buffer is wiped when it goes and when it is moved
// from, so that neither the heap nor the short-string buffer inside the
// object (texts of up to 15 bytes, most codes) keeps a copy. A std::string
// that grows frees its shorter buffer unwiped: reserve what it will hold
// before appending.
class SecretString : public std::string {
public:
    SecretString() = default;
    // Takes over `text`, wiping what the move leaves in it.
    explicit SecretString(std::string&& text) noexcept : std::string(std::move(text)) { Wipe(text); }
    SecretString(SecretString&& other) noexcept : std::string(std::move(other)) { Wipe(other); }
    SecretString& operator=(SecretString&& other) noexcept {
        if (this != &other) {
            Wipe(*this);
            std::string::operator=(std::move(other));
            Wipe(other);
        }
        return *this;
    }
    SecretString(const SecretString&) = delete;
    SecretString& operator=(const SecretString&) = delete;
    ~SecretString() { Wipe(*this); }
};

// Runs `action` when the scope ends, however it ends.
template <typename Action>
class AtScopeExit {
public:
    explicit AtScopeExit(Action action) : action_(std::move(action)) {}
    ~AtScopeExit() { action_(); }
    AtScopeExit(const AtScopeExit&) = delete;
    AtScopeExit& operator=(const AtScopeExit&) = delete;

private:
    Action action_;
};

}  // namespace morvane
