/*
 * Gives the program one set of calls for files, folders, arguments, terminals and the local date,
 * written once for Windows and once for POSIX. On Windows names are converted between UTF-8 and
 * UTF-16; elsewhere their bytes go through unchanged. A folder descriptor of -1 means that none is
 * held, and opening and sizing then go by the full path, which on Windows is the only case. For a
 * mapped file, reading_mapped has to name it on the thread that reads it, so that the bus error
 * handler can report it.
 */
#include "platform.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <mutex>
#else
#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdint>
#endif

namespace tempiro::cli::platform {

#ifdef _WIN32
namespace {

// UTF-16 from the system to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string to_utf8(const wchar_t* text, int length) {
    // The system call treats a length of 0 as an error, so empty text is answered here. Otherwise
    // the first call only measures and the second fills the string; if measuring fails, the result
    // is empty.
    if (length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

// UTF-8 to UTF-16 for the system; an ill-formed sequence becomes U+FFFD.
std::wstring to_wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int length = static_cast<int>(utf8.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), size);
    return out;
}

}  // namespace

void prepare_standard_streams() {
    // Bytes in and out as they are, line feeds included: standard input is
    // read as a file is, and the output and the messages are the same bytes
    // as elsewhere.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::vector<std::string> arguments(int argc, char** argv) {
    // The narrow argv is in the ANSI code page, which may not hold a name;
    // the wide command line holds every one.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the system cannot split the command line, argv serves instead. Both ways drop the
    // program's name, and an argc of 0 gives an empty list rather than a range past the end.
    if (!wide) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) out.push_back(to_utf8(wide[i], static_cast<int>(wcslen(wide[i]))));
    LocalFree(wide);
    return out;
}

// Others may read, write and delete the file meanwhile, as on POSIX systems;
// the sharing forms are also the ones that MSVC does not warn about.
int open_for_reading(const std::string& path) {
    int descriptor = -1;
    if (_wsopen_s(&descriptor, to_wide(path).c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0) != 0) return -1;
    return descriptor;
}

void close_file(int descriptor) { _close(descriptor); }

