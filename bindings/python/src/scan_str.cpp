#include "scan_str.hpp"

#include "convert.hpp"
#include "utf8_choice.hpp"
#include "utf8_text.hpp"

#include "tempiro/scan.hpp"

#include <cstring>
#include <limits>
#include <string_view>

namespace tempiro::python {
namespace {

using Grammar = locales::pt_br::HumanDateParserBrazillianPortugueseParser;

// Code units encoded at a time: the units, their UTF-8 and the scan's reading
// of it fit in the cache together.
constexpr std::size_t piece_units = 16 * 1024;
// Fewer units than this left room for makes the buffer grow instead.
constexpr std::size_t smallest_piece = 4096;
// A str whose encoding fits in this many bytes is encoded on the stack: short
// calls then allocate nothing but their results.
constexpr std::size_t stack_bytes = 4096;

// The encoding is scanned up to just after its last line feed, and the rest is
// carried to the front of the buffer, before the next piece's encoding. That
// finds what the scan of the whole text finds: no literal of the grammar, no
// blank and no digit is a line feed, so no match tried before the cut reads
// past the line feed; it ends before it or fails at it, as in the whole text.
// The whole-text scan steps onto the line feed, fails there, and steps on to
// the cut, where the next scan begins. One rule could tell the two apart: a
// scan gives up when the grammar reads a phrase of no text right where the
// last phrase ended (tempiro/scan.hpp), and after a cut that place is the cut.
// The pt-BR grammar reads no empty phrase; should a piece give up all the
// same, the whole text is scanned at once and its result returned.
std::optional<Phrases> scan_whole(PyObject* str, const Grammar& grammar) {
    const std::optional<Utf8Text> text = utf8_copy(str);
    if (!text) return std::nullopt;
    return extract_from_utf8(text->view(), grammar);
}

template <class Unit>
std::optional<Phrases> scan_units(PyObject* str, const Unit* units, std::size_t count,
                                  const Grammar& grammar) {
    constexpr std::size_t per_unit = utf8::max_bytes<Unit>;
    if (count <= (stack_bytes - utf8::slack) / per_unit) {
        char small[stack_bytes];
        const utf8::Encoded encoded = utf8::encode_fastest(units, count, small);
        if (encoded.surrogate != utf8::no_surrogate) {
            set_encode_error(str);
            return std::nullopt;
        }
        return extract_from_utf8({small, static_cast<std::size_t>(encoded.end - small)}, grammar);
    }
    const std::size_t first = count < piece_units ? count : piece_units;
    std::optional<Utf8Text> buffer = Utf8Text::allocate(first * per_unit + utf8::slack);
    if (!buffer) {
        PyErr_NoMemory();
        return std::nullopt;
    }
    Phrases found;
    const auto keep = [&](const HumanDateExpr& expr, std::size_t, std::size_t) { found.add(expr); };
    std::size_t done = 0;  // units encoded
    std::size_t held = 0;  // bytes at the front of the buffer not scanned yet
    while (done < count) {
        const std::size_t left = count - done;
        const std::size_t room = (buffer->capacity() - held - utf8::slack) / per_unit;
        if (room < left && room < smallest_piece) {
            // A line longer than the buffer: it grows to take the line whole.
            const std::size_t more = left < piece_units ? left : piece_units;
            const std::size_t capacity = buffer->capacity();
            if (capacity > std::numeric_limits<std::size_t>::max() / 4 ||
                !buffer->grow_to(2 * capacity + more * per_unit)) {
                buffer.reset();
                PyErr_NoMemory();
                return std::nullopt;
            }
            continue;
        }
        const std::size_t piece = room < left ? room : left;
        const utf8::Encoded encoded =
            utf8::encode_fastest(units + done, piece, buffer->data() + held);
        if (encoded.surrogate != utf8::no_surrogate) {
            buffer.reset();  // before the codec makes its own copy
            set_encode_error(str);
            return std::nullopt;
        }
        done += piece;
        const std::string_view text(buffer->data(),
                                    static_cast<std::size_t>(encoded.end - buffer->data()));
        std::size_t cut = text.size();
        if (done < count) {
            // The carried bytes hold no line feed; only the new ones are searched.
            const std::size_t line_feed = text.substr(held).rfind('\n');
            if (line_feed == std::string_view::npos) {
                held = text.size();
                continue;
            }
            cut = held + line_feed + 1;
        }
        if (!detail::scan(text.substr(0, cut), grammar, keep)) {
            buffer.reset();
            return scan_whole(str, grammar);
        }
        held = text.size() - cut;
        if (held > 0) std::memmove(buffer->data(), buffer->data() + cut, held);
    }
    return found;
}

}  // namespace

Phrases extract_from_utf8(std::string_view text, const Grammar& grammar) {
    Phrases found;
    const bool complete =
        detail::scan(text, grammar, [&](const HumanDateExpr& expr, std::size_t, std::size_t) {
            found.add(expr);
        });
    if (!complete) found.clear();
    return found;
}

std::optional<Phrases> extract_from_str(PyObject* str, const Grammar& grammar) {
    const auto count = static_cast<std::size_t>(PyUnicode_GET_LENGTH(str));
    const void* data = PyUnicode_DATA(str);
    switch (PyUnicode_KIND(str)) {
        case PyUnicode_1BYTE_KIND:
            return scan_units(str, static_cast<const Py_UCS1*>(data), count, grammar);
        case PyUnicode_2BYTE_KIND:
            return scan_units(str, static_cast<const Py_UCS2*>(data), count, grammar);
        default:
            return scan_units(str, static_cast<const Py_UCS4*>(data), count, grammar);
    }
}

}  // namespace tempiro::python
