// What a grammar rule works on and gives back: the cursor, a vocabulary entry,
// a rule's result and its failure.
#pragma once

#include <cstdint>
#include <string_view>

namespace tempiro {

// The unread rest of the input: a view into the caller's UTF-8 text, never a
// copy. Rules take it by reference and move it forward over what they read.
using Cursor = std::string_view;

// The failure of a rule. Every failure is recoverable: an enclosing choice goes
// on with its next alternative. No rule adds a context label, so none is kept;
// the only cause a failure can carry is the overflow of a digit run, and the
// top-level rule never lets it out. Making or dropping one allocates nothing.
struct Failure {
    enum class Cause : std::uint8_t { None, IntegerOverflow };

    Cause cause = Cause::None;

    friend constexpr bool operator==(Failure, Failure) noexcept = default;
};

// A vocabulary entry: an exact UTF-8 literal and the value it stands for.
template <class T>
struct Word {
    std::string_view text;
    T value;
};

// The literal of a table entry, with or without a value: the one way every
// user of the vocabulary tables (matching, start tables, test generators)
// reads them.
constexpr std::string_view text_of(std::string_view word) noexcept { return word; }
template <class T>
constexpr std::string_view text_of(const Word<T>& word) noexcept { return word.text; }

// Either a payload or a failure.
template <class T>
class Result {
public:
    constexpr Result(T value) noexcept : value_(value), ok_(true) {}
    constexpr Result(Failure failure) noexcept : failure_(failure) {}

    constexpr explicit operator bool() const noexcept { return ok_; }
    constexpr const T& operator*() const noexcept { return value_; }
    constexpr const T* operator->() const noexcept { return &value_; }
    constexpr Failure failure() const noexcept { return failure_; }

private:
    T value_{};
    Failure failure_{};
    bool ok_ = false;
};

}  // namespace tempiro
