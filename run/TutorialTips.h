// What the tutorial presentations of both play layers share: the full-screen tip with its
// pulsing finger and text, the tip box of a number, the retry box on
// "res/scene/GameGeneralPop.csb", and the background timeline started again. The layers keep
// their tip numbers and timers and say what follows through the callbacks.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

namespace tutorial_tips {

constexpr int kTipTag = 125;  // the full-screen tip and the retry box, never both at once
constexpr int kBoxTag = 126;
constexpr int kBackgroundTimelineTag = 1874;
constexpr int kOverlayZ = 100;
constexpr const char* kRippleTimerKey = "updateTouchEffect";

// "bg/background_0_1.png" covering the visible area, tagged 125 on `layer` at z 100, with the
// finger and `text` pulsing on it at 0.3 W.
eng::Node* addTipBackground(eng::Node* layer, const eng::Size& visible, const std::string& text);
// The box of tip `number` ("TID_TUTORIAL_BOX_TIPS_%d"), tagged 126 on `layer` at z 100: it fades
// in over 0.5 s, stays 2 s for tip 4 (310 × 100) and 1 s for the others, fades out over 0.5 s,
// then runs `done` and goes.
void addTipBox(eng::Node* layer, const eng::Size& visible, int number, std::function<void()> done);
// The retry box tagged 125 on `layer`: only the centred OK; its first touch runs `retry` and the
// box goes. False, with a log line, when the scene file is missing.
bool openRetryBox(eng::Node* layer, std::function<void()> retry);
// Stops the timeline tagged 1874 on `layer` and plays "res/scene/bg_animation.csb" from frame 0
// in a loop in its place.
void restartBackgroundTimeline(eng::Node* layer);

}  // namespace tutorial_tips
