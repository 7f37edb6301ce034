#include "open_input.hpp"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform.hpp"

namespace tempiro::cli {
namespace {

std::string reason(int error) { return std::generic_category().message(error); }

}  // namespace

OpenInput::~OpenInput() { close(); }

void OpenInput::open(const Input& input) {
    std::call_once(once_, [&] {
        if (!input.error.empty()) {
            error_ = input.error;
            return;
        }
        if (input.stream && input.path == "-") {
            descriptor_ = 0;
            return;
        }
        descriptor_ = platform::open_for_reading(input.path);
        if (descriptor_ < 0) {
            error_ = input.path + ": " + reason(errno);
            return;
        }
        owned_ = true;
        if (input.stream) return;
#ifdef _WIN32
        struct _stat64 status;
        const bool known = _fstat64(descriptor_, &status) == 0;
#else
        struct stat status;
        const bool known = ::fstat(descriptor_, &status) == 0;
#endif
        if (!known) {
            error_ = input.path + ": " + reason(errno);
            return;
        }
        size_ = static_cast<std::uint64_t>(status.st_size);
        if (size_ < input.size) {
            error_ = input.path + ": the file shrank while it was read";
            return;
        }
        char start[2];
#ifdef _WIN32
        const int got = _read(descriptor_, start, 2);
        _lseeki64(descriptor_, 0, SEEK_SET);
#else
        const ssize_t got = ::pread(descriptor_, start, 2, 0);
#endif
        utf16_ = got == 2 && starts_utf16(start, 2);
    });
}

void OpenInput::release() {
    if (pieces_left_.fetch_sub(1) == 1) close();
}

void OpenInput::close() noexcept {
    if (!owned_ || descriptor_ < 0) return;
#ifdef _WIN32
    _close(descriptor_);
#else
    ::close(descriptor_);
#endif
    descriptor_ = -1;
}

}  // namespace tempiro::cli
