#include "input.hpp"

namespace tempiro::cli {

std::vector<Piece> cut_into_pieces(const std::vector<Input>& inputs, std::uint64_t piece_size) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Input& input = inputs[i];
        const std::uint64_t size = input.size;
        if (!input.error.empty() || input.stream || size <= piece_size) {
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
