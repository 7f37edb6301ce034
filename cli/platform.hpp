// What differs between systems, in one place: the command line, file names
// and the standard streams. Everything else in the program speaks UTF-8
// names and byte descriptors.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tempiro::cli::platform {

// Sets standard output and standard error to pass bytes through unchanged (no
// line-end translation where the C library would make one).
void prepare_standard_streams();

// The command line's arguments after the program name, as UTF-8.
std::vector<std::string> arguments(int argc, char** argv);

// Opens the file at a UTF-8 path for reading: a descriptor, or -1 with
// errno set.
int open_for_reading(const std::string& path);

// A folder held open so that the files in it are opened and sized by their
// names alone, which spares the system walking their whole paths again: a
// descriptor, or -1 where the system has none or it cannot be opened (then
// the paths are used).
int open_folder(const std::string& path);
void close_folder(int folder);
// Opens for reading the file `name` in `folder` (from open_folder), or at
// `path` when there is none: a descriptor, or -1 with errno set.
int open_in_folder(int folder, const std::string& name, const std::string& path);
// The size of the regular file `name` in `folder`, or at `native` when there
// is none; false with `error` set when it cannot be read.
bool size_in_folder(int folder, const std::string& name, const std::filesystem::path& native,
                    std::uint64_t& size, std::error_code& error);

// The text for a failure of the file system: the portable (POSIX) text
// where the system's error has one, so that messages read the same on every
// system ("No such file or directory" rather than Windows' own sentence).
std::string describe(const std::error_code& error);

// A path as the file system takes it, from its UTF-8 name, and back.
std::filesystem::path native_path(const std::string& utf8);
std::string utf8_name(const std::filesystem::path& path);

}  // namespace tempiro::cli::platform
