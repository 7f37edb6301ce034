// A wide phrase's fields (their names and words as small ids), and the
// stable names of kinds and grains.
#include "tempiro/wide.hpp"

#include <algorithm>
#include <array>

namespace tempiro {

std::string_view wide_kind_name(WideKind kind) noexcept {
    switch (kind) {
        case WideKind::Library: return "library";
        case WideKind::ClockTime: return "clock_time";
        case WideKind::TimeRange: return "time_range";
        case WideKind::PartOfDay: return "part_of_day";
        case WideKind::Date: return "date";
        case WideKind::Month: return "month";
        case WideKind::Year: return "year";
        case WideKind::Period: return "period";
        case WideKind::PastDay: return "past_day";
        case WideKind::Offset: return "offset";
        case WideKind::WeekdayDate: return "weekday_date";
        case WideKind::DayTime: return "day_time";
        case WideKind::WeekdayOfWeek: return "weekday_of_week";
        case WideKind::Bound: return "bound";
        case WideKind::Range: return "range";
        case WideKind::Repetition: return "repetition";
        case WideKind::Holiday: return "holiday";
    }
    // Reached only by a value that matches no enumerator above. With no default case, a compiler
    // that warns about unhandled enumerators can point out a kind added without a name.
    return "library";
}

std::string_view grain_name(Grain grain) noexcept {
    switch (grain) {
        case Grain::Minute: return "minute";
        case Grain::Hour: return "hour";
        case Grain::PartOfDay: return "part_of_day";
        case Grain::Day: return "day";
        case Grain::Week: return "week";
        case Grain::Weekend: return "weekend";
        case Grain::Month: return "month";
        case Grain::Year: return "year";
    }
    return "day";
}

// Sets a field, replacing the value if the name is already there. It returns false, with nothing
// changed, only when the name is new and max_fields are in use; a full phrase still accepts new
// values for its existing names.
bool WidePhrase::put(std::uint16_t name, std::int64_t value, bool word) {
    std::uint16_t* names = spill_ ? spill_->names : names_;
    std::int64_t* values = spill_ ? spill_->values : values_;
    std::size_t i = 0;
    while (i < count_ && names[i] != name) ++i;
    if (i == count_) {
        if (count_ == max_fields) return false;
        // The inline arrays are full, so the fields move to the heap, keeping their positions
        // because the bits of words_ refer to them. Both local pointers must then be aimed at the
        // new arrays, or the writes below would go to the old ones.
        if (!spill_ && count_ == inline_fields) {
            spill_ = new Spill;
            std::copy_n(names_, count_, spill_->names);
            std::copy_n(values_, count_, spill_->values);
            names = spill_->names;
            values = spill_->values;
        }
        names[count_++] = name;
    }
    values[i] = value;
    // Bit i tells whether values[i] is a word's id or a plain number. It is cleared as well as
    // set, since a replacement may change the sort: a number put over a word in field 3 clears bit
    // 8. Sixteen bits allow for sixteen fields at most.
    const auto bit = static_cast<std::uint16_t>(1u << i);
    words_ = static_cast<std::uint16_t>(word ? words_ | bit : words_ & ~bit);
    return true;
}

}  // namespace tempiro
