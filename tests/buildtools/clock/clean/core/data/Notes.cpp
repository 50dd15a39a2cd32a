#include "core/data/Notes.h"
// Calls of members and other names that only look alike.
double run(const Timer& timer, const Timer* other) {
    const char* text = "time(0), rand() and std::random_device // not a comment";
    char quote = '"'; int steps = 1'000;
    double spent = timer.time() + other->time() + runtime(steps) + operand(quote);
    return spent + eng::Clock::seconds() + std::strlen(text);
}
