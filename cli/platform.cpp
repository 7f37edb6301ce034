#include "platform.hpp"

#include <fcntl.h>

#include <cstdio>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <share.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cwchar>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tempiro::cli::platform {

#ifdef _WIN32
namespace {

// UTF-16 from the system to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string to_utf8(const wchar_t* text, int length) {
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

bool size_in_folder(int, const std::string&, const std::filesystem::path& native, std::uint64_t& size,
                    std::error_code& error) {
    size = std::filesystem::file_size(native, error);
    return !error;
}

#else

void prepare_standard_streams() {}

std::vector<std::string> arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

int open_for_reading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int open_folder(const std::string& path) {
    return ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void close_folder(int folder) {
    if (folder >= 0) ::close(folder);
}

int open_in_folder(int folder, const std::string& name, const std::string& path) {
    if (folder < 0) return open_for_reading(path);
    return ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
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
    if (!S_ISREG(status.st_mode)) {
        error = std::make_error_code(S_ISDIR(status.st_mode) ? std::errc::is_a_directory : std::errc::not_supported);
        return false;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

std::filesystem::path native_path(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string utf8_name(const std::filesystem::path& path) { return path.native(); }

#endif

std::string describe(const std::error_code& error) { return error.default_error_condition().message(); }

}  // namespace tempiro::cli::platform
