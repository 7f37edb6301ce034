#include "open_input.hpp"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform.hpp"
#include "reader.hpp"

namespace tempiro::cli {
namespace {

// Files from this size on are mapped rather than read: for them the copy
// costs more than setting up the mapping and its page faults.
constexpr std::uint64_t map_least = std::uint64_t{4} << 20;

std::string reason(int error) { return std::generic_category().message(error); }

}  // namespace

OpenInput::~OpenInput() { close(); }

bool OpenInput::open(const Input& input, std::string& buffer) {
    // A lock rather than std::call_once, which wakes waiters through the
    // system on every input even when there are none.
    if (opened_.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(opening_);
    if (opened_.load(std::memory_order_relaxed)) return false;
    open_now(input, buffer);
    opened_.store(true, std::memory_order_release);
    return true;
}

void OpenInput::open_now(const Input& input, std::string& buffer) {
    folder_ = input.folder.get();  // released with the input, whatever comes of it
    if (!input.error.empty()) {
        error_ = input.error;
        return;
    }
    if (input.stream && input.path == "-") {
        descriptor_ = 0;
        return;
    }
    descriptor_ = folder_ ? folder_->open(input.name, input.path) : platform::open_for_reading(input.path);
    if (descriptor_ < 0) {
        error_ = input.path + ": " + reason(errno);
        return;
    }
    owned_ = true;
    if (input.stream) return;
    // One read of a small file's all and a byte, which tells its end
    // (see PieceReader); of a larger one's start, enough to look for a
    // NUL byte. The size is the one listed: a file that shrank since is
    // told by its reads. A file found under -r and not sized yet is read
    // with no call for its size where a short read is its end: one read
    // of a whole read's worth, whose count is then its size unless it
    // fills the read; only then is it sized.
    size_ = input.size;
    std::error_code error;
    const bool unsized = !input.sized && folder_ && folder_->short_reads_end();
    if (!input.sized && !unsized && !platform::regular_size(descriptor_, size_, error)) {
        error_ = input.path + ": " + platform::describe(error);
        return;
    }
    // A file whose size reads as 0 (/proc, /sys) may take only reads of a
    // whole number of its records (/proc/self/pagemap: 8 bytes).
    const std::size_t want = unsized                             ? read_size
                             : size_ > 0 && size_ < read_size ? static_cast<std::size_t>(size_) + 1
                                                              : binary_probe;
    // Room for what this read takes only: a small file's all, a large
    // one's head (one to be mapped needs no more); the reads' room, made
    // and zeroed up front, would be the larger part of opening either, and
    // the piece reader makes it if it reads on.
    if (buffer.size() < want) buffer.resize(want);
    long long got;
    do got = platform::read_some(descriptor_, true, 0, buffer.data(), want);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        // A positioned read refused (a FIFO where the file was listed) is
        // what sizing it would have said: no regular file.
        error_ = input.path + ": " +
                 (unsized && errno == ESPIPE ? platform::describe(std::make_error_code(std::errc::not_supported))
                                             : reason(errno));
        return;
    }
    head_size_ = static_cast<std::size_t>(got);
    if (unsized) {
        if (head_size_ < want) {
            size_ = head_size_;
        } else if (!platform::regular_size(descriptor_, size_, error)) {
            error_ = input.path + ": " + platform::describe(error);
            return;
        }
    }
    // A regular file's short read is its end, before its size when it shrank.
    whole_ = got == 0 || (size_ > 0 && head_size_ < want);
    if (whole_ && head_size_ < size_) {
        error_ = input.path + ": the file shrank while it was read";
        return;
    }
    // A large file is mapped (at its size as listed: the last piece reads on
    // should it have grown), unless it is smaller now.
    if (size_ >= map_least) {
        std::uint64_t now = 0;
        if (platform::size_of(descriptor_, now, error) && now < size_) {
            error_ = input.path + ": the file shrank while it was read";
            return;
        }
        mapped_ = platform::map_file(descriptor_, size_);
        path_ = input.path;
    }
    const std::string_view probe = std::string_view(buffer.data(), head_size_).substr(0, binary_probe);
    binary_ = input.probe_binary && probe.find('\0') != std::string_view::npos;
    utf16_ = starts_utf16(buffer.data(), head_size_);
}

void OpenInput::prepare(PieceReader& reader, std::uint64_t begin, bool head_read) const {
    if (begin == 0 && head_read && descriptor_ >= 0 && !mapped_ && (whole_ || head_size_ > 0))
        reader.start_read(head_size_, whole_);
    if (mapped_) {
        reader.use_mapping(mapped_, size_);
        platform::reading_mapped(&path_);
    }
}

void OpenInput::release() {
    if (pieces_left_.fetch_sub(1) != 1) return;
    close();
    if (folder_) folder_->release();
}

void OpenInput::close() noexcept {
    if (!keep_mapping_) platform::unmap_file(mapped_, size_);
    mapped_ = nullptr;
    if (!owned_ || descriptor_ < 0) return;
    platform::close_file(descriptor_);
    descriptor_ = -1;
}

}  // namespace tempiro::cli
