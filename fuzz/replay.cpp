// Runs the fuzz harness once on each input file, without libFuzzer: for
// replaying the seed corpus where libFuzzer is not at hand, as under
// emulation. A directory stands for the files in it. Any failed check aborts.
//
//     fuzz_replay PATH...
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void run(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // In a buffer of exactly its size, as libFuzzer hands it over.
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
    bytes.copy(reinterpret_cast<char*>(data.get()), bytes.size());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                files.push_back(entry.path());
            }
        } else {
            files.push_back(path);
        }
        for (const auto& file : files) {
            run(file);
            ++inputs;
        }
    }
    std::printf("fuzz replay: %zu inputs\n", inputs);
    return inputs > 0 ? 0 : 1;
}
