#include "walk.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace tempiro::cli {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t binary_probe = 8192;

// A file found in a directory that holds a NUL byte in its first 8 KiB.
bool looks_binary(const std::string& path) {
    std::FILE* file = platform::open_file(path);
    if (!file) return false;  // reported when it is read
    char probe[binary_probe];
    const std::size_t got = std::fread(probe, 1, sizeof probe, file);
    std::fclose(file);
    return std::memchr(probe, '\0', got) != nullptr;
}

Input error_input(const std::string& path, const std::string& why) {
    Input input;
    input.path = path;
    input.error = path + ": " + why;
    return input;
}

void add(std::vector<Input>& inputs, const std::string& path, bool recursive, bool listed);

void add_directory(std::vector<Input>& inputs, const std::string& path) {
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(platform::native_path(path), error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    if (error) {
        inputs.push_back(error_input(path, platform::describe(error)));
        return;
    }
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        const fs::file_status link = fs::symlink_status(entry, error);
        if (!error && fs::is_symlink(link) && fs::is_directory(fs::status(entry, error))) continue;
        const std::string name = platform::utf8_name(entry);
        add(inputs, name, true, true);
    }
}

// `listed`: found in a directory rather than named by the user.
void add(std::vector<Input>& inputs, const std::string& path, bool recursive, bool listed) {
    if (path == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        Input input;
        input.path = path;
        input.stream = true;
        inputs.push_back(std::move(input));
        return;
    }
    std::error_code error;
    const fs::file_status status = fs::status(platform::native_path(path), error);
    if (error) {
        inputs.push_back(error_input(path, platform::describe(error)));
        return;
    }
    if (fs::is_directory(status)) {
        if (recursive)
            add_directory(inputs, path);
        else
            inputs.push_back(error_input(path, "is a directory (use -r to read it)"));
        return;
    }
    if (fs::is_regular_file(status)) {
        if (listed && looks_binary(path)) return;
        Input input;
        input.path = path;
        input.size = fs::file_size(platform::native_path(path), error);
        if (error) input.error = path + ": " + platform::describe(error);
        inputs.push_back(std::move(input));
        return;
    }
    if (listed) return;  // sockets, devices and pipes met while recursing
    Input input;
    input.path = path;
    input.stream = true;
    inputs.push_back(std::move(input));
}

}  // namespace

std::vector<Input> list_inputs(const Options& options) {
    const std::vector<std::string>& names = options.inputs;
    const bool recursive = options.recursive;
    std::vector<Input> inputs;
    for (const std::string& name : names) add(inputs, name, recursive, false);
    if (names.empty()) add(inputs, "-", recursive, false);
    return inputs;
}

}  // namespace tempiro::cli
