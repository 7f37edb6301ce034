// Which of the wide scan's places are worth reading the grammar around.
// Most anchors are numbers, and most numbers are no dates: a count
// («3 pessoas»), a cell of a table («123   45»), a code. Two tests, the
// first a judgement, the second exact.
#pragma once

#include <cstddef>
#include <string_view>

namespace tempiro::wide {

// Whether the number at p is worth reading around: not one followed by a
// word that makes it a count («3 pessoas», «10 km») after a word that leads
// no date, nor a version («3.2»), nor «4: Formato». A judgement: a number
// it turns away could, rarely, have begun a phrase.
bool worth_reading(std::string_view text, std::size_t p) noexcept;

// Whether the number or the word at p is one that no phrase the grammar
// reads can hold, whatever comes before `window_begin` (where the
// grammar's tokens begin). Words: a unit in the plural with no count before
// it («os dias»), «segundos», «segundo» but before «semestre». Numbers:
// a run of more than four digits; a number of three that no unit follows (a
// count of three digits is one of days, weeks, months or years: «há 100
// dias»); one of one or two digits with nothing beside it that makes it a
// day, an hour or a count («foram 3, e»); one of four after a word that
// leads no year («ISO 8601», «Copyright 2009»); one between two others in a
// row («123   45   2024»), since no phrase reads two numbers with only
// blanks between them; numbers joined by hyphens that are no date
// («2008-2012»). Exact: the grammar read there would find nothing, so the
// scan need not cut the line into tokens (wide_scan_places in tests/cpp
// checks it against the grammar).
bool holds_no_phrase(std::string_view text, std::size_t p, std::size_t window_begin) noexcept;

}  // namespace tempiro::wide
