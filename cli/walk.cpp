#include "walk.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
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
// in it, each a listing of its own. The walk's top is one too, listed from
// the start: the names of the command line in their order.
struct Listing {
    std::string shown;  // its path as printed, empty for the current folder when no name was given
    fs::path native;
    const Listing* parent;  // the folder it was found in
    struct Item {
        Input input;
        std::unique_ptr<Listing> folder;  // or, when set, a folder
    };
    std::vector<Item> items;
    bool listed = false;  // under the lister's lock: `items` is whole
};

// The listings of a tree, each folder listed by whichever thread is free:
// on a tree of many folders the listing costs about as much as the reading.
// A helper starts once there are more folders waiting than threads to take
// them, so a small tree is listed by the first thread alone. The folders
// found are taken last first, so that the listing runs ahead in name order,
// as the inputs are taken.
class Lister {
public:
    // `list` lists one folder and gives back the folders found in it.
    using List = std::function<std::vector<Listing*>(Listing&)>;

    Lister(List list, unsigned threads) : list_(std::move(list)), threads_(threads) {}
    ~Lister() {
        stop();
        for (std::thread& helper : helpers_) helper.join();
    }

    void add(Listing& folder) { waiting_.insert(waiting_.begin(), &folder); }

    // Lists every folder added and found, on the calling thread and helpers
    // it starts; returns when all are listed or the listing stops.
    void run() {
        more_helpers_ = threads_ > 1;
        work(true);
    }

    // Waits until `folder` is listed: false if the listing was stopped
    // first; rethrows what made it fail.
    bool wait(const Listing& folder) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return folder.listed || failure_ || stopped_; });
        if (failure_) std::rethrow_exception(failure_);
        return folder.listed;
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

    // Joins the helpers once run() has returned; rethrows a failure.
    void finish() {
        for (std::thread& helper : helpers_) helper.join();
        helpers_.clear();
        std::lock_guard lock(mutex_);
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    void work(bool starts_helpers) {
        for (;;) {
            Listing* folder;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !waiting_.empty() || busy_ == 0 || failure_ || stopped_; });
                if (waiting_.empty() || failure_ || stopped_) return;
                folder = waiting_.back();
                waiting_.pop_back();
                ++busy_;
            }
            std::vector<Listing*> found;
            std::exception_ptr failed;
            try {
                found = list_(*folder);
            } catch (...) {
                failed = std::current_exception();
            }
            std::size_t waiting;
            {
                std::lock_guard lock(mutex_);
                --busy_;
                folder->listed = true;
                try {
                    waiting_.insert(waiting_.end(), found.rbegin(), found.rend());
                } catch (...) {
                    if (!failed) failed = std::current_exception();
                }
                if (failed && !failure_) failure_ = failed;
                waiting = waiting_.size();
            }
            changed_.notify_all();
            // Only the first thread starts helpers, and only it touches helpers_.
            if (starts_helpers && more_helpers_ && waiting > helpers_.size() + 1) {
                try {
                    helpers_.emplace_back([this] { work(false); });
                } catch (...) {
                    more_helpers_ = false;  // go on with the threads there are
                }
                more_helpers_ = more_helpers_ && helpers_.size() + 1 < threads_;
            }
        }
    }

    List list_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Listing*> waiting_;
    std::size_t busy_ = 0;
    std::exception_ptr failure_;
    bool stopped_ = false;
    std::vector<std::thread> helpers_;
    bool more_helpers_ = false;
    unsigned threads_ = 1;
};

// What the command line names, as items of the walk's top.
class Walker {
public:
    Walker(const Options& options, Listing& top, Sizes sizes) : options_(options), top_(top), sizes_(sizes) {}

    // A name from the command line: links to it are followed.
    void named(const std::string& name) {
        if (name == "-") return add_stream("-");
        const fs::path native = platform::native_path(name);
        std::error_code error;
        const fs::file_status status = fs::status(native, error);
        if (error) return add(error_input(name, platform::describe(error)));
        if (fs::is_directory(status)) {
            if (recursive()) return directory(name, native);
            return add(error_input(name, "is a directory (use -r to read it)"));
        }
        if (fs::is_regular_file(status)) {
            if (chosen(platform::utf8_name(native.filename()))) add_named_file(name, native);
            return;
        }
        add_stream(name);  // a pipe or a device, read as a stream
    }

