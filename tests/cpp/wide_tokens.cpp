// The wide grammar's tokens for short texts: each token's folded text and
// its marks. The rows put a word's letters against the places where the
// tokenizer reads eight bytes at once: a run that ends inside or just past
// them, the bytes next to 'a' and 'z', a byte whose low seven bits are a
// small letter, the text's end. Exits 1 after printing every row that differs.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "locales/pt_br_wide/tokens.hpp"

namespace {

// A token as the rows spell it: its folded text and its marks, w (a word),
// d (only digits), I (a capital first), L (a capital later), s (blanks before).
struct Expected {
    std::string_view text;
    std::string_view marks;
};

struct Row {
    std::string_view text;
    std::vector<Expected> tokens;
};

const Row rows[] = {
    {"abcdefghijklmnop qrs", {{"abcdefghijklmnop", "w"}, {"qrs", "ws"}}},
    {"abcdefgH", {{"abcdefgh", "wL"}}},
    {"abcdefghIjk", {{"abcdefghijk", "wL"}}},
    {"Amanhecer", {{"amanhecer", "wI"}}},
    {"SEGUNDA", {{"segunda", "wIL"}}},
    {"abc`def{ghijklmn@", {{"abc", "w"}, {"`", ""}, {"def", "w"}, {"{", ""}, {"ghijklmn", "w"}, {"@", ""}}},
    {"abcdefg\xc3\xa1s", {{"abcdefg\xc3\xa1s", "w"}}},
    {"abcdefg\xc3\x81", {{"abcdefg\xc3\xa1", "wL"}}},
    // 0xE1 alone is broken UTF-8, its low seven bits an 'a'.
    {"abcdefg\xe1xyz", {{"abcdefg", "w"}, {"\xe1", ""}, {"xyz", "w"}}},
    {"abcdefgh9", {{"abcdefgh9", "w"}}},
    {"20240515 x", {{"20240515", "wd"}, {"x", "ws"}}},
    {"2024-05-15", {{"2024-05-15", "w"}}},
    {"Quarta-Feira,\t10", {{"quarta-feira", "wIL"}, {",", ""}, {"10", "wds"}}},
    {"meia-noiteira", {{"meia", "w"}, {"-", ""}, {"noiteira", "w"}}},
    {"desde\nontem", {{"desde", "w"}, {"\n", ""}, {"ontem", "w"}}},
    {"ab", {{"ab", "w"}}},
};

std::string marks(const tempiro::wide::Token& t) {
    std::string m;
    if (t.word) m += 'w';
    if (t.digits) m += 'd';
    if (t.initial_capital) m += 'I';
    if (t.later_capital) m += 'L';
    if (t.spaced) m += 's';
    return m;
}

}  // namespace

int main() {
    int failed = 0;
    std::string folded;
    std::vector<tempiro::wide::Token> tokens;
    for (const Row& row : rows) {
        tempiro::wide::tokenize(row.text, folded, tokens);
        bool same = tokens.size() == row.tokens.size();
        for (std::size_t k = 0; same && k < tokens.size(); ++k) {
            const auto& t = tokens[k];
            same = t.text == row.tokens[k].text && marks(t) == row.tokens[k].marks &&
                   row.text.substr(t.begin, t.end - t.begin).size() == t.text.size();
        }
        if (same) continue;
        ++failed;
        std::printf("differs: \"%.*s\":", static_cast<int>(row.text.size()), row.text.data());
        for (const auto& t : tokens) {
            const std::string m = marks(t);
            std::printf(" [%.*s %s]", static_cast<int>(t.text.size()), t.text.data(), m.c_str());
        }
        std::printf("\n");
    }
    std::printf("%d of %zu rows differ\n", failed, std::size(rows));
    return failed == 0 ? 0 : 1;
}
