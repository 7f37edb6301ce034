// A wide phrase's fields (their names and words as small ids), and the
// stable names of kinds and grains.
#include "tempiro/wide.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <string>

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

namespace detail {
namespace {

// The strings outside the table that callers have set, kept for the process.
struct Kept {
    std::mutex lock;
    std::deque<std::string> texts;
    std::map<std::string, std::uint16_t, std::less<>> ids;
};
Kept& kept() {
    static Kept* one = new Kept;  // never destroyed: phrases may outlive statics
    return *one;
}

}  // namespace

std::uint16_t wide_kept_id(std::string_view text, bool keep) noexcept {
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    if (const auto found = k.ids.find(text); found != k.ids.end()) return found->second;
    if (!keep || k.texts.size() >= std::size_t{wide_no_id} - wide_known) return wide_no_id;
    try {
        const auto id = static_cast<std::uint16_t>(wide_known + k.texts.size());
        k.texts.emplace_back(text);
        try {
            k.ids.emplace(k.texts.back(), id);
        } catch (...) {
            k.texts.pop_back();
            throw;
        }
        return id;
    } catch (...) {
        return wide_no_id;  // out of memory: the field is not set
    }
}

std::string_view wide_kept_text(std::uint16_t id) noexcept {
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    return id - wide_known < static_cast<int>(k.texts.size()) ? std::string_view(k.texts[id - wide_known])
                                                               : std::string_view();
}

}  // namespace detail

void WidePhrase::put(std::uint16_t name, std::int64_t value, bool word) noexcept {
    std::uint16_t* names = spill_ ? spill_->names : names_;
    std::int64_t* values = spill_ ? spill_->values : values_;
    std::size_t i = 0;
    while (i < count_ && names[i] != name) ++i;
    if (i == count_) {
        if (count_ == max_fields) return;
        if (!spill_ && count_ == inline_fields) {
            spill_ = new (std::nothrow) Spill;
            if (!spill_) return;  // out of memory: the field is not set
            std::copy_n(names_, count_, spill_->names);
            std::copy_n(values_, count_, spill_->values);
            names = spill_->names;
            values = spill_->values;
        }
        names[count_++] = name;
    }
    values[i] = value;
    const auto bit = static_cast<std::uint16_t>(1u << i);
    words_ = static_cast<std::uint16_t>(word ? words_ | bit : words_ & ~bit);
}

}  // namespace tempiro