    // A directory, to be listed; `shown` is its path as printed, empty for
    // the current directory when no name was given.
    void directory(const std::string& shown, const fs::path& native) {
        top_.items.push_back({Input{}, std::make_unique<Listing>(Listing{shown, native, nullptr, {}})});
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
                input.sized = false;
                held->add_file();
                folder.items.push_back({std::move(input), {}});
                ++files;
            }
        }
        // The files' sizes, a call each with the folder held open, on the
        // thread that lists it. Only a large file among few needs its size
        // before it is opened, to be cut into pieces: the files of a folder
        // of very many are shared out whole, each sized once open if need be.
        if (files > 0 && (sizes_ == Sizes::All || (sizes_ == Sizes::ForPieces && files <= sized_here))) {
            const int descriptor = platform::open_folder(held->path());
            for (Listing::Item& item : folder.items) {
                if (!item.input.folder) continue;
                size(item.input, descriptor);
                item.input.sized = true;
            }
            platform::close_folder(descriptor);
        }
        return found;
    }

private:
    static constexpr std::size_t sized_here = 4096;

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

    void add(Input input) { top_.items.push_back({std::move(input), {}}); }

    void add_named_file(const std::string& shown, const fs::path& native) {
        Input input;
        input.path = shown;
        input.probe_binary = probes_binary(options_, false);
        std::error_code error;
        input.size = fs::file_size(native, error);
        if (error) input.error = shown + ": " + platform::describe(error);
        add(std::move(input));
    }

    void add_stream(const std::string& shown) {
        Input input;
        input.path = shown;
        input.stream = true;
        add(std::move(input));
    }

    const Options& options_;
    Listing& top_;
    Sizes sizes_;
};

}  // namespace

// The walk's state: its top, the listing (on a thread of its own when it
// runs ahead), and where the inputs taken have got to, as a path of
// listings from the top, each with the index of its next item.
struct InputWalk::Walk {
    Walk(const Options& options, unsigned threads, Sizes sizes)
        : top{"", {}, nullptr, {}}, walker(options, top, sizes),
          lister([this](Listing& folder) { return walker.list(folder); }, threads) {}

    Listing top;
    Walker walker;
    Lister lister;
    std::thread first;  // the listing's first thread, when it runs ahead
    bool as_taken = false;
    struct Place {
        Listing* listing;
        std::size_t next;
    };
    std::vector<Place> path;
};

InputWalk::InputWalk(const Options& options, unsigned threads, Sizes sizes, Listed when)
    : walk_(std::make_unique<Walk>(options, threads, sizes)) {
    Walk& walk = *walk_;
    for (const std::string& name : options.inputs) walk.walker.named(name);
    if (options.inputs.empty()) {
        if (options.recursive || options.dereference_recursive)
            walk.walker.directory("", platform::native_path("."));
        else
            walk.walker.named("-");
    }
    walk.top.listed = true;
    walk.path.push_back({&walk.top, 0});
    if (when == Listed::AsTaken) {
        walk.as_taken = true;
        return;
    }
    for (Listing::Item& item : walk.top.items)
        if (item.folder) walk.lister.add(*item.folder);
    try {
        walk.first = std::thread([&walk] { walk.lister.run(); });
    } catch (const std::system_error&) {
        // Listed here, then, all of it.
        walk.lister.run();
        walk.lister.finish();
    }
}

InputWalk::~InputWalk() {
    walk_->lister.stop();
    if (walk_->first.joinable()) walk_->first.join();
}

bool InputWalk::next(std::vector<Input>& inputs, std::size_t least) {
    Walk& walk = *walk_;
    const std::size_t before = inputs.size();
    while (!walk.path.empty() && inputs.size() - before < least) {
        Walk::Place& place = walk.path.back();
        std::vector<Listing::Item>& items = place.listing->items;
        if (place.next == items.size()) {
            walk.path.pop_back();
            // Done with: every folder in it is listed, so no lister looks at it again.
            if (!walk.path.empty()) walk.path.back().listing->items[walk.path.back().next - 1].folder.reset();
            continue;
        }
        Listing::Item& item = items[place.next++];
        if (item.folder) {
            if (walk.as_taken) {
                walk.walker.list(*item.folder);  // the folders found in it come in turn
            } else if (!walk.lister.wait(*item.folder)) {
                walk.path.clear();  // stopped
                break;
            }
            walk.path.push_back({item.folder.get(), 0});
            continue;
        }
        inputs.push_back(std::move(item.input));
    }
    if (walk.path.empty() && walk.first.joinable()) {
        walk.first.join();
        walk.lister.finish();
    }
    return inputs.size() > before;
}

bool InputWalk::ended() const noexcept { return walk_->path.empty(); }

void InputWalk::stop() { walk_->lister.stop(); }

bool one_plain_input(const Options& options) {
    const bool recursive = options.recursive || options.dereference_recursive;
    if (options.inputs.empty()) return !recursive;
    if (options.inputs.size() != 1) return false;
    if (!recursive || options.inputs[0] == "-") return true;
    std::error_code error;
    return !fs::is_directory(fs::status(platform::native_path(options.inputs[0]), error));
}

}  // namespace tempiro::cli
