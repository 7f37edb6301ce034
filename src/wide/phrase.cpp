// A wide phrase's fields, and the stable names of kinds and grains.
#include "tempiro/wide.hpp"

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

std::optional<std::int64_t> WidePhrase::number(std::string_view name) const noexcept {
    for (const WideField& field : fields())
        if (field.name == name && field.word.empty()) return field.number;
    return std::nullopt;
}

std::string_view WidePhrase::word(std::string_view name) const noexcept {
    for (const WideField& field : fields())
        if (field.name == name) return field.word;
    return {};
}

bool WidePhrase::has(std::string_view name) const noexcept {
    for (const WideField& field : fields())
        if (field.name == name) return true;
    return false;
}

void WidePhrase::set(std::string_view name, std::int64_t number) noexcept {
    for (std::size_t i = 0; i < count_; ++i)
        if (fields_[i].name == name) {
            fields_[i] = {name, number, {}};
            return;
        }
    if (count_ < max_fields) fields_[count_++] = {name, number, {}};
}

void WidePhrase::set(std::string_view name, std::string_view word) noexcept {
    for (std::size_t i = 0; i < count_; ++i)
        if (fields_[i].name == name) {
            fields_[i] = {name, 0, word};
            return;
        }
    if (count_ < max_fields) fields_[count_++] = {name, 0, word};
}

}  // namespace tempiro
