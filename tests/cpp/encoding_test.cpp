// The encodings other than UTF-8: their names, the byte order mark, the
// guess that UTF-8 is Latin-1, and the conversion with its map back to the
// input's bytes, whole and cut into stretches anywhere. Prints each failed
// check and exits 1 when there is one.
#include <cstdio>
#include <string>
#include <vector>

#include "../../cli/encoding.hpp"
#include "failed_checks.hpp"

namespace {

using namespace tempiro::cli;

using failed_checks::check;

void test_names() {
    const std::pair<const char*, std::optional<Encoding>> cases[] = {
        {"utf-8", Encoding::Utf8},         {"UTF8", Encoding::Utf8},
        {"utf-16le", Encoding::Utf16Le},   {"UTF-16BE", Encoding::Utf16Be},
        {"latin1", Encoding::Latin1},      {"ISO-8859-1", Encoding::Latin1},
        {"Windows-1252", Encoding::Windows1252}, {"cp1252", Encoding::Windows1252},
        {"utf-16", Encoding::Utf16Le},     {"latin", std::nullopt},
        {"", std::nullopt},                {"utf-8 ", std::nullopt},
    };
    for (const auto& [name, encoding] : cases)
        check(encoding_named(name) == encoding, std::string("encoding_named(\"") + name + "\")");
    check(utf16_byte_order_mark("\xFF\xFEh") == Encoding::Utf16Le, "FF FE is UTF-16LE");
    check(utf16_byte_order_mark("\xFE\xFF") == Encoding::Utf16Be, "FE FF is UTF-16BE");
    check(!utf16_byte_order_mark("\xFF") && !utf16_byte_order_mark("\xEF\xBB\xBF"),
          "one byte, or UTF-8's mark, is no UTF-16 mark");
}

void test_latin1_guess() {
    const std::pair<std::string, bool> cases[] = {
        {"Reuni\xE3o amanh\xE3", true},          // Latin-1 letters, each alone
        {"\x93" "ent\xE3o\x94", true},         // Windows-1252 quotes: lone continuation bytes
        {"a\xE7\xE3o", true},                    // two in a row: neither begins a whole sequence
        {"\x93hoje\x94 \xE0s 10h", false},        // no letter of a word among them: nothing missed
        {"hoje\xD7", false},                     // × is no letter
        {"quando\x80", false},                   // a stray continuation byte
        {"Reunião amanhã", false},               // UTF-8
        {"hoje", false},                         // ASCII says nothing
        {"", false},
        {"amanh\xC3", false},                    // cut by the probe's end: may be whole past it
        {"não, \xE3o", false},                   // UTF-8 beside a broken byte: not Latin-1 text
        {"\xE3\x80x", false},                    // a sequence cut short, two bytes long
        // Past runs of ASCII of eight bytes and more, at every alignment.
        {"a reuni\xE3o de amanh\xE3", true},
        {"0123456789abcdefgh\xE3o", true},
        {"0123456789abcdef \xE0s", false},
        {"a reunião de amanh\xE3", false},
        {"hoje, amanh\xC3", false},
    };
    for (const auto& [text, latin1] : cases)
        check(looks_like_latin1(text) == latin1, "looks_like_latin1(\"" + text + "\")");
}

struct Case {
    const char* name;
    Encoding from;
    std::string source;
    std::string utf8;
    // Where each character of `utf8` begins in `source`, and the offset after the last.
    std::vector<std::uint64_t> starts;
};

// The character boundaries of UTF-8 text, its end included.
std::vector<std::size_t> boundaries(const std::string& text) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) at.push_back(i);
    at.push_back(text.size());
    return at;
}

// Converts `source` in stretches that end at `cuts`, checking the map as it goes.
void convert_in_stretches(const Case& c, const std::vector<std::size_t>& cuts, const std::string& how) {
    Transcoder transcoder(c.from, 100);
    std::string out;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        transcoder.convert(std::string_view(c.source).substr(from, cut - from), out);
        from = cut;
    }
    transcoder.convert(std::string_view(c.source).substr(from), out);
    transcoder.finish(out);
    check(out == c.utf8, std::string(c.name) + ", " + how + ": the UTF-8 is " + out);
    check(transcoder.written() == out.size(), std::string(c.name) + ", " + how + ": written()");
    const std::vector<std::size_t> at = boundaries(out);
    if (at.size() != c.starts.size()) return;
    for (std::size_t k = 0; k < at.size(); ++k)
        check(transcoder.source_offset(at[k]) == 100 + c.starts[k],
              std::string(c.name) + ", " + how + ": the character at UTF-8 byte " + std::to_string(at[k]));
    // What was let go of is never asked for again; what is kept reads the same.
    transcoder.forget_before(at[at.size() / 2]);
    for (std::size_t k = at.size() / 2; k < at.size(); ++k)
        check(transcoder.source_offset(at[k]) == 100 + c.starts[k],
              std::string(c.name) + ", " + how + ": after forget_before, UTF-8 byte " + std::to_string(at[k]));
}

