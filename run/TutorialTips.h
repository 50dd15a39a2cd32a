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
// box goes. False, with a log line and nothing added, when the scene file is missing or has no
// "root" holding "b_defineCenter".
bool openRetryBox(eng::Node* layer, std::function<void()> retry);
// Stops the timeline tagged 1874 on `layer` and plays "res/scene/bg_animation.csb" from frame 0
// in a loop in its place.
void restartBackgroundTimeline(eng::Node* layer);

// ---- The layers' own functions, for either play layer `L` (its tutorialStep, startGame,
// newGame, updateTouchEffect and addTutorialTips).

// addTutorialBg: the tip and its 0.3 s ripple timer.
template <typename L>
void showTipBackground(L& layer, const eng::Size& visible, const std::string& text) {
    addTipBackground(&layer, visible, text);
    layer.schedule([&layer](float dt) { layer.updateTouchEffect(dt); }, 0.3f, kRippleTimerKey);
}

// addTutorialTips: the box of the current tip; tip 1 starts the run again 0.5 s on and shows
// tip 2 at once, tip 3 shows tip 4, the others end the chain.
template <typename L>
void showTipBox(L& layer, const eng::Size& visible) {
    const int shown = layer.tutorialStep;
    addTipBox(&layer, visible, shown, [&layer, shown] {
        layer.tutorialStep = shown + 1;
        if (shown == 1) layer.startGame(0.5f);
        if (shown == 1 || shown == 3) layer.addTutorialTips();
    });
}

// showTutorialTips: the retry box, whose OK starts a new attempt with the background again; a
// box that cannot be made starts it at once (the box said why in the log).
template <typename L>
void showRetryBox(L& layer) {
    auto retry = [&layer] {
        layer.newGame();
        restartBackgroundTimeline(&layer);
    };
    if (!openRetryBox(&layer, retry)) retry();
}

}  // namespace tutorial_tips
