// UTF-8 text that one call owns: a single allocation, released with the call.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace tempiro::python {

class Utf8Text {
public:
    // Room for `capacity` bytes, or nothing when it cannot be had.
    static std::optional<Utf8Text> allocate(std::size_t capacity) noexcept {
        char* data = static_cast<char*>(std::malloc(capacity == 0 ? 1 : capacity));
        if (data == nullptr) return std::nullopt;
        return Utf8Text(data, capacity);
    }

    char* data() noexcept { return data_.get(); }
    std::size_t capacity() const noexcept { return size_; }

    // Room for `capacity` bytes in all, the bytes so far kept; false, with
    // nothing changed, when it cannot be had.
    bool grow_to(std::size_t capacity) noexcept {
        void* larger = std::realloc(data_.get(), capacity);
        if (larger == nullptr) return false;
        data_.release();
        data_.reset(static_cast<char*>(larger));
        size_ = capacity;
        return true;
    }
    std::string_view view() const noexcept { return {data_.get(), size_}; }

    // Keeps the first `size` bytes (at most the capacity) and gives back the
    // rest. Room is reserved beyond the encoding and trimmed afterwards:
    // malloc rather than new, because realloc can shrink in place, where a
    // fresh allocation would hold both sizes for a moment.
    void shrink_to(std::size_t size) noexcept {
        if (size < size_ && size > 0) {
            if (void* smaller = std::realloc(data_.get(), size)) {
                data_.release();
                data_.reset(static_cast<char*>(smaller));
            }
        }
        size_ = size;
    }

private:
    struct Free {
        void operator()(char* data) const noexcept { std::free(data); }
    };

    Utf8Text(char* data, std::size_t size) noexcept : data_(data), size_(size) {}

    std::unique_ptr<char, Free> data_;
    std::size_t size_;
};

}  // namespace tempiro::python
