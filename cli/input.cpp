#include "input.hpp"

#include <algorithm>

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

std::vector<Piece> cut_into_pieces(const std::vector<Input>& inputs, std::uint64_t piece_size,
                                   unsigned threads) {
    const auto cut = [&](const Input& input) {
        return input.error.empty() && !input.stream && input.sized && input.size > piece_size;
    };
    // The bytes of the sized inputs from each one on, for the pieces' size near the end.
    std::vector<std::uint64_t> after(inputs.size() + 1, 0);
    for (std::size_t i = inputs.size(); i-- > 0;)
        after[i] = after[i + 1] + (inputs[i].error.empty() && inputs[i].sized ? inputs[i].size : 0);
    // With several threads the pieces of the inputs' last bytes are
    // smaller, the bytes left over twice the threads, down to 1 MiB: the
    // threads then end about together, rather than one scanning a whole
    // piece alone.
    const std::uint64_t least = std::min<std::uint64_t>(piece_size, std::uint64_t{1} << 20);
    const auto next_size = [&](std::uint64_t left) {
        if (threads <= 1) return piece_size;
        return std::clamp<std::uint64_t>(left / (2 * std::uint64_t{threads}), least, piece_size);
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::uint64_t size = inputs[i].size;
        if (!cut(inputs[i])) {
            // The whole input; a file that grew since it was listed is read to its end.
            pieces.push_back({i, 0, UINT64_MAX});
            continue;
        }
        for (std::uint64_t begin = 0; begin < size;) {
            const std::uint64_t piece = next_size(size - begin + after[i + 1]);
            pieces.push_back({i, begin, size - begin <= piece ? UINT64_MAX : begin + piece});
            begin += piece;
        }
    }
    return pieces;
}

}  // namespace tempiro::cli
