#include "platform.hpp"

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <cstdio>
#else
#include <unistd.h>
#endif

namespace tempiro::cli::platform {

void prepare_standard_streams() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

std::vector<std::string> arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

int open_for_reading(const std::string& path) {
#ifdef _WIN32
    return _open(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}

std::filesystem::path native_path(const std::string& utf8) {
    return std::filesystem::path(utf8);
}

std::string utf8_name(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace tempiro::cli::platform
