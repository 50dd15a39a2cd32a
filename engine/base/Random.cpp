/*
 * Draws numbers from one generator shared by Random's static methods, or from the generator inside
 * a RandomStream. Draws from a generator advance a single sequence, so an added or removed call
 * shifts the later results for the same seed.
 */
#include "engine/base/Random.h"

#include <random>

namespace eng {
namespace {
std::mt19937& engine() {
    // Made on first use with a fixed seed, so runs repeat until someone seeds it.
    static std::mt19937 generator(20260101u);
    return generator;
}
}  // namespace

void Random::seed(uint32_t value) { engine().seed(value); }

void Random::seedFromSystem() {
    std::random_device device;
    engine().seed(device());
}

// Clearing the top bit keeps the value within a non-negative int.
int Random::nextInt() { return static_cast<int>(engine()() & 0x7fffffffu); }

uint32_t Random::nextU32() { return static_cast<uint32_t>(engine()()); }

int Random::range(int low, int high) {
    // The distribution requires low <= high. This early return draws nothing, so the sequence does
    // not move on.
    if (high <= low) return low;
    std::uniform_int_distribution<int> distribution(low, high);
    return distribution(engine());
}

double Random::real01() {
    std::uniform_real_distribution<double> distribution(0.0, 1.0);
    return distribution(engine());
}

double Random::real(double low, double high) { return low + (high - low) * real01(); }

// There is no guard here: the distribution needs low <= high.
float RandomStream::real(float low, float high) {
    std::uniform_real_distribution<float> distribution(low, high);
    return distribution(generator_);
}

int RandomStream::range(int low, int high) {
    if (high <= low) return low;
    std::uniform_int_distribution<int> distribution(low, high);
    return distribution(generator_);
}

}  // namespace eng
