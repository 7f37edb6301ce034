// What a run does, decided once from the options: the only thing the
// engine, the emitter and the printer read of them.
#pragma once

#include <cstdint>
#include <optional>

#include "encoding.hpp"
#include "output.hpp"
#include "tempiro/calendar.hpp"

namespace tempiro::cli {

enum class Mode { Lines, Json, Count, Paths };

struct ScanSettings {
    bool prose = true;  // the prose scan; else the library's exact one
    bool wide = false;  // with prose: the wide reading, every form, on the prose scan's terms
    bool typed_spellings = true;  // for the wide reading
    bool ignore_case = false;
    bool whole_words = false;  // for the exact scan: only phrases that are whole words
};

struct Settings {
    Mode mode = Mode::Lines;
    ScanSettings scan;
    bool quiet = false;  // stop at the first phrase of any input
    bool count = false;  // print each input's count (Mode::Count)
    bool list_matching = true;  // Mode::Paths: the inputs with a phrase, else those without
    bool flush_each = false;  // flush the output after each piece's part of it
    bool messages = true;  // say on standard error why an input was not read
    std::optional<Encoding> encoding;  // --encoding, if given
    std::uint64_t max_count = UINT64_MAX;  // phrases taken from each input
    CalendarDate today{};
    OutputStyle style;

    bool places() const noexcept { return mode == Mode::Lines || mode == Mode::Json; }
};

}  // namespace tempiro::cli
