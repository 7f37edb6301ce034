// What the prose scan's rules drop in each file: one line per dropped
// reading, PATH, byte start and end, the rule's name, tab-separated. For
// benchmarks/prose_score.py, which counts them by rule.
//
//     cmake -S . -B build -DTEMPIRO_BENCHMARKS=ON && cmake --build build --target prose_rules
//     build/prose_rules FILE...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tempiro/prose.hpp"

int main(int argc, char** argv) {
    constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};
    for (int k = 1; k < argc; ++k) {
        std::ifstream in(argv[k], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "prose_rules: cannot read %s\n", argv[k]);
            return 2;
        }
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        for (const tempiro::ProseCandidate& c : tempiro::prose_candidates(text, grammar)) {
            if (c.dropped_by == tempiro::ProseRule::None) continue;
            const std::string_view name = tempiro::prose_rule_name(c.dropped_by);
            std::printf("%s\t%zu\t%zu\t%.*s\n", argv[k], c.match.begin, c.match.end,
                        static_cast<int>(name.size()), name.data());
        }
    }
    return 0;
}
