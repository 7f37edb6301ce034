// Rows of scans timed over one text in ns per byte, for the speed benchmarks
// that compare scans: the rows take turns in every round (the machine may be
// busy, so what one run's ratios say carries over), and each row's figure is
// the median of its rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace speed_rows {

struct Row {
    const char* name;
    std::size_t (*run)(std::string_view);  // what it found
    std::vector<double> times;             // ns per byte, a round each
    std::size_t count = 0;
};

// The bytes of the file at `path`, or none when it cannot be read.
inline std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `rounds` rounds over `text`, every row once a round, in order.
template <std::size_t N>
void run_rounds(std::string_view text, Row (&rows)[N], int rounds) {
    for (int r = 0; r < rounds; ++r)
        for (Row& row : rows) {
            const auto start = std::chrono::steady_clock::now();
            row.count = row.run(text);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            row.times.push_back(std::chrono::duration<double, std::nano>(elapsed).count() /
                                static_cast<double>(text.size()));
        }
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace speed_rows
