// Replays kept inputs through the fuzz targets in the everyday build (no libFuzzer):
//   fuzz_replay TARGET FILE-OR-FOLDER...
// Each file runs as one input; a crash ends the program as it would under the fuzzer. Exit
// status 0 when every input ran, 2 for an unknown target or a path that is not there.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET FILE-OR-FOLDER...\n");
        return 2;
    }
    auto target = fuzz::targets().find(argv[1]);
    if (target == fuzz::targets().end()) {
        std::fprintf(stderr, "fuzz_replay: no target \"%s\"\n", argv[1]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path path = argv[i];
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file() && entry.path().filename() != ".gitkeep") files.push_back(entry.path());
            }
        } else if (std::filesystem::is_regular_file(path, error)) {
            files.push_back(path);
        } else {
            std::fprintf(stderr, "fuzz_replay: %s is not there\n", argv[i]);
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::printf("fuzz_replay %s: %s\n", argv[1], file.filename().c_str());
        std::fflush(stdout);
        const std::string input = readAll(file);
        fuzz::runInput(target->second, reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    std::printf("fuzz_replay %s: %zu inputs ran\n", argv[1], files.size());
    return 0;
}