void test_conversion() {
    using namespace std::string_literals;
    const Case cases[] = {
        {"Latin-1", Encoding::Latin1, "Reuni\xE3o amanh\xE3", "Reunião amanhã",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"Windows-1252", Encoding::Windows1252, "\x93hoje\x94 \x80\x81", "\u201Choje\u201D \u20AC\u0081",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"Latin-1's C1 bytes", Encoding::Latin1, "\x93", "\u0093", {0, 1}},
        {"Latin-1 letters in a row", Encoding::Latin1, "a\xE7\xE3o", "ação", {0, 1, 2, 3, 4}},
        {"UTF-16LE letters in a row", Encoding::Utf16Le, "\xE7\0\xE3\0o\0"s, "ção", {0, 2, 4, 6}},
        // hoje, 😀 as a pair, a lone low surrogate, «á», an odd byte at the end.
        {"UTF-16LE", Encoding::Utf16Le, "h\0o\0j\0e\0\x3D\xD8\x00\xDE\x00\xDC\xE1\0x"s,
         "hoje\U0001F600\uFFFD\u00E1\uFFFD", {0, 2, 4, 6, 8, 12, 14, 16, 17}},
        // A high surrogate before a unit that is none, and one at the end.
        {"UTF-16BE", Encoding::Utf16Be, "\0h\xD8\x3D\0a\xD8\x3D"s, "h\uFFFDa\uFFFD", {0, 2, 4, 6, 8}},
        {"UTF-8", Encoding::Utf8, "amanh\xC3\xA3", "amanhã", {0, 1, 2, 3, 4, 5, 7}},
    };
    for (const Case& c : cases) {
        convert_in_stretches(c, {}, "whole");
        for (std::size_t cut = 0; cut <= c.source.size(); ++cut)
            convert_in_stretches(c, {cut}, "cut at " + std::to_string(cut));
        std::vector<std::size_t> every;
        for (std::size_t cut = 1; cut < c.source.size(); ++cut) every.push_back(cut);
        convert_in_stretches(c, every, "a byte at a time");
    }
}

void test_decoder() {
    // Latin-1 cut anywhere: together the texts are the whole text, and
    // offsets in the last text and the one before it, all that is kept
    // here, name the input's bytes.
    const std::string source = "Reuni\xE3o amanh\xE3, \xE0s 10h; ent\xE3o ter\xE7" "a\n\xFAltima";
    const std::string utf8 = "Reunião amanhã, às 10h; então terça\núltima";
    for (std::size_t step = 1; step <= source.size(); ++step) {
        Decoder decoder(Encoding::Latin1, 3);
        std::string whole;
        std::uint64_t before = 0;
        bool ok = true;
        for (std::size_t at = 0;; at += step) {
            const bool end = at >= source.size();
            const std::string_view text =
                end ? decoder.finish() : decoder.next(std::string_view(source).substr(at, step));
            ok = ok && (text.empty() || decoder.offset() == whole.size());
            // «ç» in «terça» and the line feed, wherever they fall, from the text or the one before.
            for (const std::string_view mark : {"ç", "\n"}) {
                const std::size_t in_utf8 = utf8.find(mark);
                if (!text.empty() && in_utf8 >= before && in_utf8 < whole.size() + text.size())
                    ok = ok && decoder.source_offset(in_utf8) == 3 + source.find(mark == "ç" ? "\xE7" : "\n");
            }
            if (!text.empty()) {
                decoder.forget_before(before);
                before = decoder.offset();
            }
            whole += text;
            if (end) break;
        }
        check(ok && whole == utf8, "the decoder's texts, " + std::to_string(step) + " bytes at a time: " + whole);
    }
    // A long text let go of as it is read, so that the map's front is
    // dropped many times: what is kept still reads right.
    Decoder decoder(Encoding::Windows1252, 0);
    const std::string unit = "ent\xE3o \x93ter\xE7" "a\x94 \x80, ";  // «ã», «“», «ç», «”», «€»: 2 and 3 bytes
    const std::string unit_utf8 = "então “terça” €, ";
    bool ok = true;
    for (std::size_t k = 0; k < 5000; ++k) {
        const std::string_view text = decoder.next(unit);
        ok = ok && text == unit_utf8 && decoder.offset() == k * unit_utf8.size();
        // «ç» of this unit, and the end of the text.
        ok = ok && decoder.source_offset(decoder.offset() + unit_utf8.find("ç")) == k * unit.size() + unit.find('\xE7');
        ok = ok && decoder.source_offset(decoder.offset() + text.size()) == (k + 1) * unit.size();
        // The unit before, from its first byte on, is kept.
        if (k > 0) {
            const std::uint64_t before = decoder.offset() - unit_utf8.size();
            ok = ok && decoder.source_offset(before) == (k - 1) * unit.size() &&
                 decoder.source_offset(before + unit_utf8.find("€")) == (k - 1) * unit.size() + unit.find('\x80');
            decoder.forget_before(before);
            ok = ok && decoder.source_offset(before) == (k - 1) * unit.size();
        }
    }
    check(ok, "a long Windows-1252 text let go of as it is read");
}

}  // namespace

int main() {
    test_names();
    test_latin1_guess();
    test_conversion();
    test_decoder();
    return failed_checks::failures_status();
}
