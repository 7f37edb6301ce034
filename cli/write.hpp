// Writing the program's output: stopped at the first failed write, with the
// reason said once on standard error.
#pragma once

#include <string>
#include <string_view>

namespace tempiro::cli {

// Where results go. A write or flush that fails makes every later one fail
// too, so a caller may check only now and then.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool write(std::string_view text) = 0;
    virtual bool flush() = 0;
    bool failed() const noexcept { return failed_; }

protected:
    bool failed_ = false;
};

// Standard output, on its descriptor, buffered up to a fixed size. The first
// failure is reported as "tempiro: write error: REASON".
class StandardOutput final : public Sink {
public:
    StandardOutput() = default;
    ~StandardOutput() override;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;
    bool write(std::string_view text) override;
    bool flush() override;

private:
    std::string buffer_;
};

// Writes all of `text` to standard output at once, unbuffered, reporting a
// failure as StandardOutput does; for the program's other output (--help,
// --version). Returns false after a failure.
bool write_out(std::string_view text);

}  // namespace tempiro::cli
