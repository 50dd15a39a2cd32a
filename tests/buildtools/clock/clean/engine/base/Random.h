/*
 * Holds a generator that starts from the standard's fixed default seed.
 */
#pragma once
#include <random>
struct Stream {
    std::mt19937 generator;
};
