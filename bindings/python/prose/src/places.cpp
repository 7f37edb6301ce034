/*
 * Keeps a running line and column over text that arrives in pieces. Each piece is first cut after
 * its last line feed, since what stands before that has no part in the column, and the rest is
 * counted by character. A sequence left unfinished waits in the carry and is joined to the next
 * piece, so pieces must come in order and without gaps.
 */
#include "places.hpp"

#include "tempiro/detail/count_byte.hpp"
#include "tempiro/utf8.hpp"

#include <cstring>
#include <string>

namespace tempiro::python::prose {
namespace {

// A stray 0x80 or 0xFF at the end of a stretch cannot begin a character, so it is counted at once
// and not carried.
bool is_lead(unsigned char byte) noexcept { return byte >= 0xC2 && byte <= 0xF4; }

}  // namespace

void Places::add(std::string_view text) noexcept {
    const std::size_t last_line_feed = text.rfind('\n');
    if (last_line_feed != std::string_view::npos) {
        line_ += detail::count_byte(text.substr(0, last_line_feed + 1), '\n');
        chars_ = 0;
        carried_ = 0;  // a cut sequence before the line feed is done with
        text.remove_prefix(last_line_feed + 1);
    }
    count(text);
}

void Places::count(std::string_view text) noexcept {
    if (carried_ > 0) {
        // The cut character with the bytes that follow it, as far as it goes.
        char joined[8];
        // At most 3 carried bytes and 4 new ones, so 7 of the 8 places are used.
        std::memcpy(joined, carry_, carried_);
        const std::size_t more = text.size() < 4 ? text.size() : 4;
        std::memcpy(joined + carried_, text.data(), more);
        const std::string_view both(joined, carried_ + more);
        const Utf8Sequence sequence = utf8_sequence(both, 0);
        if (!sequence.valid && sequence.length == both.size() && sequence.length < 4 &&
            utf8_length(carry_[0]) > sequence.length) {
            // Still cut short: everything here is more of it.
            std::memcpy(carry_, joined, both.size());
            carried_ = both.size();
            return;
        }
        // With E2 82 carried, a following AC completes the character and is dropped from text; a
        // following 'a' stays, as the broken E2 82 is one character by itself and 'a' is counted
        // below.
        ++chars_;
        text.remove_prefix(sequence.length - carried_);
        carried_ = 0;
    }
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        // Eight ASCII bytes at a time.
        if (size - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((word & 0x8080808080808080u) == 0) {
                chars_ += 8;
                i += 8;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++chars_;
            ++i;
            continue;
        }
        const Utf8Sequence sequence = utf8_sequence(text, i);
        if (!sequence.valid && i + sequence.length == size && is_lead(lead)) {
            std::memcpy(carry_, text.data() + i, sequence.length);
            carried_ = sequence.length;
            return;
        }
        ++chars_;
        i += sequence.length;
    }
}

}  // namespace tempiro::python::prose
