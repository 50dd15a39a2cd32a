// The process-wide part of the test fixture, for drivers that are no GoogleTest case (the fuzz
// targets): defined beside Harness::SetUp, which is made of these two steps.
#pragma once

#include <string>

namespace testing_support {

// The clock's start: 2026-03-14 10:00:00 local time (UTC offset 0).
constexpr double kFixedStartTime = 1773482400.0;

// Every singleton and process-wide setting of the engine and the game, back to what a fresh
// process has, so that cases do not depend on the ones run before them.
void resetProcessState();
// The engine pointed at the sample and generated assets with `fixtureDir` searched first,
// `writableDir` as the writable directory (both made, both ending in "/"), the clock at
// kFixedStartTime, a seeded random source, English, and a director at 1136 × 640.
void setUpEnvironment(const std::string& writableDir, const std::string& fixtureDir);

}  // namespace testing_support
