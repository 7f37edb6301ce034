// The stream scanner against one scan of the whole text, for the exact, the
// prose and the wide scans: random texts, fed
// in stretches of random sizes, give the same phrases at the same offsets,
// every byte handed out once and in order, and never more held than the
// bound; and the reach that decides where a cut-free stretch may be settled
// never decreases.
//
//     stream_test [texts] [seed]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/phrase_bytes.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/scan.hpp"
#include "tempiro/stream.hpp"
#include "tempiro/wide_stream.hpp"

namespace {

constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};

int failures = 0;

void check(bool ok, const char* what, unsigned text) {
    if (ok) return;
    if (++failures <= 10) std::fprintf(stderr, "FAIL %s (text %u)\n", what, text);
}

// Words and separators that make phrases, near-phrases, the rules' cues,
// broken UTF-8 and long stretches with no cut; no line feed in some texts,
// so that a whole text is one stretch the stream must settle without cuts.
std::string random_text(std::mt19937& rng, bool feeds) {
    static const std::string_view parts[] = {
        "hoje", "Hoje", " ", "  ", "amanhã", "AMANHÃ", "\n", ",", "em 3 dias", "em 12", "dias", "sexta",
        "feira", "-feira", "próxima", "próx.", "segunda", "a", "de", "dia", "vez", "\xc3", "\x80", "é",
        "\xf0\x9f\x98", "\t", "-", ".", "xhoje", "antigamente", "em dia", "1", "00000", "qua", "ter",
        "\"", "“", "”", "o", "no", "primeira", "quarta", "vez", "Guerra", "de 15 em 15 dias",
        "25/12", "às 10:30", "sexta-feira, 20", "das 9h às 18h", "15 de maio", "(21)", "ontem"};
    std::string text;
    const std::size_t size = rng() % 3 == 0 ? rng() % 200000 : rng() % 3000;
    while (text.size() < size) {
        const std::string_view part = parts[rng() % std::size(parts)];
        if (!feeds && (part == "\n" || part == ",")) continue;
        text += part;
    }
    return text;
}

// The sink the stream calls.
struct Taken {
    std::vector<tempiro::Match> found;
    std::string bytes;
    bool texts_match = true;
    std::size_t stop_at = SIZE_MAX;
    const std::string* whole = nullptr;
};

template <class Scan>
struct StreamSink {
    Taken& taken;
    void bytes(std::string_view text) { taken.bytes += text; }
    bool phrase(const tempiro::StreamPhrase<typename Scan::Phrase>& found) {
        // Every byte before the phrase was handed out first.
        if (taken.bytes.size() != found.begin) taken.texts_match = false;
        if (taken.whole->compare(found.begin, found.end - found.begin, found.text) != 0) taken.texts_match = false;
        taken.found.push_back({found.phrase.expr, static_cast<std::size_t>(found.begin),
                               static_cast<std::size_t>(found.end)});
        return taken.found.size() < taken.stop_at;
    }
};

template <class Scan>
void check_stream(const std::string& text, const std::vector<tempiro::Match>& whole, Scan scan,
                  std::mt19937& rng, unsigned k) {
    tempiro::Stream<Scan> stream(scan);
    Taken taken;
    taken.whole = &text;
    StreamSink<Scan> sink{taken};
    std::size_t at = 0, most_held = 0;
    // Some texts end with their last stretch given to finish(), a few of
    // them whole in that one call.
    const bool last_to_finish = k % 3 != 2;
    while (at < text.size()) {
        // Some texts come a few bytes at a time, as from a terminal.
        const std::size_t size = k % 7 == 1             ? text.size()
                                 : k % 5 == 0 || rng() % 4 == 0 ? 1 + rng() % 8
                                                                : 1 + rng() % 70000;
        const std::string_view stretch = std::string_view(text).substr(at, size);
        at += stretch.size();
        if (last_to_finish && at == text.size()) {
            stream.finish(stretch, sink);
            break;
        }
        stream.feed(stretch, sink);
        most_held = std::max(most_held, stream.held());
    }
    if (!last_to_finish || text.empty()) stream.finish(sink);
    most_held = std::max(most_held, stream.held());
    check(taken.found == whole, "the phrases differ from the whole text's", k);
    check(taken.bytes == text, "the bytes handed out are not the text", k);
    check(taken.texts_match, "a phrase's offsets or text are wrong", k);
    // The texts hold no long run of blanks or digits.
    if (most_held > tempiro::stream_hold) std::fprintf(stderr, "held %zu\n", most_held);
    check(most_held <= tempiro::stream_hold, "the stream held too much", k);

    // A sink that stops: the phrases up to there, and no more calls.
    if (whole.size() >= 2) {
        tempiro::Stream<Scan> stopping(scan);
        Taken first;
        first.whole = &text;
        first.stop_at = 1;
        StreamSink<Scan> one{first};
        bool going = k % 2 ? stopping.finish(text, one) : stopping.feed(text, one);
        if (going) going = stopping.finish(one);
        check(!going && first.found.size() == 1 && first.found[0] == whole[0], "a stopped stream went on", k);
    }
}

