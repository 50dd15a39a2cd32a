// A table text used as a format, with the argument lists the game passes.
#include "core/data/FormatString.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(format) {
    const char* format = input.c_str();
    formatString(format);
    formatString(format, 7);
    formatString(format, 3.5);
    formatString(format, std::string("text"));
    formatString(format, 1, 2, 3);
    formatString(format, "a", 2, 0.25f, static_cast<long long>(-1), 5u);
}
