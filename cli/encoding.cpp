/*
 * Turns input in UTF-16, Latin-1 or Windows-1252 into UTF-8 stretch by stretch, and keeps a map
 * from each UTF-8 offset back to the input's own bytes. InputText settles the encoding on its
 * first call, from a byte order mark or what was asked, then passes stretches through a Decoder or
 * hands them on as they are. The Decoder owns the text buffer and its Transcoder does the
 * converting, holding back a cut UTF-16 character. The map is a sorted list of runs of equal
 * character sizes, so written_, source_ and runs_ must advance together. Stretches must come in
 * input order, with finish() last.
 */
#include "encoding.hpp"

#include <algorithm>
#include <cstring>

#include "tempiro/utf8.hpp"

namespace tempiro::cli {
namespace {

// Windows-1252's bytes 0x80 to 0x9F; the five it leaves undefined stand for
// the C1 controls of the same value, as browsers read them.
constexpr char16_t windows_1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t replacement = 0xFFFD;

bool is_high_surrogate(char32_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One UTF-16 character from the `size` bytes at `p`: its code point and the
// bytes it takes, 2 or 4; 0 when more bytes are needed to tell.
unsigned utf16_step(const unsigned char* p, std::size_t size, bool big_endian, char32_t& code_point) noexcept {
    const auto unit = [&](std::size_t at) -> char32_t {
        return big_endian ? char32_t{p[at]} << 8 | p[at + 1] : char32_t{p[at + 1]} << 8 | p[at];
    };
    if (size < 2) return 0;
    const char32_t first = unit(0);
    // A low surrogate with no high one before it is unreadable by itself, so it takes just its own
    // two bytes.
    if (is_low_surrogate(first)) {
        code_point = replacement;
        return 2;
    }
    if (!is_high_surrogate(first)) {
        code_point = first;
        return 2;
    }
    // A high surrogate can't be judged before the next unit is seen; the 0 makes convert() hold
    // the bytes for the next stretch.
    if (size < 4) return 0;
    const char32_t second = unit(2);
    if (!is_low_surrogate(second)) {
        code_point = replacement;  // the unit after it is read on its own
        return 2;
    }
    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    code_point = 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    return 4;
}

// Writes the UTF-8 of a code point below U+10000 at `into`; its length.
unsigned write_utf8(char* into, char32_t c) noexcept {
    // Nothing here checks for room: the caller must leave three bytes at `into`.
    if (c < 0x80) {
        into[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        // For é, 0xE9: 0xC0 | 3 is C3, and 0x80 | 0x29 is A9.
        into[0] = static_cast<char>(0xC0 | c >> 6);
        into[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    into[0] = static_cast<char>(0xE0 | c >> 12);
    into[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    into[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
}

// Covers four-byte characters too, which surrogate pairs need; the length returned is what put()
// records in the map.
unsigned append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        const char bytes[] = {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
        out.append(bytes, 2);
        return 2;
    }
    if (c < 0x10000) {
        const char bytes[] = {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                              static_cast<char>(0x80 | (c & 0x3F))};
        out.append(bytes, 3);
        return 3;
    }
    const char bytes[] = {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                          static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    out.append(bytes, 4);
    return 4;
}

// The length of the run of ASCII bytes at the start of [p, end), eight at a time.
std::size_t ascii_run(const unsigned char* p, const unsigned char* end) noexcept {
    const unsigned char* q = p;
    for (; end - q >= 8; q += 8) {
        std::uint64_t word;
        // Copied, not read through a cast pointer, since q may stand at any alignment. The mask
        // tests the top bit of all eight bytes, so the machine's byte order makes no difference.
        std::memcpy(&word, q, 8);
        // The loop below then finds exactly where in these eight bytes the run ends.
        if (word & 0x8080808080808080u) break;
    }
    while (q < end && *q < 0x80) ++q;
    return static_cast<std::size_t>(q - p);
}

// The number of UTF-16 code units below 0x80 at the start of the `size` bytes at p.
std::size_t utf16_ascii_run(const unsigned char* p, std::size_t size, bool big_endian) noexcept {
    const std::size_t high = big_endian ? 0 : 1;  // the byte of each unit that must be 0
    std::size_t units = 0;
    // An odd byte at the end is left out by i + 1 < size, and is later held by convert().
    for (std::size_t i = 0; i + 1 < size && p[i + high] == 0 && p[i + 1 - high] < 0x80; i += 2) ++units;
    return units;
}

char lower_ascii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

}  // namespace

// Only the letters of `name` are lowered, so entries in the table must be in lower case. The
// four-iterator std::equal compares lengths as well, so a mere prefix such as "utf" matches
// nothing.
std::optional<Encoding> encoding_named(std::string_view name) {
    struct Name {
        std::string_view name;
        Encoding encoding;
    };
    static constexpr Name names[] = {
        {"utf-8", Encoding::Utf8},          {"utf8", Encoding::Utf8},
        {"utf-16le", Encoding::Utf16Le},    {"utf-16be", Encoding::Utf16Be},
        {"utf-16", Encoding::Utf16Le},
        {"latin1", Encoding::Latin1},       {"latin-1", Encoding::Latin1},
        {"iso-8859-1", Encoding::Latin1},   {"windows-1252", Encoding::Windows1252},
        {"cp1252", Encoding::Windows1252},
    };
    for (const Name& known : names)
        if (std::equal(name.begin(), name.end(), known.name.begin(), known.name.end(),
                       [](char a, char b) { return lower_ascii(a) == b; }))
            return known.encoding;
    return {};
}

std::optional<Encoding> utf16_byte_order_mark(std::string_view start) noexcept {
    if (start.size() < byte_order_mark_size) return {};
    const auto a = static_cast<unsigned char>(start[0]), b = static_cast<unsigned char>(start[1]);
    if (a == 0xFF && b == 0xFE) return Encoding::Utf16Le;
    if (a == 0xFE && b == 0xFF) return Encoding::Utf16Be;
    return {};
}

bool looks_like_latin1(std::string_view probe) noexcept {
    // Setting bit 0x20 folds capitals onto small letters; a byte from 0x80 up keeps its top bit
    // and so stays above 'z'.
    const auto ascii_letter = [](unsigned char b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; };
    bool letter_in_word = false;
    for (std::size_t i = 0; i < probe.size();) {
        // Runs of ASCII, which tell neither way, eight bytes at a time.
        for (std::uint64_t eight; i + 8 <= probe.size(); i += 8) {
            std::memcpy(&eight, probe.data() + i, 8);
            if (eight & 0x8080808080808080u) break;
        }
        if (i == probe.size()) break;
        const Utf8Sequence sequence = utf8_sequence(probe, i);
        const auto byte = static_cast<unsigned char>(probe[i]);
        if (sequence.valid) {
            // One well-formed character beyond ASCII settles it for UTF-8, whatever was seen
            // before.
            if (sequence.length > 1) return false;
        } else if (i + sequence.length == probe.size() && utf8_length(byte) > 1) {
            // Leaves the loop rather than returning false, so that a letter already found still
            // counts.
            break;  // perhaps whole past the probe's end
        } else if (sequence.length > 1) {
            return false;
        } else if (byte >= 0xC0 && byte != 0xD7 && byte != 0xF7 && i > 0 &&
                   ascii_letter(static_cast<unsigned char>(probe[i - 1]))) {
            letter_in_word = true;
        }
        i += sequence.length;
    }
    return letter_in_word;
}

Transcoder::Transcoder(Encoding from, std::uint64_t source_offset) : from_(from), source_(source_offset) {}

void Transcoder::put(char32_t code_point, unsigned source_bytes, std::string& out) {
    const unsigned bytes = append_utf8(out, code_point);
    count(1, source_bytes, bytes);
}

// Opens a run only when the sizes differ from the last one's, else the last run simply grows. Its
// start is taken from written_ and source_ before they advance. `characters` should not be 0,
// which could leave an empty run in the map.
void Transcoder::count(std::size_t characters, unsigned source_bytes, unsigned bytes) {
    if (runs_.size() == first_ || runs_.back().source_bytes != source_bytes || runs_.back().bytes != bytes)
        runs_.push_back({written_, source_, static_cast<unsigned char>(source_bytes),
                         static_cast<unsigned char>(bytes)});
    written_ += characters * bytes;
    source_ += characters * source_bytes;
}

void Transcoder::convert(std::string_view source, std::string& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
    if (from_ == Encoding::Latin1 || from_ == Encoding::Windows1252) {
        // Written in place, at most three bytes a byte, the string cut to
        // its length at the end.
        const bool windows = from_ == Encoding::Windows1252;
        const std::size_t start = out.size();
        // Three bytes is the worst case, as for € (0x80 in Windows-1252). `into` is taken after
        // the resize and `out` doesn't grow again in the loop, so the pointer stays good.
        out.resize(start + 3 * source.size());
        char* into = out.data() + start;
        const unsigned char* const end = bytes + source.size();
        for (const unsigned char* p = bytes; p < end;) {
            // Most of such text is ASCII, copied as it stands.
            if (const std::size_t run = ascii_run(p, end)) {
                std::memcpy(into, p, run);
                into += run;
                count(run, 1, 1);
                p += run;
                continue;
            }
            // Then letters beyond ASCII, those of one UTF-8 length counted together.
            std::size_t letters = 0;
            unsigned length = 0;
            for (; p < end && *p >= 0x80; ++p) {
                // Byte 0x93 takes entry 19, U+201C; from 0xA0 up a byte is its own code point, as
                // in Latin-1.
                const char32_t c = windows && *p < 0xA0 ? windows_1252_high[*p - 0x80] : char32_t{*p};
                const unsigned written = write_utf8(into, c);
                // Closes the group before the new letter joins it: in Windows-1252, E9 80 (é€)
                // counts one letter of two bytes, then one of three. The test of `letters` keeps
                // the first letter from closing an empty group.
                if (letters && written != length) count(letters, 1, length), letters = 0;
                into += written;
                length = written;
                ++letters;
            }
            count(letters, 1, length);
        }
        out.resize(static_cast<std::size_t>(into - out.data()));
        return;
    }
    if (from_ == Encoding::Utf8) {
        // Nothing to turn: one run, a byte for a byte.
        if (runs_.size() == first_ && !source.empty()) runs_.push_back({written_, source_, 1, 1});
        // The single run needs no update, as a run has no stored length: it reaches to the next
        // run or to written_.
        written_ += source.size();
        source_ += source.size();
        out.append(source);
        return;
    }
    const bool big_endian = from_ == Encoding::Utf16Be;
    std::size_t i = 0;
    char32_t code_point = 0;
    // First the character that the last stretch cut short.
    while (held_size_ > 0) {
        const unsigned used = utf16_step(held_, held_size_, big_endian, code_point);
        if (used == 0) {
            if (i == source.size()) return;
            // Bytes are added one at a time, and just while the step can't decide. Four are enough
            // for it to decide, so held_ can't overflow.
            held_[held_size_++] = bytes[i++];
            continue;
        }
        put(code_point, used, out);
        held_size_ -= used;
        // A high surrogate followed by some other unit uses two of the four bytes; the two left
        // move to the front and are read again as a character's start.
        std::memmove(held_, held_ + used, held_size_);
    }
    while (i < source.size()) {
        if (const std::size_t run = utf16_ascii_run(bytes + i, source.size() - i, big_endian)) {
            const std::size_t at = out.size();
            out.resize(at + run);
            for (std::size_t k = 0; k < run; ++k) out[at + k] = static_cast<char>(bytes[i + 2 * k + (big_endian ? 1 : 0)]);
            count(run, 2, 1);
            i += 2 * run;
            continue;
        }
        const unsigned used = utf16_step(bytes + i, source.size() - i, big_endian, code_point);
        // What is left is one byte, or a high surrogate with at most one byte after it: three
        // bytes at most, which fit in held_.
        if (used == 0) break;
        put(code_point, used, out);
        i += used;
    }
    held_size_ = static_cast<unsigned>(source.size() - i);
    std::memcpy(held_, bytes + i, held_size_);
}

void Transcoder::finish(std::string& out) {
    // A high surrogate with no pair, then an odd byte.
    while (held_size_ > 0) {
        // Three held bytes become two U+FFFD, the first for two input bytes and the second for
        // one. Going through put() keeps the map right for them too.
        const unsigned used = held_size_ >= 2 ? 2 : 1;
        put(replacement, used, out);
        held_size_ -= used;
        std::memmove(held_, held_ + used, held_size_);
    }
}

std::uint64_t Transcoder::source_offset(std::uint64_t offset) const noexcept {
    const auto first = runs_.begin() + static_cast<std::ptrdiff_t>(first_);
    // Also answers for an empty map, where there is no run to search.
    if (offset >= written_ || first == runs_.end()) return source_;
    auto run = std::upper_bound(first, runs_.end(), offset,
                                [](std::uint64_t at, const Run& r) { return at < r.begin; });
    if (run == first) return first->source;
    --run;
    // The division comes first, to count whole characters. Windows-1252 bytes 61 E9 E9 from offset
    // 0 make the runs {0, 0, 1, 1} and {1, 1, 1, 2}; UTF-8 offset 3 lies in the second, giving 1 +
    // (3 - 1) / 2 * 1 = 2.
    return run->source + (offset - run->begin) / run->bytes * run->source_bytes;
}

void Transcoder::forget_before(std::uint64_t offset) {
    const auto first = runs_.begin() + static_cast<std::ptrdiff_t>(first_);
    if (first == runs_.end()) return;
    // The run that holds `offset` stays, with those after it.
    const auto holding = std::upper_bound(first, runs_.end(), offset,
                                          [](std::uint64_t at, const Run& r) { return at < r.begin; });
    // At least one run stays, so count() can still extend the last one.
    if (holding != first) first_ = static_cast<std::size_t>(holding - runs_.begin()) - 1;
    // Dropped from the front once they are most of it, so that each run is moved about once.
    if (first_ > 64 && first_ * 2 > runs_.size()) {
        runs_.erase(runs_.begin(), runs_.begin() + static_cast<std::ptrdiff_t>(first_));
        // first_ is an index into runs_, so it must go back to 0 with the erase.
        first_ = 0;
    }
}

std::string_view Decoder::next(std::string_view source) {
    // Read before converting, which moves written() past the new text.
    offset_ = transcoder_.written();
    text_.clear();
    transcoder_.convert(source, text_);
    return text_;
}

std::string_view Decoder::finish() {
    offset_ = transcoder_.written();
    text_.clear();
    transcoder_.finish(text_);
    return text_;
}

std::string_view InputText::next(std::string_view source, std::uint64_t source_offset) {
    if (at_start_) {
        at_start_ = false;
        if (const auto utf16 = utf16_byte_order_mark(source)) {
            // The decoder starts two bytes further on, so that mapped offsets still count the
            // mark, though it is not decoded.
            decoder_.emplace(*utf16, source_offset + byte_order_mark_size);
            source.remove_prefix(byte_order_mark_size);
        } else if (asked_ && *asked_ != Encoding::Utf8) {
            decoder_.emplace(*asked_, source_offset);
        } else if (!asked_) {
            constexpr std::size_t probe = std::size_t{64} << 10;
            // Only sets a flag: the text is still handed on unconverted. The cli:: is needed
            // because the member of the same name hides the function.
            latin1_ = cli::looks_like_latin1(source.substr(0, probe));
        }
    }
    if (decoder_) return decoder_->next(source);
    offset_ = source_offset;
    // With no decoder this is the caller's own memory, not a copy, so the caller must keep it
    // while the text is in use.
    return source;
}

std::string_view InputText::finish() { return decoder_ ? decoder_->finish() : std::string_view{}; }

}  // namespace tempiro::cli
