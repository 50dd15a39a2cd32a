/*
 * Returns one number from a system random device opened per call.
 */
#include "engine/base/Random.h"
unsigned seedFromSystem() {
    std::random_device device;
    return device();
}
