// blenvik: the game on the desktop, headless. See docs/host.md.
#include <iostream>
#include <string>
#include <vector>

#include "desktop/Host.h"

int main(int argc, char** argv) {
    host::Options options;
    // The sample assets, with the art the build generated lying over them.
    options.assetRoots = {BLENVIK_ASSETS_DIR "/", BLENVIK_GENERATED_ASSETS_DIR "/"};
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    bool help = false;
    if (!host::parseArguments(args, options, error, help)) {
        std::cerr << "blenvik: " << error << "\n" << host::usage();
        return 2;
    }
    if (help) {
        std::cout << host::usage();
        return 0;
    }
    std::cout << host::startLine(options) << std::endl;
    return host::run(options, std::cout);
}