long long read_some(int descriptor, bool positioned, std::uint64_t offset, char* into, std::size_t size) {
    // _read takes no count above INT_MAX, so a larger request is cut to 1 GiB and the caller gets
    // fewer bytes than it asked for.
    const auto count = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
    if (!positioned) return _read(descriptor, into, count);
    // Moving and reading are two steps here, so one lock for all descriptors keeps another
    // thread's positioned read from coming between them. Unlike pread, this does move the
    // descriptor's position.
    static std::mutex seeking;
    std::lock_guard lock(seeking);
    if (_lseeki64(descriptor, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
    return _read(descriptor, into, count);
}

std::filesystem::path native_path(const std::string& utf8) { return std::filesystem::path(to_wide(utf8)); }

std::string utf8_name(const std::filesystem::path& path) {
    // With the separators the other systems use, so that the names printed
    // are the same everywhere.
    const std::wstring& wide = path.native();
    std::string name = to_utf8(wide.data(), static_cast<int>(wide.size()));
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    return name;
}

int open_folder(const std::string&) { return -1; }

void close_folder(int) {}

int open_in_folder(int, const std::string&, const std::string& path) { return open_for_reading(path); }

bool short_reads_end(int) { return false; }

bool size_in_folder(int, const std::string&, const std::filesystem::path& native, std::uint64_t& size,
                    std::error_code& error) {
    size = std::filesystem::file_size(native, error);
    return !error;
}

bool list_folder(const std::filesystem::path& native, std::vector<FolderEntry>& entries, std::error_code& error) {
    namespace fs = std::filesystem;
    // error is tested before the iterator is used, since a failed step sets it. Entries listed up
    // to then stay in the vector though the result is false.
    for (fs::directory_iterator it(native, error), end; !error && it != end; it.increment(error)) {
        // An entry that vanished or cannot be looked at is left for the
        // caller to ask about, and to report, on its own: the rest of the
        // folder is still listed.
        std::error_code entry_error;
        const fs::file_type type = it->symlink_status(entry_error).type();
        const EntryKind kind = entry_error                        ? EntryKind::Unknown
                               : type == fs::file_type::regular   ? EntryKind::File
                               : type == fs::file_type::directory ? EntryKind::Folder
                               : type == fs::file_type::symlink   ? EntryKind::Link
                                                                  : EntryKind::Other;
        entries.push_back({utf8_name(it->path().filename()), kind});
    }
    return !error;
}

bool kind_of(const std::filesystem::path& native, bool follow, EntryKind& kind, std::error_code& error) {
    namespace fs = std::filesystem;
    const fs::file_status status = follow ? fs::status(native, error) : fs::symlink_status(native, error);
    if (error) return false;
    kind = fs::is_regular_file(status) ? EntryKind::File
           : fs::is_directory(status)  ? EntryKind::Folder
           : fs::is_symlink(status)    ? EntryKind::Link
                                       : EntryKind::Other;
    return true;
}

bool size_of(int descriptor, std::uint64_t& size, std::error_code& error) {
    struct _stat64 status;
    if (_fstat64(descriptor, &status) != 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

bool regular_size(int descriptor, std::uint64_t& size, std::error_code& error) {
    struct _stat64 status;
    if (_fstat64(descriptor, &status) != 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    // A pipe or a device has no size to read by, so only a regular file passes; a folder gets an
    // error of its own.
    if ((status.st_mode & _S_IFMT) != _S_IFREG) {
        error = std::make_error_code((status.st_mode & _S_IFMT) == _S_IFDIR ? std::errc::is_a_directory
                                                                            : std::errc::not_supported);
        return false;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

const char* map_file(int, std::uint64_t) { return nullptr; }

void unmap_file(const char*, std::uint64_t) {}

void reading_mapped(const std::string*) {}

#else

void prepare_standard_streams() {}

std::vector<std::string> arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

int open_for_reading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

void close_file(int descriptor) { ::close(descriptor); }

long long read_some(int descriptor, bool positioned, std::uint64_t offset, char* into, std::size_t size) {
    // pread leaves the descriptor's position alone, so threads can share one without a lock. A
    // pipe has no offsets and needs the plain read, which goes on from where the last one ended.
    return positioned ? ::pread(descriptor, into, size, static_cast<off_t>(offset)) : ::read(descriptor, into, size);
}

namespace {

// The size of a regular file from its status; else why it has none to read.
bool regular_file_size(const struct stat& status, std::uint64_t& size, std::error_code& error) {
    if (!S_ISREG(status.st_mode)) {
        error = std::make_error_code(S_ISDIR(status.st_mode) ? std::errc::is_a_directory : std::errc::not_supported);
        return false;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

}  // namespace

int open_folder(const std::string& path) {
    return ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void close_folder(int folder) {
    if (folder >= 0) ::close(folder);
}

int open_in_folder(int folder, const std::string& name, const std::string& path) {
    if (folder < 0) return open_for_reading(path);
    // Only the name is looked up, starting from the open folder, so path matters just in the
    // fallback.
    return ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
}

bool short_reads_end(int folder) {
#ifdef __linux__
    struct statfs system;
    if (folder < 0 || ::fstatfs(folder, &system) != 0) return false;
    // ext2 to ext4, XFS, Btrfs, tmpfs, overlayfs, F2FS, ZFS.
    constexpr unsigned long kept[] = {0xEF53, 0x58465342, 0x9123683E, 0x01021994, 0x794C7630, 0xF2F52010,
                                      0x2FC12FC1};
    // f_type may be a signed 32-bit field: 0x9123683E would then widen to 0xFFFFFFFF9123683E and
    // match nothing, and the mask brings it back.
    const auto type = static_cast<unsigned long>(system.f_type) & 0xFFFFFFFFul;
    for (const unsigned long known : kept)
        if (type == known) return true;
#else
    (void)folder;
#endif
    return false;
}

bool size_in_folder(int folder, const std::string& name, const std::filesystem::path& native,
                    std::uint64_t& size, std::error_code& error) {
    if (folder < 0) {
        size = std::filesystem::file_size(native, error);
        return !error;
    }
    struct stat status;
    if (::fstatat(folder, name.c_str(), &status, 0) != 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    return regular_file_size(status, size, error);
}

// error is set on failure but not cleared on success, so it has to come in empty for the result to
// mean anything.
bool list_folder(const std::filesystem::path& native, std::vector<FolderEntry>& entries, std::error_code& error) {
    DIR* folder = ::opendir(native.c_str());
    if (!folder) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart.
        // The end leaves errno as it was, so it has to be 0 before each call.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) {
            if (errno != 0) error = std::error_code(errno, std::generic_category());
            break;
        }
        const char* name = entry->d_name;
        // Drops just the entries for the folder itself and its parent, which would send a walk
        // through subfolders round in circles; names such as .a and ..a are kept.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        EntryKind kind = EntryKind::Unknown;
#ifdef DT_UNKNOWN
        // Some file systems do not give the type, and the entry then stays Unknown, which kind_of
        // can settle. A link is reported as a Link, whatever it points to.
        switch (entry->d_type) {
            case DT_REG: kind = EntryKind::File; break;
            case DT_DIR: kind = EntryKind::Folder; break;
            case DT_LNK: kind = EntryKind::Link; break;
            case DT_UNKNOWN: break;
            default: kind = EntryKind::Other; break;
        }
#endif
        entries.push_back({name, kind});
    }
    ::closedir(folder);
    return !error;
}

bool kind_of(const std::filesystem::path& native, bool follow, EntryKind& kind, std::error_code& error) {
    struct stat status;
    if ((follow ? ::stat(native.c_str(), &status) : ::lstat(native.c_str(), &status)) != 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    kind = S_ISREG(status.st_mode)   ? EntryKind::File
           : S_ISDIR(status.st_mode) ? EntryKind::Folder
           : S_ISLNK(status.st_mode) ? EntryKind::Link
                                     : EntryKind::Other;
    return true;
}

bool size_of(int descriptor, std::uint64_t& size, std::error_code& error) {
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

bool regular_size(int descriptor, std::uint64_t& size, std::error_code& error) {
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    return regular_file_size(status, size, error);
}

namespace {

// One per thread, because the signal for a bad access to a mapping goes to the thread that made
// it. The string is not copied, so it has to outlive the reading.
thread_local const std::string* mapped_path = nullptr;

// Ends the process with status 2 instead of returning, since the faulting access would then just
// be tried again. A message without a path means that no mapped file was named on this thread.
void on_bus_error(int) {
    // Only calls that may be made in a signal handler.
    const auto say = [](const char* text, std::size_t size) { (void)!::write(2, text, size); };
    const char head[] = "tempiro: ", tail[] = ": the file shrank while it was read\n";
    say(head, sizeof head - 1);
    if (mapped_path) say(mapped_path->data(), mapped_path->size());
    say(tail, sizeof tail - 1);
    ::_exit(2);
}

}  // namespace

const char* map_file(int descriptor, std::uint64_t size) {
    // Runs once, at the first call, even when several threads arrive together, so the handler is
    // in place before map_file makes a mapping. If it cannot be set, each call returns null.
    static const bool guarded = [] {
        struct sigaction action {};
        action.sa_handler = on_bus_error;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, nullptr) == 0;
    }();
    // mmap refuses a length of 0, and where size_t has 32 bits a larger size would be cut short by
    // the cast.
    if (!guarded || size == 0 || size > SIZE_MAX) return nullptr;
    void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, descriptor, 0);
    // mmap reports failure with MAP_FAILED, which is not null, so it is translated for the caller.
    return data == MAP_FAILED ? nullptr : static_cast<const char*>(data);
}

void unmap_file(const char* data, std::uint64_t size) {
    if (data) ::munmap(const_cast<char*>(data), static_cast<std::size_t>(size));
}

void reading_mapped(const std::string* path) { mapped_path = path; }

std::filesystem::path native_path(const std::string& utf8) { return std::filesystem::path(utf8); }

// The name's bytes pass through unchanged, so a file whose name is not UTF-8 can still be opened
// by it.
std::string utf8_name(const std::filesystem::path& path) { return path.native(); }

#endif

std::string describe(const std::error_code& error) { return error.default_error_condition().message(); }

bool is_terminal(int descriptor) {
#ifdef _WIN32
    return _isatty(descriptor) != 0;
#else
    return ::isatty(descriptor) != 0;
#endif
}

bool same_terminal_for_output_and_errors() {
#ifdef _WIN32
    return true;  // no inode to tell two consoles apart
#else
    struct stat out{}, err{};
    // When the two cannot be compared the answer is true. Nothing here asks for a terminal, so
    // output and errors sent to one file also count as the same.
    if (::fstat(1, &out) != 0 || ::fstat(2, &err) != 0) return true;
    return out.st_dev == err.st_dev && out.st_ino == err.st_ino && out.st_rdev == err.st_rdev;
#endif
}

// Either form may write fewer bytes than given, on Windows never more than 1 GiB at once, so the
// caller has to go on from the returned count.
long long write_some(int descriptor, const char* data, std::size_t size) {
#ifdef _WIN32
    return _write(descriptor, data, size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size));
#else
    return ::write(descriptor, data, size);
#endif
}

LocalDate local_date() {
    // Read once, before any thread starts, but through the reentrant forms
    // all the same.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm counts years from 1900 and months from 0, so 100 and 1 become the year 2000 and month 2.
    return {local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday)};
}

}  // namespace tempiro::cli::platform
