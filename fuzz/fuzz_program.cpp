// libFuzzer harness for the command-line program's engine, driven in
// process. The input, repeated until it spans several of the smallest
// pieces, is written to a file; the run with one piece must print, byte for
// byte, what the run with the smallest pieces prints (on the printer's
// thread alone for most inputs, on three threads for some), for lines, JSON
// and counts; and the count must be that of the library's scan of the text
// with each broken sequence replaced.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "input.hpp"
#include "options.hpp"
#include "run.hpp"
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/parse.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/wide.hpp"
#include "text.hpp"
#include "write.hpp"

namespace {

class Collected final : public tempiro::cli::Sink {
public:
    bool write(std::string_view text) override {
        text_ += text;
        return true;
    }
    bool flush() override { return true; }
    std::string text_;
};

std::string path_for_this_process() {
    return "/tmp/fuzz_program_" + std::to_string(static_cast<long>(getpid())) + ".txt";
}

std::string run(tempiro::cli::Options options, unsigned jobs, std::size_t piece, int& status) {
    options.jobs = jobs;
    options.block_size = piece;
    Collected out;
    status = tempiro::cli::run(options, *tempiro::CalendarDate::from_ymd(2024, 5, 15), out);
    return out.text_;
}

void fail(const char* what, std::string_view a, std::string_view b) {
    std::fprintf(stderr, "fuzz_program: %s\n--- one thread:\n%.*s\n--- several:\n%.*s\n", what,
                 static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text;
    // The first byte picks how many copies: from one piece to four or five
    // of the smallest, enough for a piece with others on both sides.
    const std::size_t copies =
        1 + (static_cast<unsigned char>(bytes[0]) % 4) * (tempiro::cli::min_piece_size * 3 / 2) / size;
    for (std::size_t i = 0; i < copies; ++i) text += bytes;
    const std::string path = path_for_this_process();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) std::abort();

    tempiro::cli::Options base;
    base.inputs = {path};
    // Every reading: the wide one and the prose one, whose rules read the
    // bytes around each stretch, and the exact one; case folded on the
    // first byte's say.
    base.ignore_case = (static_cast<unsigned char>(bytes[0]) & 0x80) != 0;
    static constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};
    // Most inputs have their pieces read by the printer alone, in this
    // thread: the pieces, their context and the chain of places are the
    // same code, without a thread to start and join. One in eight, by its
    // last byte, has them read by three threads.
    const unsigned jobs = static_cast<unsigned char>(bytes[size - 1]) % 8 == 0 ? 3 : 1;
    using Forms = tempiro::cli::Options::Forms;
    struct Reading {
        bool every_position;
        Forms forms;
    };
    for (const Reading reading : {Reading{false, Forms::All}, Reading{false, Forms::Library},
                                  Reading{true, Forms::Library}}) {
        const bool every_position = reading.every_position;
        for (int mode = 0; mode < 3; ++mode) {
            tempiro::cli::Options options = base;
            options.every_position = every_position;
            options.forms = reading.forms;
            options.json = mode == 1;
            options.count = mode == 2;
            int one_status = 0, many_status = 0;
            const std::string one = run(options, 1, std::size_t{1} << 30, one_status);
            const std::size_t piece = tempiro::cli::min_piece_size + static_cast<unsigned char>(bytes[0]) % 7;
            const std::string many = run(options, jobs, piece, many_status);
            if (one != many || one_status != many_status) fail("the outputs differ", one, many);
            if (mode != 2) continue;
            // One input: the count alone, that of the library's scan of the whole text.
            std::size_t count = 0;
            if (every_position && !base.ignore_case) {
                count = tempiro::extract_matches(tempiro_fuzz::valid_utf8(text), grammar).size();
            } else if (!every_position && reading.forms == Forms::All) {
                tempiro::WideOptions wide;
                wide.ignore_case = base.ignore_case;
                count = tempiro::extract_wide(text, wide).size();
            } else if (!every_position) {
                count = tempiro::extract_prose(text, grammar, {base.ignore_case, 0}).size();
            } else {
                continue;  // the exact scan of a folded copy: the outputs above are compared
            }
            const std::string expected = std::to_string(count) + "\n";
            if (one != expected) fail("the count is not the library's", expected, one);
        }
    }
    std::remove(path.c_str());
    return 0;
}
