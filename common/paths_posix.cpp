// The program directory natively, where the tests run.
#include <unistd.h>

#include "paths.h"

namespace morvane {

FilePath ProgramDirectory() {
    FilePath buffer(260, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return DirectoryOfProgramFile(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace morvane
