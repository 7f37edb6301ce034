// What differs between systems, in one place: the command line, file names,
// the standard streams, writing and the local date. Everything else in the
// program speaks UTF-8 names and byte descriptors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tempiro::cli::platform {

// Sets standard output and standard error to pass bytes through unchanged (no
// line-end translation where the C library would make one).
void prepare_standard_streams();

// Whether the descriptor is a terminal.
bool is_terminal(int descriptor);

// Whether standard output and standard error are the same terminal, as far
// as the system tells (where it cannot, they are taken to be).
bool same_terminal_for_output_and_errors();

// One write of at most `size` bytes to the descriptor: the count written, or
// -1 with errno set.
long long write_some(int descriptor, const char* data, std::size_t size);

// Today's date on the local clock, as year, month (1 to 12) and day.
struct LocalDate {
    int year;
    unsigned month;
    unsigned day;
};
LocalDate local_date();

// The command line's arguments after the program name, as UTF-8.
std::vector<std::string> arguments(int argc, char** argv);

// Opens the file at a UTF-8 path for reading: a descriptor, or -1 with
// errno set.
int open_for_reading(const std::string& path);
// Closes a descriptor that open_for_reading or open_in_folder gave.
void close_file(int descriptor);

// One read of at most `size` bytes into `into`: a positioned one at `offset`
// leaves the descriptor's own position alone, so that threads may share it
// (where the system has no such read, the positioned reads of the process
// take turns); a stream's reads from where it stands. The count read, 0 at
// the end, or -1 with errno set, as read(2) does.
long long read_some(int descriptor, bool positioned, std::uint64_t offset, char* into, std::size_t size);

// A folder held open so that the files in it are opened and sized by their
// names alone, which spares the system walking their whole paths again: a
// descriptor, or -1 where the system has none or it cannot be opened (then
// the paths are used).
int open_folder(const std::string& path);
void close_folder(int folder);
// Opens for reading the file `name` in `folder` (from open_folder), or at
// `path` when there is none: a descriptor, or -1 with errno set.
int open_in_folder(int folder, const std::string& name, const std::string& path);
// Whether a short read of a regular file in `folder` (from open_folder) is
// the file's end, whatever its size reads as: true on the file systems
// known to keep their files' sizes and lengths alike (not /proc, /sys and
// their kind, whose files read as size 0 or 4096 whatever they hold), so
// that a file there may be read with no call for its size first.
bool short_reads_end(int folder);
// The size of the regular file `name` in `folder`, or at `native` when there
// is none; false with `error` set when it cannot be read.
bool size_in_folder(int folder, const std::string& name, const std::filesystem::path& native,
                    std::uint64_t& size, std::error_code& error);

// What an entry of a folder is, as the folder's listing says where the
// system tells (no call for it).
enum class EntryKind { File, Folder, Link, Other, Unknown };
struct FolderEntry {
    std::string name;  // UTF-8
    EntryKind kind;
};
// The entries of the folder at `native` but "." and "..", in the system's
// order, appended to `entries`; false with `error` set when it cannot be
// read (the entries listed before the failure are left).
bool list_folder(const std::filesystem::path& native, std::vector<FolderEntry>& entries, std::error_code& error);
// The kind of what is at `native`: a link's own, or with `follow` its
// target's (File, Folder or Other); false with `error` set when it cannot
// be told.
bool kind_of(const std::filesystem::path& native, bool follow, EntryKind& kind, std::error_code& error);

// The size of an open file now.
bool size_of(int descriptor, std::uint64_t& size, std::error_code& error);
// The same for a file that must be a regular one: else false, with the
// error size_in_folder gives.
bool regular_size(int descriptor, std::uint64_t& size, std::error_code& error);

// A regular file's first `size` bytes mapped for reading, or nullptr where
// the system cannot map it (it is read then).
const char* map_file(int descriptor, std::uint64_t size);
void unmap_file(const char* data, std::uint64_t size);
// The path of the mapped file this thread reads, for the one message a
// mapped file cut short under the program gives (the system stops a read
// of a page past its new end): "PATH: the file shrank while it was read",
// and the exit status 2.
void reading_mapped(const std::string* path);

// The text for a failure of the file system: the portable (POSIX) text
// where the system's error has one, so that messages read the same on every
// system ("No such file or directory" rather than Windows' own sentence).
std::string describe(const std::error_code& error);

// A path as the file system takes it, from its UTF-8 name, and back.
std::filesystem::path native_path(const std::string& utf8);
std::string utf8_name(const std::filesystem::path& path);

}  // namespace tempiro::cli::platform
