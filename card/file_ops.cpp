#include "file_ops.h"

#include <atomic>

#include "file_ops_platform.h"

namespace morvane::files {

namespace {

std::atomic<std::uint32_t> save_counter{0};

}  // namespace

// Three numbers as fixed-width hexadecimal, dash-separated: the process, a
// clock, and the count of this process's saves.
std::string UniqueSuffix() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string suffix;
    suffix.reserve(kUniqueSuffixBytes);
    for (std::uint32_t number : {platform::ProcessNumber(), platform::ClockNumber(), ++save_counter}) {
        if (!suffix.empty()) suffix += '-';
        for (int shift = 28; shift >= 0; shift -= 4) suffix += kDigits[(number >> shift) & 0xF];
    }
    return suffix;
}

}  // namespace morvane::files
