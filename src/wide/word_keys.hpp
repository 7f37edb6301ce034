// Short words as keys: the bytes of a word of at most sixteen packed into
// two 64-bit integers, and sets of them made at compile time from the
// grammar's tables, so that the places' tests ask whether a word is in a
// list with one or two comparisons of integers rather than one of strings
// per entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tempiro::wide {

// Byte k of a word at bits 8k (k < 8) of lo, and 8(k - 8) of hi. Words hold
// no zero byte, so a word and the same word longer have different keys.
struct WordKey {
    std::uint64_t lo = 0, hi = 0;

    static constexpr std::size_t most = 16;

    friend constexpr bool operator==(const WordKey&, const WordKey&) noexcept = default;
    constexpr bool empty() const noexcept { return (lo | hi) == 0; }

    // The key of `word`, none (empty) when it is longer than `most`.
    static constexpr WordKey of(std::string_view word) noexcept {
        WordKey key;
        if (word.size() > most) return key;
        for (std::size_t k = 0; k < word.size(); ++k) {
            const std::uint64_t byte = static_cast<unsigned char>(word[k]);
            (k < 8 ? key.lo : key.hi) |= byte << (8 * (k % 8));
        }
        return key;
    }
    // The key of `word` read from its end: its last byte first.
    static constexpr WordKey of_end(std::string_view word) noexcept {
        WordKey key;
        if (word.size() > most) return key;
        for (std::size_t k = 0; k < word.size(); ++k) {
            const std::uint64_t byte = static_cast<unsigned char>(word[word.size() - 1 - k]);
            (k < 8 ? key.lo : key.hi) |= byte << (8 * (k % 8));
        }
        return key;
    }
};

template <class Entry>
constexpr std::string_view text_of_entry(const Entry& entry) noexcept {
    if constexpr (requires { entry.text; }) {
        return entry.text;
    } else {
        return std::string_view(entry);
    }
}

// A set of words, open addressing in a table at least twice its size. Every
// word of its tables fits a key, so a longer word asked for is in none.
template <std::size_t Slots>
class WordSet {
    static_assert((Slots & (Slots - 1)) == 0, "a power of two");

public:
    template <class... Tables>
    constexpr explicit WordSet(const Tables&... tables) noexcept {
        (add_table(tables), ...);
    }

    constexpr bool has(WordKey key) const noexcept {
        if (key.empty()) return false;
        for (std::size_t i = slot(key);; i = (i + 1) & (Slots - 1)) {
            if (keys_[i] == key) return true;
            if (keys_[i].empty()) return false;
        }
    }
    constexpr bool has(std::string_view word) const noexcept { return has(WordKey::of(word)); }

private:
    static constexpr std::size_t slot(WordKey key) noexcept {
        const std::uint64_t mixed = (key.lo ^ (key.hi * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(mixed >> 40) & (Slots - 1);
    }
    template <class Table>
    constexpr void add_table(const Table& table) noexcept {
        for (const auto& entry : table) add(WordKey::of(text_of_entry(entry)));
    }
    constexpr void add(WordKey key) noexcept {
        if (key.empty()) a_word_of_a_WordSet_empty_or_longer_than_a_WordKey_holds();
        std::size_t i = slot(key);
        while (!keys_[i].empty() && !(keys_[i] == key)) i = (i + 1) & (Slots - 1);
        if (keys_[i].empty() && 2 * ++count_ > Slots) more_words_than_half_the_slots_of_a_WordSet();
        keys_[i] = key;
    }
    // Never defined: a call at compile time is the error.
    static void a_word_of_a_WordSet_empty_or_longer_than_a_WordKey_holds() noexcept;
    static void more_words_than_half_the_slots_of_a_WordSet() noexcept;

    std::array<WordKey, Slots> keys_{};
    std::size_t count_ = 0;
};

// The words of some tables that the last bytes of a word may be, told all
// at once: `ending(key)`, with the key of the word read from its end
// (WordKey::of_end), sets bit i when word i ends it (the words in the order
// of the tables).
template <std::size_t N>
class WordEnds {
    static_assert(N <= 64);

public:
    template <std::size_t... Sizes>
    constexpr explicit WordEnds(const std::string_view (&... tables)[Sizes]) noexcept {
        static_assert((Sizes + ...) == N);
        std::size_t i = 0;
        const auto add = [&](std::string_view word) {
            if (word.empty() || word.size() > WordKey::most) a_word_of_WordEnds_empty_or_too_long();
            keys_[i] = WordKey::of_end(word);
            sizes_[i] = word.size();
            const std::size_t low = word.size() < 8 ? word.size() : 8, high = word.size() - low;
            masks_[i].lo = low == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * low)) - 1;
            masks_[i].hi = high == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * high)) - 1;
            ++i;
        };
        ((
             [&] {
                 for (const std::string_view word : tables) add(word);
             }()),
         ...);
    }

    constexpr std::uint64_t ending(WordKey end) const noexcept {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const bool same = (((end.lo & masks_[i].lo) ^ keys_[i].lo) | ((end.hi & masks_[i].hi) ^ keys_[i].hi)) == 0;
            bits |= std::uint64_t{same} << i;
        }
        return bits;
    }
    constexpr std::size_t size_of(std::size_t i) const noexcept { return sizes_[i]; }

private:
    // Never defined: a call at compile time is the error.
    static void a_word_of_WordEnds_empty_or_too_long() noexcept;

    std::array<WordKey, N> keys_{}, masks_{};
    std::array<std::size_t, N> sizes_{};
};

template <std::size_t... Sizes>
WordEnds(const std::string_view (&... tables)[Sizes]) -> WordEnds<(Sizes + ...)>;

}  // namespace tempiro::wide
