#include "walk.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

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

// A folder under -r and what its listing found, in name order: the inputs
// of its files (or of the entries that could not be told) and the folders
// in it, each a listing of its own.
struct Listing {
    std::string shown;  // its path as printed, empty for the current folder when no name was given
    fs::path native;
    const Listing* parent;  // the folder it was found in
    struct Item {
        Input input;
        std::unique_ptr<Listing> folder;  // or, when set, a folder
        bool sized = false;  // a file's size is read
    };
    std::vector<Item> items;
};

// The listings of a tree, each folder listed by whichever thread is free:
// on a tree of many folders the listing costs about as much as the reading.
// A helper starts once there are more folders waiting than threads to take
// them, so a small tree is listed by this thread alone.
class Lister {
public:
    // `list` lists one folder and gives back the folders found in it.
    template <class List>
    void run(Listing& root, unsigned threads, const List& list) {
        waiting_.push_back(&root);
        more_helpers_ = threads > 1;
        threads_ = threads;
        work(list, true);
        for (std::thread& helper : helpers_) helper.join();
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    template <class List>
    void work(const List& list, bool starts_helpers) {
        for (;;) {
            Listing* folder;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !waiting_.empty() || busy_ == 0 || failure_; });
                if (waiting_.empty() || failure_) return;
                folder = waiting_.back();
                waiting_.pop_back();
                ++busy_;
            }
            std::vector<Listing*> found;
            std::exception_ptr failed;
            try {
                found = list(*folder);
            } catch (...) {
                failed = std::current_exception();
            }
            std::size_t waiting;
            {
                std::lock_guard lock(mutex_);
                --busy_;
                try {
                    waiting_.insert(waiting_.end(), found.rbegin(), found.rend());
                } catch (...) {
                    if (!failed) failed = std::current_exception();
                }
                if (failed && !failure_) failure_ = failed;
                waiting = waiting_.size();
            }
            changed_.notify_all();
            // Only this thread starts helpers, and only it touches helpers_.
            if (starts_helpers && more_helpers_ && waiting > helpers_.size() + 1) {
                try {
                    helpers_.emplace_back([this, &list] { work(list, false); });
                } catch (...) {
                    more_helpers_ = false;  // go on with the threads there are
                }
                more_helpers_ = more_helpers_ && helpers_.size() + 1 < threads_;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Listing*> waiting_;
    std::size_t busy_ = 0;
    std::exception_ptr failure_;
    std::vector<std::thread> helpers_;
    bool more_helpers_ = false;
    unsigned threads_ = 1;
};

class Walker {
public:
    Walker(const Options& options, std::vector<Input>& inputs, unsigned threads, bool size_found)
        : options_(options), inputs_(inputs), threads_(threads), size_found_(size_found) {}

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
            if (chosen(platform::utf8_name(native.filename()))) add_named_file(name, native);
            return;
        }
        add_stream(name);  // a pipe or a device, read as a stream
    }

    // A directory's files, in name order; `shown` is its path as printed,
    // empty for the current directory when no name was given.
    void directory(const std::string& shown, const fs::path& native) {
        Listing root{shown, native, nullptr, {}};
        Lister().run(root, threads_, [&](Listing& folder) { return list(folder); });
        inputs_.reserve(inputs_.size() + count_listed(root));
        add_listed(root);
    }

    // The sizes of the files found under directories and not sized with
    // their folder's listing, on up to the walk's threads: a call each,
    // which on a tree of small files costs as much as reading them, so the
    // threads share it rather than one listing alone.
    void size_found() {
        constexpr std::size_t least_per_thread = 512;
        const std::size_t count = unsized_.size();
        const auto threads = static_cast<unsigned>(std::clamp<std::size_t>(count / least_per_thread, 1, threads_));
        // Each run of files in one folder sized with the folder held open.
        const auto size_some = [&](std::size_t from, std::size_t to) {
            const Folder* open = nullptr;
            int descriptor = -1;
            for (std::size_t i = from; i < to; ++i) {
                Input& input = inputs_[unsized_[i]];
                if (input.folder.get() != open) {
                    platform::close_folder(descriptor);
                    open = input.folder.get();
                    descriptor = platform::open_folder(open->path());
                }
                size(input, descriptor);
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
    // The path shown for a name in the folder shown as `parent`.
    static std::string shown_path(const std::string& parent, const std::string& name) {
        if (parent.empty()) return name;
        if (fs::path::preferred_separator != '/')
            return platform::utf8_name(platform::native_path(parent) / platform::native_path(name));
        std::string path;
        path.reserve(parent.size() + 1 + name.size());
        path += parent;
        if (parent.back() != '/') path += '/';
        path += name;
        return path;
    }

    bool recursive() const { return options_.recursive || options_.dereference_recursive; }

    // Whether --include and --exclude let a file of this base name be read.
    bool chosen(std::string_view name) const {
        if (any_match(options_.exclude, name)) return false;
        return options_.include.empty() || any_match(options_.include, name);
    }

    // Lists a folder into its items, by name, and gives back the folders
    // found in it, to be listed in turn. An entry's kind is the one the
    // listing tells where it does (no call for it), else a status call's.
    // A file is looked at for a NUL byte when it is read, not here.
    std::vector<Listing*> list(Listing& folder) const {
        std::vector<platform::FolderEntry> entries;
        std::error_code error;
        std::size_t files = 0;
        if (!platform::list_folder(folder.native, entries, error)) {
            folder.items.push_back({error_input(folder.shown.empty() ? "." : folder.shown, platform::describe(error)), {}});
            return {};
        }
        // By name, as the paths of one folder compare; the names alone cost
        // far less to compare than the paths.
        std::sort(entries.begin(), entries.end(),
                  [](const platform::FolderEntry& a, const platform::FolderEntry& b) { return a.name < b.name; });
        const auto held = std::make_shared<Folder>(platform::utf8_name(folder.native));
        folder.items.reserve(entries.size());
        std::vector<Listing*> found;
        for (const platform::FolderEntry& entry : entries) {
            const std::string& name = entry.name;
            if (name == ".git" || (name[0] == '.' && !options_.hidden)) continue;
            platform::EntryKind kind = entry.kind;
            fs::path native;  // made only where it is needed
            const auto native_of = [&]() -> const fs::path& {
                if (native.empty()) native = folder.native / platform::native_path(name);
                return native;
            };
            if (kind == platform::EntryKind::Unknown && !platform::kind_of(native_of(), false, kind, error)) {
                folder.items.push_back({error_input(shown_path(folder.shown, name), platform::describe(error)), {}});
                continue;
            }
            if (kind == platform::EntryKind::Link) {
                if (!options_.dereference_recursive) continue;
                if (!platform::kind_of(native_of(), true, kind, error)) {
                    folder.items.push_back({error_input(shown_path(folder.shown, name), platform::describe(error)), {}});
                    continue;
                }
            }
            if (kind == platform::EntryKind::Folder) {
                if (any_match(options_.exclude_dir, name) || inside_itself(folder, native_of())) continue;
                auto inner = std::make_unique<Listing>(Listing{shown_path(folder.shown, name), native_of(), &folder, {}});
                found.push_back(inner.get());
                folder.items.push_back({Input{}, std::move(inner)});
            } else if (kind == platform::EntryKind::File && chosen(name)) {
                Input input;
                input.path = shown_path(folder.shown, name);
                input.probe_binary = probes_binary(options_, true);
                input.folder = held;
                input.name = name;
                held->add_file();
                folder.items.push_back({std::move(input), {}});
                ++files;
            }
        }
        // The files' sizes, a call each with the folder held open, here
        // where the folders are shared between the threads; a folder of very
        // many files is sized by all of them, later (size_found).
        if (size_found_ && files > 0 && files <= sized_here) {
            const int descriptor = platform::open_folder(held->path());
            for (Listing::Item& item : folder.items) {
                if (!item.input.folder) continue;
                size(item.input, descriptor);
                item.sized = true;
            }
            platform::close_folder(descriptor);
        }
        return found;
    }

    static constexpr std::size_t sized_here = 4096;

    // A file's size, in the folder `descriptor` holds open (-1: by its path).
    static void size(Input& input, int descriptor) {
        std::error_code error;
        // The path only where the folder could not be held open.
        const fs::path native = descriptor < 0 ? platform::native_path(input.path) : fs::path();
        if (!platform::size_in_folder(descriptor, input.name, native, input.size, error))
            input.error = input.path + ": " + platform::describe(error);
    }

    // Under -R, a link back to a directory being read: read it once only.
    bool inside_itself(const Listing& folder, const fs::path& native) const {
        if (!options_.dereference_recursive) return false;
        std::error_code error;
        for (const Listing* ancestor = &folder; ancestor; ancestor = ancestor->parent)
            if (fs::equivalent(ancestor->native, native, error)) return true;
        return false;
    }

    static std::size_t count_listed(const Listing& folder) {
        std::size_t count = 0;
        for (const Listing::Item& item : folder.items) count += item.folder ? count_listed(*item.folder) : 1;
        return count;
    }

    // A tree's inputs, in the order of its listings.
    void add_listed(Listing& folder) {
        for (Listing::Item& item : folder.items) {
            if (item.folder) {
                add_listed(*item.folder);
                continue;
            }
            if (item.input.folder && !item.sized) {
                if (size_found_)
                    unsized_.push_back(inputs_.size());
                else
                    item.input.sized = false;
            }
            inputs_.push_back(std::move(item.input));
        }
        folder.items.clear();
    }

    void add_named_file(const std::string& shown, const fs::path& native) {
        Input input;
        input.path = shown;
        input.probe_binary = probes_binary(options_, false);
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
    unsigned threads_;
    bool size_found_;
    std::vector<std::size_t> unsized_;  // the inputs found under directories
};

}  // namespace

std::vector<Input> list_inputs(const Options& options, unsigned threads, bool size_found) {
    std::vector<Input> inputs;
    Walker walker(options, inputs, threads, size_found);
    for (const std::string& name : options.inputs) walker.named(name);
    if (options.inputs.empty()) {
        if (options.recursive || options.dereference_recursive)
            walker.directory("", platform::native_path("."));
        else
            walker.named("-");
    }
    walker.size_found();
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
