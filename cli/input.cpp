#include "input.hpp"

#include "platform.hpp"

namespace tempiro::cli {

Folder::~Folder() { platform::close_folder(descriptor_); }

int Folder::open(const std::string& name, const std::string& path) {
    // Opened once, by the first of its files; the others, often read at
    // the same time by other threads, take no lock.
    if (!opened_.load(std::memory_order_acquire)) {
        std::lock_guard lock(mutex_);
        if (!opened_.load(std::memory_order_relaxed)) {
            descriptor_ = platform::open_folder(path_);
            short_reads_end_ = platform::short_reads_end(descriptor_);
            opened_.store(true, std::memory_order_release);
        }
    }
    return platform::open_in_folder(descriptor_, name, path);
}

void Folder::release() {
    if (files_left_.fetch_sub(1) != 1) return;
    std::lock_guard lock(mutex_);
    platform::close_folder(descriptor_);
    descriptor_ = -1;
}

std::vector<Piece> cut_into_pieces(const std::vector<Input>& inputs, std::uint64_t piece_size) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Input& input = inputs[i];
        const std::uint64_t size = input.size;
        if (!input.error.empty() || input.stream || !input.sized || size <= piece_size) {
            // The whole input; a file that grew since it was listed is read to its end.
            pieces.push_back({i, 0, UINT64_MAX});
            continue;
        }
        for (std::uint64_t begin = 0; begin < size; begin += piece_size)
            pieces.push_back({i, begin, size - begin <= piece_size ? UINT64_MAX : begin + piece_size});
    }
    return pieces;
}

}  // namespace tempiro::cli
