// The libFuzzer entry of a target program: the one target linked into it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Entry entry = [] {
        if (fuzz::targets().size() != 1) {
            std::fprintf(stderr, "blenvik-fuzz: a fuzz program links exactly one target\n");
            std::abort();
        }
        return fuzz::targets().begin()->second;
    }();
    fuzz::runInput(entry, data, size);
    return 0;
}
