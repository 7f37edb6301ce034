/*
 * Turns each phrase into output and tells the caller when to stop, either at once or in two steps:
 * hold() formats it with a provisional place and leaves the count alone, then the second take()
 * counts it and writes the final place in.
 */
#include "emit.hpp"

namespace tempiro::cli {

bool Emitter::take(const Found& found, std::string& out, std::vector<std::size_t>& ends) {
    ++count_;
    switch (settings_.mode) {
        case Mode::Lines: append_line(out, path_, found, settings_.today, settings_.style); break;
        case Mode::Json: append_json(out, path_, found, settings_.today, settings_.style); break;
        case Mode::Count: break;
        case Mode::Paths: return false;
    }
    if (settings_.max_count != UINT64_MAX) ends.push_back(out.size());
    // The phrase that reaches the limit is already taken: with max_count 2, the second is written,
    // then false returned.
    return !settings_.quiet && count_ < settings_.max_count;
}

HeldPhrase Emitter::hold(const Found& found) const {
    HeldPhrase held;
    held.line = found.line;
    held.column = found.column;
    if (settings_.mode == Mode::Json) append_json(held.output, path_, found, settings_.today, settings_.style, &held.place);
    else append_line(held.output, path_, found, settings_.today, settings_.style, &held.place);
    // HeldPhrase::bytes() reports capacity, so spare room would count as held.
    held.output.shrink_to_fit();
    return held;
}

bool Emitter::take(const HeldPhrase& held, PiecePlace start, std::string& out, std::vector<std::size_t>& ends) {
    ++count_;
    std::uint64_t line = held.line, column = held.column;
    place_from(start, line, column);
    const std::string_view output = held.output;
    // The final place may differ in length from the held one, so the output is copied around it.
    out += output.substr(0, held.place.begin);
    append_place_span(out, settings_.mode == Mode::Json, line, column, settings_.style);
    out += output.substr(held.place.end);
    if (settings_.max_count != UINT64_MAX) ends.push_back(out.size());
    return !settings_.quiet && count_ < settings_.max_count;
}

}  // namespace tempiro::cli
