/*
 * Finds a jump by trying apex heights: from each height and the flight time it derives the gravity
 * needed, and it moves the height until that gravity crosses 1.2 or a bound is passed. startJump
 * wraps the search and replaces figures that are not numbers.
 */
#include "run/JumpSolver.h"

#include <cmath>

#include "engine/base/Log.h"

namespace {
// A bad figure never hangs the search: it ends long before this in any case that is a number.
constexpr int kMaxSteps = 100000;
}  // namespace

ApexJump searchApex(float g, float frames, bool targetBelow, float lowRise) {
    float h = 60;
    float step = 0.5f;
    int memory = 0;
    bool lowered = false;
    bool raised = false;
    float rise = 0;
    float required = 0;
    for (int i = 0; i < kMaxSteps; ++i) {
        // q is the share of the flight time spent on the shorter leg, h against g + h; level
        // ground gives 1/2.
        const float q = h / (h + std::sqrt(h) * std::sqrt(g + h));
        rise = targetBelow ? h : h + lowRise;
        const float t = targetBelow ? frames * q : frames * (1 - q);
        required = 2 * rise / (t * t);
        if ((lowered && raised) || h > 100 || (!targetBelow && h < 5)) break;
        if (required - 1.2f > 0) {
            if (memory > 0) {
                step /= 2;
                memory = 0;
            }
            if (memory == 0) memory = -1;
            h -= step;
            lowered = true;
        } else {
            if (memory < 0) {
                step /= 2;
                memory = 0;
            }
            if (memory == 0) memory = 1;
            h += step;
            raised = true;
        }
    }
    ApexJump jump;
    // When the cap applies, the speed below follows the capped gravity, so the apex is still
    // reached but the flight lasts longer than `frames`.
    jump.gravity = required > kGravityCap ? -kGravityCap : -required;
    jump.speed = std::sqrt(rise * 2 * std::fabs(jump.gravity));
    jump.finite = std::isfinite(jump.gravity) && std::isfinite(jump.speed);
    return jump;
}

ApexJump startJump(float distance, float frames, bool rising, const char* who) {
    ApexJump jump = searchApex(std::fabs(distance), frames, rising, distance);
    if (!jump.finite) {
        eng::log("%s: no jump solves %g px in %g frames; the standard jump instead", who,
                 static_cast<double>(distance), static_cast<double>(frames));
        jump = ApexJump{};
    }
    return jump;
}
