/*
 * Runs a table of tap distances through judgeTap and compares the verdicts, then checks the text
 * that judgementName gives for each verdict. Many rows sit in pairs on both sides of a limit, such
 * as 40 and 41 px, so moving a limit by one pixel or making it exclusive fails a row.
 */
#include "run/NoteJudge.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WindowCase {
    const char* name;
    float dx, dy;
    bool isLong, isAutoplay;
    Judgement expected;
};

// Distances from the hit line (dx) and from the character's target height (dy), track pixels.
const WindowCase kWindows[] = {
    {"long, 40 px", 40, 500, true, false, Judgement::Perfect},  // a long note ignores height
    {"long, 41 px", 41, 500, true, false, Judgement::Cool},
    {"long, 80 px", 80, 0, true, false, Judgement::Cool},
    {"long, 81 px", 81, 0, true, false, Judgement::Pass},
    {"long, 110 px", 110, 0, true, false, Judgement::Pass},
    {"long, 111 px", 111, 0, true, false, Judgement::None},
    {"plain, 40 px", 40, 0, false, false, Judgement::Perfect},
    {"plain, 41 px", 41, 0, false, false, Judgement::Cool},
    {"plain, 80 px", 80, 0, false, false, Judgement::Cool},
    {"plain, 81 px", 81, 0, false, false, Judgement::Pass},
    {"plain, 110 px", 110, 0, false, false, Judgement::Pass},
    {"plain, 111 px", 111, 0, false, false, Judgement::None},
    {"plain, 40 px high", 0, 40, false, false, Judgement::Perfect},
    {"plain, 41 px high", 0, 41, false, false, Judgement::Cool},
    {"plain, 80 px high", 0, 80, false, false, Judgement::Cool},
    {"plain, 81 px high", 0, 81, false, false, Judgement::Pass},
    {"plain, 111 px high", 0, 111, false, false, Judgement::None},
    {"each axis its own window", 30, 100, false, false, Judgement::Pass},
    {"autoplay, far above", 40, 1999, false, true, Judgement::Perfect},
    {"autoplay widens only perfect", 41, 100, false, true, Judgement::Pass},
    {"autoplay, too far out for pass", 60, 120, false, true, Judgement::None},
};

// A plain note must fit on both axes, so the worse axis decides: dx 30 fits perfect but dy 100
// fits only pass, which gives Pass. Autoplay relaxes the height limit for perfect alone: at dx 41
// and dy 100 the verdict is still Pass.
TEST(NoteJudgeTest, WindowsByDistanceFromTheHitLineAndTheCharacter) {
    for (const WindowCase& c : kWindows) {
        EXPECT_EQ(judgeTap(c.dx, c.dy, c.isLong, c.isAutoplay), c.expected) << c.name;
    }
}

TEST(NoteJudgeTest, NamesAreTheRunEvents) {
    EXPECT_EQ(std::string(judgementName(Judgement::Perfect)), "perfect");
    EXPECT_EQ(std::string(judgementName(Judgement::Cool)), "cool");
    EXPECT_EQ(std::string(judgementName(Judgement::Pass)), "pass");
    // None has empty text rather than a word of its own.
    EXPECT_EQ(std::string(judgementName(Judgement::None)), "");
}

}  // namespace
