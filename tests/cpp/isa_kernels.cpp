// The ISA layer's small kernels, every version this processor runs against a
// plain loop, at every alignment of start and end around the vector widths.
// count_byte on texts dense with the byte sought (so that per-lane counts
// would wrap if they were summed too late), and for the byte values whose
// sign or top bit a vector compare could get wrong; count_chars on texts of
// whole one- and two-byte characters, where the blocks count, mixed with
// what must send a block to the character-by-character count: longer
// sequences, the overlong leads C0 and C1, and sequences cut short or cut
// by the window's edges. find_cut with the cut byte at each place of a
// window, every byte value in turn.
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "tempiro/detail/count_byte.hpp"
#include "tempiro/detail/count_chars.hpp"
#include "tempiro/detail/find_cut.hpp"
#include "tempiro/detail/isa.hpp"
#include "tempiro/phrase_bytes.hpp"
#include "tempiro/utf8.hpp"

namespace {

using tempiro::detail::Isa;

int failures = 0;

void expect(bool ok, const char* what, Isa isa, std::size_t at, std::size_t length, int value) {
    if (ok) return;
    if (++failures <= 10) {
        std::printf("%s (%.*s): offset %zu, length %zu, byte 0x%02X\n", what,
                    static_cast<int>(tempiro::detail::isa_name(isa).size()),
                    tempiro::detail::isa_name(isa).data(), at, length, value);
    }
}

std::size_t plain_count(std::string_view text, char byte) {
    std::size_t n = 0;
    for (const char c : text) n += c == byte;
    return n;
}

void check_count_byte() {
    std::mt19937 random(22);
    // Every window of a random text, each byte one of four values, one of
    // them the byte sought; the byte values tried: 0, ASCII, top bit set.
    for (const int value : {0x0A, 0x00, 0x7F, 0x80, 0xC3, 0xFF}) {
        const char byte = static_cast<char>(value);
        const char others[] = {byte, static_cast<char>(value ^ 0x01), static_cast<char>(value ^ 0x80),
                               'a'};
        std::string text(600, ' ');
        std::uniform_int_distribution<int> pick(0, 3);
        for (char& c : text) c = others[pick(random)];
        for (const Isa isa : tempiro::detail::isas) {
            const auto count = tempiro::detail::count_byte_versions()[isa];
            if (count == nullptr) continue;
            for (std::size_t at = 0; at < 70; ++at) {
                for (std::size_t length = 0; at + length <= text.size(); length += length < 300 ? 1 : 37) {
                    const std::string_view window(text.data() + at, length);
                    expect(count(window, byte) == plain_count(window, byte), "count_byte", isa, at,
                           length, value);
                }
            }
        }
    }
    // Nothing but the byte sought, longer than 255 steps of any version.
    const std::string same(255 * 256 + 77, '\n');
    for (const Isa isa : tempiro::detail::isas) {
        const auto count = tempiro::detail::count_byte_versions()[isa];
        if (count == nullptr) continue;
        for (std::size_t at = 0; at < 3; ++at) {
            const std::string_view window(same.data() + at, same.size() - at);
            expect(count(window, '\n') == window.size(), "count_byte on one value", isa, at,
                   window.size(), '\n');
            expect(count(window, 'x') == 0, "count_byte of an absent value", isa, at,
                   window.size(), 'x');
        }
    }
    expect(tempiro::detail::count_byte("a\nb\n\n", '\n') == 3, "count_byte", Isa::portable, 0, 5, '\n');
}

std::uint64_t plain_chars(std::string_view text) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += tempiro::utf8_sequence(text, i).length) ++n;
    return n;
}

void check_count_chars() {
    std::mt19937 random(23);
    // Pieces drawn mostly from the common ones, so that whole blocks of
    // them occur, and now and then from the others.
    const std::string_view common[] = {"a", " ", "\xC3\xA7", "\xC3\xA3", "\xC2\xBA", "\xDF\xBF", "Z"};
    const std::string_view rare[] = {"\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC0\xAF", "\xC1\x81", "\xC3",
                                     "\xA7", "\xE2\x82", "\xFF", "\x80\x80"};
    std::uniform_int_distribution<std::size_t> pick_common(0, std::size(common) - 1);
    std::uniform_int_distribution<std::size_t> pick_rare(0, std::size(rare) - 1);
    for (const int rare_in : {0, 200, 40, 6}) {
        std::string text;
        std::uniform_int_distribution<int> chance(0, rare_in);
        while (text.size() < 400) {
            text += rare_in != 0 && chance(random) == 0 ? rare[pick_rare(random)] : common[pick_common(random)];
        }
        for (const Isa isa : tempiro::detail::isas) {
            const auto count = tempiro::detail::count_chars_versions()[isa];
            if (count == nullptr) continue;
            for (std::size_t at = 0; at < 40; ++at) {
                for (std::size_t length = 0; at + length <= text.size(); length += length < 100 ? 1 : 13) {
                    const std::string_view window(text.data() + at, length);
                    expect(count(window) == plain_chars(window), "count_chars", isa, at, length, rare_in);
                }
            }
        }
    }
}

void check_find_cut() {
    std::string text(80, 'a');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = "a9 .-\t\xC3\xA7Z"[i % 9];
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        for (const std::size_t place : {0, 1, 15, 16, 17, 31, 33, 47, 63, 79}) {
            std::string cut = text;
            cut[place] = byte;
            const std::size_t expected = tempiro::in_phrase(byte) ? cut.size() : place;
            for (const Isa isa : tempiro::detail::isas) {
                const auto find = tempiro::detail::find_cut_versions()[isa];
                if (find == nullptr) continue;
                for (const std::size_t at : {0, 1, 7}) {
                    if (at > place) continue;
                    const std::string_view window(cut.data() + at, cut.size() - at);
                    expect(find(window) == expected - at, "find_cut", isa, at, window.size(), value);
                }
            }
        }
    }
}

}  // namespace

int main() {
    check_count_byte();
    check_count_chars();
    check_find_cut();
    if (failures != 0) {
        std::printf("isa_kernels: %d failures\n", failures);
        return 1;
    }
    std::printf("isa_kernels: every version agrees\n");
    return 0;
}
