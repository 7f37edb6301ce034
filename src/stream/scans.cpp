// The scans a stream runs: the exact one and the prose one, each on a
// window of the held text.
#include <string>

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/scan.hpp"
#include "tempiro/stream.hpp"
#include "../prose/words.hpp"

namespace tempiro {
namespace {

constexpr locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};

}  // namespace

void ExactScan::find(std::string_view window, std::size_t start, std::vector<Phrase>& out) const {
    std::string_view text = window.substr(start);
    if (ignore_case) {
        folded.resize(text.size());
        prose::fold_copy(text.data(), text.size(), folded.data(), true);
        text = folded;
    }
    const std::vector<Match> found = extract_matches_lenient(text, grammar);
    out.reserve(out.size() + found.size());
    for (Match match : found) {
        match.begin += start;
        match.end += start;
        out.push_back(match);
    }
}

void ProseScan::find(std::string_view window, std::size_t start, std::vector<Phrase>& out) const {
    const std::vector<Match> found = extract_prose(window, grammar, {ignore_case, start});
    out.insert(out.end(), found.begin(), found.end());
}

}  // namespace tempiro
