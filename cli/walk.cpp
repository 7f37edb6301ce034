#include "walk.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "glob.hpp"
#include "platform.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define tempiro_read _read
#define tempiro_close _close
#else
#include <unistd.h>
#define tempiro_read ::read
#define tempiro_close ::close
#endif

namespace tempiro::cli {
namespace fs = std::filesystem;
namespace {

// A file that holds a NUL byte in its first binary_probe_size bytes.
bool looks_binary(const std::string& path) {
    const int file = platform::open_for_reading(path);
    if (file < 0) return false;  // reported when it is read
    char probe[binary_probe_size];
    std::size_t got = 0;
    while (got < sizeof probe) {
        const auto n = tempiro_read(file, probe + got, static_cast<unsigned>(sizeof probe - got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    tempiro_close(file);
    return std::memchr(probe, '\0', got) != nullptr;
}

bool any_match(const std::vector<std::string>& globs, std::string_view name) {
    return std::any_of(globs.begin(), globs.end(),
                       [&](const std::string& glob) { return glob_match(glob, name); });
}

Input error_input(const std::string& path, const std::string& why) {
    Input input;
    input.path = path;
    input.error = path + ": " + why;
    return input;
}

class Walker {
public:
    Walker(const Options& options, std::vector<Input>& inputs) : options_(options), inputs_(inputs) {}

    // A name from the command line: links to it are followed.
    void named(const std::string& name) {
        if (name == "-") return add_stream("-");
        const fs::path native = platform::native_path(name);
        std::error_code error;
        const fs::file_status status = fs::status(native, error);
        if (error) return inputs_.push_back(error_input(name, platform::describe(error)));
        if (fs::is_directory(status)) {
            if (recursive()) return directory(name, native);
            return inputs_.push_back(error_input(name, "is a directory (use -r to read it)"));
        }
        if (fs::is_regular_file(status)) {
            if (chosen(platform::utf8_name(native.filename())) &&
                (options_.binary != Options::Binary::WithoutMatch || !looks_binary(name)))
                add_file(name, native);
            return;
        }
        add_stream(name);  // a pipe or a device, read as a stream
    }

    // A directory's entries, in name order; `shown` is its path as printed,
    // empty for the current directory when no name was given.
    void directory(const std::string& shown, const fs::path& native) {
        std::error_code error;
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(native, error), end; !error && it != end; it.increment(error))
            entries.push_back(it->path());
        if (error) return inputs_.push_back(error_input(shown.empty() ? "." : shown, platform::describe(error)));
        std::sort(entries.begin(), entries.end());
        ancestors_.push_back(native);
        for (const fs::path& entry : entries) found(shown, entry);
        ancestors_.pop_back();
    }

private:
    bool recursive() const { return options_.recursive || options_.dereference_recursive; }

    // Whether --include and --exclude let a file of this base name be read.
    bool chosen(std::string_view name) const {
        if (any_match(options_.exclude, name)) return false;
        return options_.include.empty() || any_match(options_.include, name);
    }

    void found(const std::string& parent, const fs::path& native) {
        const std::string name = platform::utf8_name(native.filename());
        if (name == ".git" || (name[0] == '.' && !options_.hidden)) return;
        const std::string shown = platform::utf8_name(platform::native_path(parent) / native.filename());
        std::error_code error;
        fs::file_status status = fs::symlink_status(native, error);
        if (!error && fs::is_symlink(status)) {
            if (!options_.dereference_recursive) return;
            status = fs::status(native, error);
        }
        if (error) return inputs_.push_back(error_input(shown, platform::describe(error)));
        if (fs::is_directory(status)) {
            if (any_match(options_.exclude_dir, name) || inside_itself(native)) return;
            return directory(shown, native);
        }
        if (fs::is_regular_file(status) && chosen(name) &&
            (options_.binary == Options::Binary::Text || !looks_binary(shown)))
            add_file(shown, native);
    }

    // Under -R, a link back to a directory being read: read it once only.
    bool inside_itself(const fs::path& native) const {
        if (!options_.dereference_recursive) return false;
        std::error_code error;
        return std::any_of(ancestors_.begin(), ancestors_.end(),
                           [&](const fs::path& ancestor) { return fs::equivalent(ancestor, native, error); });
    }

    void add_file(const std::string& shown, const fs::path& native) {
        Input input;
        input.path = shown;
        std::error_code error;
        input.size = fs::file_size(native, error);
        if (error) input.error = shown + ": " + platform::describe(error);
        inputs_.push_back(std::move(input));
    }

    void add_stream(const std::string& shown) {
        Input input;
        input.path = shown;
        input.stream = true;
        inputs_.push_back(std::move(input));
    }

    const Options& options_;
    std::vector<Input>& inputs_;
    std::vector<fs::path> ancestors_;
};

}  // namespace

std::vector<Input> list_inputs(const Options& options) {
    std::vector<Input> inputs;
    Walker walker(options, inputs);
    for (const std::string& name : options.inputs) walker.named(name);
    if (options.inputs.empty()) {
        if (options.recursive || options.dereference_recursive)
            walker.directory("", platform::native_path("."));
        else
            walker.named("-");
    }
    return inputs;
}

bool one_plain_input(const Options& options) {
    const bool recursive = options.recursive || options.dereference_recursive;
    if (options.inputs.empty()) return !recursive;
    if (options.inputs.size() != 1) return false;
    if (!recursive || options.inputs[0] == "-") return true;
    std::error_code error;
    return !fs::is_directory(fs::status(platform::native_path(options.inputs[0]), error));
}

}  // namespace tempiro::cli
