#pragma once
// Fades over the fade time (seconds); in place of rand() and std::mt19937.
/* A block comment over lines: time(nullptr),
   std::chrono::system_clock::now() and clock_gettime. */
struct Streak {
    float fade = 0; /* time(0) */ float width = 1;
};
