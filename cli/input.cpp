#include "input.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <system_error>

#include "platform.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace tempiro::cli {
namespace fs = std::filesystem;
namespace {

std::string reason(int error) { return std::generic_category().message(error); }

struct File {
    std::FILE* handle = nullptr;
    explicit File(const std::string& path) : handle(platform::open_file(path)) {}
    ~File() {
        if (handle) std::fclose(handle);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
};

bool seek(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace

std::vector<Piece> cut_into_pieces(const std::vector<Input>& inputs, std::uint64_t block_size) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Input& input = inputs[i];
        const std::uint64_t size = input.size;
        if (!input.error.empty() || input.stream || size <= block_size) {
            // The whole input; a file that grew since it was listed is read to its end.
            pieces.push_back({i, 0, UINT64_MAX});
            continue;
        }
        for (std::uint64_t begin = 0; begin < size; begin += block_size)
            pieces.push_back({i, begin, size - begin <= block_size ? UINT64_MAX : begin + block_size});
    }
    return pieces;
}

std::pair<std::size_t, std::size_t> own_lines(std::string_view data, std::uint64_t from,
                                              std::uint64_t begin, std::uint64_t end) {
    // A line begins at b when b is 0 or data[b - 1] is a line feed; the
    // piece starts after the first feed at or after begin - 1.
    std::size_t first = 0;
    if (begin > 0) {
        const std::size_t look = static_cast<std::size_t>(begin - 1 - from);
        const std::size_t feed = data.find('\n', look);
        if (feed == std::string_view::npos) return {data.size(), data.size()};
        first = feed + 1;
    }
    if (end == UINT64_MAX || end - from >= data.size()) return {first, data.size()};
    const std::size_t feed = data.find('\n', static_cast<std::size_t>(end - 1 - from));
    const std::size_t last = feed == std::string_view::npos ? data.size() : feed + 1;
    return {std::min(first, last), last};
}

PieceText read_piece(const Input& input, const Piece& piece, std::unique_ptr<char[]>& buffer,
                     std::size_t& capacity) {
    PieceText result;
    if (!input.error.empty()) {
        result.error = input.error;
        return result;
    }
    File file(input.path);
    if (!file.handle) {
        result.error = input.path + ": " + reason(errno);
        return result;
    }
    // From one byte before the piece, to see whether a line begins at its
    // start, up to the line feed that ends its last line.
    const std::uint64_t from = piece.begin == 0 ? 0 : piece.begin - 1;
    if (from != 0 && !seek(file.handle, from)) {
        result.error = input.path + ": " + reason(errno);
        return result;
    }
    std::size_t size = 0;
    std::size_t want = piece.end == UINT64_MAX ? static_cast<std::size_t>(input.size - from) + 1
                                               : static_cast<std::size_t>(piece.end - from);
    std::size_t scanned = 0;
    for (;;) {
        if (size + want > capacity) {
            const std::size_t grown = std::max(size + want, capacity + capacity / 2);
            std::unique_ptr<char[]> bigger(new char[grown]);  // left uninitialised: it is read into
            if (size) std::memcpy(bigger.get(), buffer.get(), size);
            buffer = std::move(bigger);
            capacity = grown;
        }
        const std::size_t got = std::fread(buffer.get() + size, 1, want, file.handle);
        size += got;
        if (got < want) {
            if (std::ferror(file.handle)) {
                result.error = input.path + ": " + reason(errno);
                return result;
            }
            break;  // the end of the file
        }
        // Past the nominal end, stop at the first line feed.
        const std::uint64_t end_in_data = piece.end == UINT64_MAX ? UINT64_MAX : piece.end - from;
        if (end_in_data <= size) {
            const std::size_t look = std::max<std::size_t>(scanned, static_cast<std::size_t>(end_in_data - 1));
            if (std::memchr(buffer.get() + look, '\n', size - look)) break;
            scanned = size;
        }
        want = 1 << 16;
    }
    const std::string_view data(buffer.get(), size);
    const auto [first, last] = own_lines(data, from, piece.begin, piece.end);
    result.text = data.substr(first, last - first);
    result.offset = from + first;
    return result;
}

Stream::Stream(const Input& input)
    : file_(input.path == "-" ? stdin : platform::open_file(input.path)), owned_(input.path != "-") {
    if (!file_) error_ = input.path + ": " + reason(errno);
#ifdef _WIN32
    if (!owned_) _setmode(_fileno(stdin), _O_BINARY);
#endif
    path_ = input.path;
}

Stream::Stream(const Input& input, const Piece& piece) : Stream(input) {
    limit_ = piece.end;
    if (!file_ || piece.begin == 0) return;
    // From one byte before the piece, to see whether a line begins at its start.
    start_ = piece.begin - 1;
    skip_ = true;
    if (!seek(file_, start_)) {
        error_ = path_ + ": " + reason(errno);
        std::fclose(file_);
        file_ = nullptr;
    }
}

Stream::~Stream() {
    if (owned_ && file_) std::fclose(file_);
}

bool Stream::next(std::size_t size, std::string_view& text) {
    // buffer_ only grows: its first filled_ bytes hold the input from start_.
    std::memmove(buffer_.data(), buffer_.data() + handed_, filled_ - handed_);
    filled_ -= handed_;
    start_ += handed_;
    handed_ = 0;
    if (!file_ || (ended_ && filled_ == 0)) return false;
    const auto data = [this] { return std::string_view(buffer_.data(), filled_); };
    std::size_t searched = 0;
    while (!ended_) {
        // However large the pieces asked for, a read is at most 16 MiB: the
        // buffer is made for it before anything is known of the input.
        const std::size_t want =
            std::clamp<std::size_t>(size, std::size_t{1} << 16, std::size_t{16} << 20);
        if (buffer_.size() - filled_ < want) buffer_.resize(filled_ + want);
        const std::size_t got = std::fread(buffer_.data() + filled_, 1, want, file_);
        filled_ += got;
        if (got < want) {
            if (std::ferror(file_)) {
                error_ = path_ + ": " + reason(errno);
                return false;
            }
            ended_ = true;
        }
        if (skip_) {
            const std::size_t feed = data().find('\n');
            const std::size_t drop = feed == std::string_view::npos ? filled_ : feed + 1;
            std::memmove(buffer_.data(), buffer_.data() + drop, filled_ - drop);
            filled_ -= drop;
            start_ += drop;
            skip_ = feed == std::string_view::npos;
            if (skip_) continue;
        }
        // The last line is the one that holds the byte before the limit; none
        // when the line that the piece began inside goes past it.
        if (limit_ != UINT64_MAX && start_ + filled_ >= limit_) {
            const std::size_t feed =
                start_ < limit_ ? data().find('\n', static_cast<std::size_t>(limit_ - 1 - start_)) : 0;
            if (feed != std::string_view::npos) {
                filled_ = start_ < limit_ ? feed + 1 : 0;
                ended_ = true;
                break;
            }
        }
        if (filled_ >= size) {
            if (data().find('\n', searched) != std::string_view::npos) {
                handed_ = data().rfind('\n') + 1;
                break;
            }
            searched = filled_;
        }
    }
    if (skip_) return false;  // no line begins in the piece
    if (ended_ && handed_ == 0) handed_ = filled_;
    text = data().substr(0, handed_);
    return handed_ > 0;
}

}  // namespace tempiro::cli
