// The program's path natively, where the tests run.
#include <unistd.h>

#include "paths_platform.h"

namespace morvane {

std::size_t platform::ProgramFileName(std::span<PathChar> buffer) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    return length < 0 ? 0 : static_cast<std::size_t>(length);
}

}  // namespace morvane
