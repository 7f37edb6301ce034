#include "emit.hpp"

namespace tempiro::cli {

bool Emitter::take(const Found& found, std::string& out, std::vector<std::size_t>& ends) {
    ++count_;
    switch (settings_.mode) {
        case Mode::Lines: append_line(out, path_, found, settings_.today, settings_.style); break;
        case Mode::Json: append_json(out, path_, found, settings_.today, settings_.style); break;
        case Mode::Count: break;
        case Mode::Paths: return false;
    }
    if (settings_.max_count != UINT64_MAX) ends.push_back(out.size());
    return !settings_.quiet && count_ < settings_.max_count;
}

}  // namespace tempiro::cli
