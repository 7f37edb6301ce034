// The text encodings the program reads besides UTF-8, each turned into
// UTF-8 for the scan, with the way back from the UTF-8 to the input's own
// bytes so that offsets still name the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

namespace tempiro::cli {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Latin1, Windows1252 };

// The encoding a --encoding value names, whatever its case: utf-8 (utf8),
// utf-16le, utf-16be, utf-16 (little-endian, as a byte order mark would say
// otherwise), latin1 (latin-1, iso-8859-1), windows-1252 (cp1252).
std::optional<Encoding> encoding_named(std::string_view name);

// The names that encoding_named reads, for messages: "utf-8, utf-16, ...".
inline constexpr std::string_view encoding_names =
    "utf-8, utf-16, utf-16le, utf-16be, latin1 or windows-1252";

// A UTF-16 byte order mark at the start of a text: the encoding it names.
// Its two bytes are no character of the text.
std::optional<Encoding> utf16_byte_order_mark(std::string_view start) noexcept;
inline constexpr std::size_t byte_order_mark_size = 2;

// Whether the start of a text read as UTF-8 looks like Latin-1 or
// Windows-1252 instead, with accented letters that the scan then misses:
// every ill-formed sequence is one byte, no character beyond ASCII is well
// formed, and one of those bytes is a Latin-1 letter (0xC0 to 0xFF but × and
// ÷) after an ASCII letter, as ã in «amanhã» or ç in «terça». A sequence the
// probe's end cuts short is not counted either way.
bool looks_like_latin1(std::string_view probe) noexcept;

// Turns an input's bytes into UTF-8, a stretch at a time: a character cut by
// the end of a stretch (a UTF-16 code unit or surrogate pair) is held and
// written with the next. What cannot be read (a lone surrogate, an odd byte
// at the end of UTF-16) becomes U+FFFD. Keeps, for everything it wrote and
// has not been told to forget, which input bytes each UTF-8 byte came from.
class Transcoder {
public:
    // `source_offset`: where the first byte it will be given stands in the
    // input (after a byte order mark, say).
    explicit Transcoder(Encoding from, std::uint64_t source_offset = 0);

    // Appends the UTF-8 of `source`, the input's next bytes, to `out`.
    void convert(std::string_view source, std::string& out);
    // At the input's end: appends U+FFFD for what is held, if anything.
    void finish(std::string& out);

    // Of all the UTF-8 written so far, counted from the first: how many
    // bytes, and the input offset where the character at `offset` begins
    // (the input's offset after what was converted, for the end). `offset`
    // lies on a character boundary, at or after the last forget_before.
    std::uint64_t written() const noexcept { return written_; }
    std::uint64_t source_offset(std::uint64_t offset) const noexcept;

    // Lets go of the map before `offset`, which no later call asks for.
    void forget_before(std::uint64_t offset);

private:
    void put(char32_t code_point, unsigned source_bytes, std::string& out);
    // Counts characters written, each of these sizes, into the map.
    void count(std::size_t characters, unsigned source_bytes, unsigned bytes);

    // Characters that follow each other with the same number of input and
    // of UTF-8 bytes, one run to an entry.
    struct Run {
        std::uint64_t begin;  // its first UTF-8 byte, counted from the first written
        std::uint64_t source;  // the input offset of its first character
        unsigned char source_bytes;  // per character, in the input
        unsigned char bytes;  // per character, in UTF-8
    };

    Encoding from_;
    std::vector<Run> runs_;
    std::size_t first_ = 0;  // runs_ before it are let go of
    std::uint64_t written_ = 0;
    std::uint64_t source_ = 0;  // the input offset after the last character written
    unsigned char held_[4] = {};  // the start of a character cut by a stretch's end
    unsigned held_size_ = 0;
};

// An input in another encoding read as UTF-8, a text for each stretch of
// its bytes (the stream scanner takes stretches cut anywhere). Memory is the
// text at hand and the conversion's map back from what forget_before has
// not let go of.
class Decoder {
public:
    Decoder(Encoding from, std::uint64_t source_offset) : transcoder_(from, source_offset) {}

    // The UTF-8 of the input's next bytes, possibly empty (a character cut
    // short is written with the next); it lasts until the next call. The
    // input's end: finish() for what is held.
    std::string_view next(std::string_view source);
    std::string_view finish();

    // Where the last text begins, counted in UTF-8 from the first text's
    // first byte; and the input offset of a UTF-8 offset handed out, at or
    // after the last forget_before.
    std::uint64_t offset() const noexcept { return offset_; }
    std::uint64_t source_offset(std::uint64_t offset) const noexcept { return transcoder_.source_offset(offset); }
    void forget_before(std::uint64_t offset) { transcoder_.forget_before(offset); }

private:
    Transcoder transcoder_;
    std::string text_;  // the last text handed out
    std::uint64_t offset_ = 0;
};

// How an input's bytes become the texts the scan reads: as they are in
// UTF-8, else through a Decoder. A UTF-16 byte order mark at the input's
// start chooses UTF-16 whatever was asked; with nothing asked, the start is
// looked at for text that seems to be Latin-1.
class InputText {
public:
    // `asked`: --encoding, if given. `at_start`: the bytes given begin at
    // the input's first byte (else they are UTF-8 read from a later place).
    InputText(std::optional<Encoding> asked, bool at_start) : asked_(asked), at_start_(at_start) {}

    // The text for the input's next bytes, `source` at `source_offset`
    // (possibly empty while a decoder waits for a cut); it lasts until the
    // next call. finish(): the rest, at the input's end.
    std::string_view next(std::string_view source, std::uint64_t source_offset);
    std::string_view finish();

    bool decoding() const noexcept { return decoder_.has_value(); }
    // Where the last text begins: in the input, or counted in its UTF-8
    // when decoding; and the input offset for an offset in the texts handed
    // out, at or after the last forget_before, which lets go of the rest.
    std::uint64_t offset() const noexcept { return decoder_ ? decoder_->offset() : offset_; }
    std::uint64_t source_offset(std::uint64_t offset) const noexcept {
        return decoder_ ? decoder_->source_offset(offset) : offset;
    }
    void forget_before(std::uint64_t offset) {
        if (decoder_) decoder_->forget_before(offset);
    }
    bool looks_like_latin1() const noexcept { return latin1_; }

private:
    std::optional<Encoding> asked_;
    bool at_start_;
    std::optional<Decoder> decoder_;
    std::uint64_t offset_ = 0;
    bool latin1_ = false;
};

}  // namespace tempiro::cli
