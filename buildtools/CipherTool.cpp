// blenvik-cipher: enciphers and deciphers data files with the data-file key and IV this build
// was configured with. The build runs it over assets-src/enciphered/; developers use it to read
// or edit an enciphered table or save. The pair itself is never printed.
// Usage: blenvik-cipher encipher|decipher <input> <output>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/platform/FileUtils.h"
#include "tools/FileCipher.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: blenvik-cipher encipher|decipher <input> <output>\n");
    return 2;
}

bool readWhole(const std::string& path, std::string& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) out.append(chunk, got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const std::string mode = argv[1];
    const std::string input = argv[2];
    const std::string output = argv[3];
    if (mode != "encipher" && mode != "decipher") return usage();

    std::string source;
    if (!readWhole(input, source)) {
        std::fprintf(stderr, "blenvik-cipher: cannot read %s: %s\n", input.c_str(), std::strerror(errno));
        return 1;
    }

    std::string result;
    std::string why;
    const auto direction = mode == "encipher" ? file_cipher::Direction::Encipher : file_cipher::Direction::Decipher;
    // The zero padding up to the block size is not part of the source text.
    if (!file_cipher::convert(direction, source, file_cipher::Padding::Strip, result, why)) {
        std::fprintf(stderr, "blenvik-cipher: %s: %s\n", input.c_str(), why.c_str());
        return 1;
    }

    auto slash = output.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        eng::FileUtils::getInstance()->createDirectory(output.substr(0, slash));
    }
    if (!eng::FileUtils::writeFileAtomically(output, result.data(), result.size())) {
        std::fprintf(stderr, "blenvik-cipher: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
