#include "walk.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <type_traits>

#include "glob.hpp"
#include "platform.hpp"

namespace tempiro::cli {
namespace fs = std::filesystem;
namespace {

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
            if (chosen(platform::utf8_name(native.filename())))
                add_file(name, native, probes_binary(options_, false));
            return;
        }
        add_stream(name);  // a pipe or a device, read as a stream
    }

    // A directory's entries, in name order; `shown` is its path as printed,
    // empty for the current directory when no name was given.
    void directory(const std::string& shown, const fs::path& native) {
        std::error_code error;
        std::vector<Entry> entries;
        for (fs::directory_iterator it(native, error), end; !error && it != end; it.increment(error))
            entries.push_back({base_name(it->path()), *it});
        if (error) return inputs_.push_back(error_input(shown.empty() ? "." : shown, platform::describe(error)));
        // By name, as the paths of one folder compare; the names alone cost
        // far less to compare than the paths.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        ancestors_.push_back(native);
        const auto folder = std::make_shared<Folder>(platform::utf8_name(native));
        for (const Entry& entry : entries) found(shown, entry, folder);
        ancestors_.pop_back();
    }

private:
    struct Entry {
        std::string name;  // UTF-8
        fs::directory_entry entry;
    };

    // The last part of an entry's path, in UTF-8: cut from the path's own
    // bytes where they are UTF-8 already.
    template <typename Path>
    static std::string base_name(const Path& path) {
        if constexpr (std::is_same_v<typename Path::string_type, std::string> && Path::preferred_separator == '/') {
            const std::string& full = path.native();
            return full.substr(full.rfind('/') + 1);
        } else {
            return platform::utf8_name(path.filename());
        }
    }

    // The path shown for a name in the folder shown as `parent`.
    static std::string shown_path(const std::string& parent, const std::string& name) {
        if (parent.empty()) return name;
        return parent.back() == '/' ? parent + name : parent + '/' + name;
    }

    bool recursive() const { return options_.recursive || options_.dereference_recursive; }

    // Whether --include and --exclude let a file of this base name be read.
    bool chosen(std::string_view name) const {
        if (any_match(options_.exclude, name)) return false;
        return options_.include.empty() || any_match(options_.include, name);
    }

    // An entry of a directory, its kind as the directory listed it where
    // the system says (no call for it), else from a status call. A file is
    // looked at for a NUL byte when it is read, not here.
    void found(const std::string& parent, const Entry& listed, const std::shared_ptr<Folder>& folder) {
        const fs::directory_entry& entry = listed.entry;
        const fs::path& native = entry.path();
        const std::string& name = listed.name;
        if (name == ".git" || (name[0] == '.' && !options_.hidden)) return;
        const std::string shown = fs::path::preferred_separator == '/'
                                      ? shown_path(parent, name)
                                      : platform::utf8_name(platform::native_path(parent) / native.filename());
        std::error_code error;
        const bool link = entry.is_symlink(error);
        if (!error && link && !options_.dereference_recursive) return;
        fs::file_type type = fs::file_type::none;
        if (!error) type = link ? entry.status(error).type() : kind(entry, error);
        if (error) return inputs_.push_back(error_input(shown, platform::describe(error)));
        if (type == fs::file_type::directory) {
            if (any_match(options_.exclude_dir, name) || inside_itself(native)) return;
            return directory(shown, native);
        }
        if (type == fs::file_type::regular && chosen(name)) {
            add_file(shown, native, probes_binary(options_, true));
            inputs_.back().folder = folder;
            inputs_.back().name = name;
            folder->add_file();
        }
    }

    // The kind of an entry that is no link.
    static fs::file_type kind(const fs::directory_entry& entry, std::error_code& error) {
        if (entry.is_regular_file(error)) return fs::file_type::regular;
        if (!error && entry.is_directory(error)) return fs::file_type::directory;
        return fs::file_type::unknown;
    }

    // Under -R, a link back to a directory being read: read it once only.
    bool inside_itself(const fs::path& native) const {
        if (!options_.dereference_recursive) return false;
        std::error_code error;
        return std::any_of(ancestors_.begin(), ancestors_.end(),
                           [&](const fs::path& ancestor) { return fs::equivalent(ancestor, native, error); });
    }

    // A file found under a directory is sized later, with the others (see
    // size_found); one named is sized now.
    void add_file(const std::string& shown, const fs::path& native, bool found = false) {
        Input input;
        input.path = shown;
        input.probe_binary = found;
        if (found) {
            unsized_.push_back({inputs_.size(), native});
        } else {
            std::error_code error;
            input.size = fs::file_size(native, error);
            if (error) input.error = shown + ": " + platform::describe(error);
        }
        inputs_.push_back(std::move(input));
    }

public:
    // The sizes of the files found under directories, on up to `threads`
    // threads: a call each, which on a tree of small files costs as much as
    // reading them, so the threads share it rather than one listing alone.
    void size_found(unsigned threads) {
        constexpr std::size_t least_per_thread = 512;
        const std::size_t count = unsized_.size();
        threads = static_cast<unsigned>(std::clamp<std::size_t>(count / least_per_thread, 1, threads));
        // Each run of files in one folder sized with the folder held open.
        const auto size_some = [&](std::size_t from, std::size_t to) {
            const Folder* open = nullptr;
            int descriptor = -1;
            for (std::size_t i = from; i < to; ++i) {
                Input& input = inputs_[unsized_[i].input];
                if (input.folder.get() != open) {
                    platform::close_folder(descriptor);
                    open = input.folder.get();
                    descriptor = platform::open_folder(open->path());
                }
                std::error_code error;
                if (!platform::size_in_folder(descriptor, input.name, unsized_[i].native, input.size, error))
                    input.error = input.path + ": " + platform::describe(error);
            }
            platform::close_folder(descriptor);
        };
        std::vector<std::thread> helpers;
        std::size_t from = 0;
        for (unsigned t = 1; t < threads; ++t) {
            const std::size_t to = count * t / threads;
            try {
                helpers.emplace_back(size_some, from, to);
            } catch (const std::system_error&) {
                break;  // the rest on this thread
            }
            from = to;
        }
        size_some(from, count);
        for (std::thread& helper : helpers) helper.join();
        unsized_.clear();
    }

private:

    void add_stream(const std::string& shown) {
        Input input;
        input.path = shown;
        input.stream = true;
        inputs_.push_back(std::move(input));
    }

    const Options& options_;
    std::vector<Input>& inputs_;
    std::vector<fs::path> ancestors_;
    struct Unsized {
        std::size_t input;
        fs::path native;
    };
    std::vector<Unsized> unsized_;
};

}  // namespace

std::vector<Input> list_inputs(const Options& options, unsigned threads) {
    std::vector<Input> inputs;
    Walker walker(options, inputs);
    for (const std::string& name : options.inputs) walker.named(name);
    if (options.inputs.empty()) {
        if (options.recursive || options.dereference_recursive)
            walker.directory("", platform::native_path("."));
        else
            walker.named("-");
    }
    walker.size_found(threads);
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
