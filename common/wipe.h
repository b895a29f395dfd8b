#pragma once
// Secrets wiped from memory once used: a password, a key derived from it,
// a card key, a typed answer. A plain memset before a buffer goes may be
// dropped by the optimizer; writes through a volatile pointer are not, as
// Windows' SecureZeroMemory does them.
#include <cstddef>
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
