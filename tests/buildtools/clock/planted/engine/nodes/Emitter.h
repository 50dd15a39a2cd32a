/*
 * Gives an emitter its own generator, seeded with 7 by default.
 */
#pragma once
#include <random>
struct Emitter {
    std::mt19937 own{7};
};
