// The ISA layer's small kernels, every version this processor runs against a
// plain loop: at every alignment of start and end around the vector widths,
// on texts dense with the byte sought (so that per-lane counts would wrap
// if they were summed too late), and for the byte values whose sign or top
// bit a vector compare could get wrong.
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "tempiro/detail/count_byte.hpp"
#include "tempiro/detail/isa.hpp"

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

}  // namespace

int main() {
    check_count_byte();
    if (failures != 0) {
        std::printf("isa_kernels: %d failures\n", failures);
        return 1;
    }
    std::printf("isa_kernels: every version agrees\n");
    return 0;
}
