/*
 * Grades a tap by testing nested distance windows from the tightest outwards, and names the
 * resulting grade.
 */
#include "run/NoteJudge.h"

namespace {
constexpr float kPerfectWindow = 40;
constexpr float kCoolWindow = 80;
constexpr float kPassWindow = 110;
// A large bound, not an unlimited one: the height is still compared.
constexpr float kAutoplayPerfectHeight = 2000;
}  // namespace

Judgement judgeTap(float dx, float dy, bool isLongNote, bool isAutoplay) {
    if (isLongNote) dy = 0;
    const float perfectHeight = isAutoplay ? kAutoplayPerfectHeight : kPerfectWindow;
    // Limits are inclusive and distances must come in as absolute values. With dx 30 and dy 60 a
    // tap is cool, but perfect under autoplay.
    if (dx <= kPerfectWindow && dy <= perfectHeight) return Judgement::Perfect;
    if (dx <= kCoolWindow && dy <= kCoolWindow) return Judgement::Cool;
    if (dx <= kPassWindow && dy <= kPassWindow) return Judgement::Pass;
    return Judgement::None;
}

const char* judgementName(Judgement judgement) {
    switch (judgement) {
    case Judgement::Perfect:
        return "perfect";
    case Judgement::Cool:
        return "cool";
    case Judgement::Pass:
        return "pass";
    case Judgement::None:
        break;
    }
    return "";
}