// The text with A to Z and À to Þ (C3 80 to C3 9E, but × C3 97) made small.
std::string folded(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 'A' && b <= 'Z') out[i] = static_cast<char>(b + 32);
        const auto before = i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0;
        if (before == 0xC3 && b >= 0x80 && b <= 0x9E && b != 0x97) out[i] = static_cast<char>(b + 32);
    }
    return out;
}

// A piece of the text between two cuts, given the bytes around it: the
// whole text's phrases that begin in it.
template <class Scan>
void check_piece(const std::string& text, const std::vector<tempiro::Match>& whole, Scan scan,
                 std::mt19937& rng, unsigned k) {
    std::size_t begin = rng() % (text.size() + 1), end = begin + rng() % (text.size() - begin + 1);
    while (begin > 0 && !tempiro::cuts_after(text[begin - 1])) --begin;
    while (end > 0 && end < text.size() && !tempiro::cuts_after(text[end - 1])) ++end;
    const std::size_t before = std::min(begin, Scan::lookbehind);
    tempiro::Stream<Scan> stream(scan);
    stream.start_after(std::string_view(text).substr(begin - before, before), begin);
    Taken taken;
    taken.whole = &text;
    taken.bytes.assign(begin, '\0');  // the offsets count from the whole text's start
    StreamSink<Scan> sink{taken};
    const std::string_view after = std::string_view(text).substr(end, Scan::lookahead);
    bool finished = false;
    for (std::size_t at = begin; at < end;) {
        const std::size_t size = std::min<std::size_t>(end - at, 1 + rng() % 5000);
        at += size;
        if (at == end && k % 2) {
            stream.finish(std::string_view(text).substr(at - size, size), sink, after);
            finished = true;
        } else {
            stream.feed(std::string_view(text).substr(at - size, size), sink);
        }
    }
    if (!finished) stream.finish(sink, after);
    std::vector<tempiro::Match> expected;
    for (const tempiro::Match& match : whole)
        if (match.begin >= begin && match.begin < end) expected.push_back(match);
    check(taken.found == expected, "a piece's phrases differ from the whole text's", k);
    check(taken.bytes.size() == end && std::string_view(taken.bytes).substr(begin) ==
                                           std::string_view(text).substr(begin, end - begin),
          "a piece's bytes are not the text's", k);
}

// The wide reading through the stream: the spans of the whole text's scan.
struct Spans {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> found;
    std::string bytes;
    void bytes_of(std::string_view text) { bytes += text; }
};

struct SpanSink {
    Spans& spans;
    void bytes(std::string_view text) { spans.bytes += text; }
    bool phrase(const tempiro::StreamPhrase<tempiro::WidePhrase>& found) {
        spans.found.emplace_back(found.begin, found.end);
        return true;
    }
};

void check_wide(const std::string& text, bool fold, std::mt19937& rng, unsigned k) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> whole;
    for (const tempiro::WidePhrase& phrase : tempiro::extract_wide(text, {fold, 0}))
        whole.emplace_back(phrase.begin, phrase.end);
    tempiro::Stream<tempiro::WideScan> stream(tempiro::WideScan{{fold, 0}});
    Spans spans;
    SpanSink sink{spans};
    if (k % 4 == 1) {
        stream.finish(text, sink);  // whole, in one call
    } else {
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t size = 1 + rng() % (rng() % 2 ? 16 : 70000);
            stream.feed(std::string_view(text).substr(at, size), sink);
            at += size;
        }
        stream.finish(sink);
    }
    check(spans.found == whole, "the wide reading's phrases differ from the whole text's", k);
    check(spans.bytes == text, "the wide reading's bytes are not the text", k);
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned texts = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 300;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 22;
    std::mt19937 rng(seed);
    for (unsigned k = 0; k < texts; ++k) {
        const std::string text = random_text(rng, k % 2 == 0);
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (tempiro::phrase_reach(text, i + 1) < tempiro::phrase_reach(text, i) ||
                tempiro::wide_reach(text, i + 1) < tempiro::wide_reach(text, i)) {
                check(false, "the reach decreases", k);
                break;
            }
        const bool fold = k % 3 == 0;
        const auto exact = tempiro::extract_matches_lenient(fold ? folded(text) : text, grammar);
        const auto prose = tempiro::extract_prose(text, grammar, {fold, 0});
        check_stream(text, exact, tempiro::ExactScan{fold}, rng, k);
        check_stream(text, prose, tempiro::ProseScan{fold}, rng, k);
        check_piece(text, exact, tempiro::ExactScan{fold}, rng, k);
        check_piece(text, prose, tempiro::ProseScan{fold}, rng, k);
        if (text.size() < 20000) check_wide(text, fold, rng, k);
    }
    if (failures) {
        std::fprintf(stderr, "%d failures\n", failures);
        return 1;
    }
    std::printf("%u texts agree\n", texts);
    return 0;
}
