// The one source of chance for game code: a seedable generator in place of rand/arc4random.
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static void seed(uint32_t value);
    // Seeds from the system's entropy (the host does this at start).
    static void seedFromSystem();

    // 0 .. 0x7fffffff: in place of rand() with a 31-bit RAND_MAX.
    static int nextInt();
    // 0 .. 2^32 - 1: in place of arc4random().
    static uint32_t nextU32();
    // A uniform integer in [low, high] (both included); low when high < low.
    static int range(int low, int high);
    // A uniform real in [0, 1).
    static double real01();
    // A uniform real in [low, high).
    static double real(double low, double high);
};

// A seeded generator of its own, for engine parts whose draws must leave the game's alone (a
// particle emitter): the same seed gives the same draws.
class RandomStream {
public:
    explicit RandomStream(uint32_t seed) : generator_(seed) {}
    // A uniform real in [low, high).
    float real(float low, float high);
    // A uniform integer in [low, high] (both included); low when high < low.
    int range(int low, int high);

private:
    std::mt19937 generator_;
};

}  // namespace eng
