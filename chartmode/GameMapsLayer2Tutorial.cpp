// The chart layer's tutorial presentations: the full-screen tip that holds the run until a tap,
// the chain of tip boxes, and the retry box. Nothing in a chart run shows them; they are what
// the song level's tutorial does (run/TutorialTips.h), on this layer.
#include "chartmode/GameMapsLayer2.h"
#include "run/TutorialTips.h"

void GameMapsLayer2::addTutorialBg(const std::string& text) {
    tutorial_tips::addTipBackground(this, visibleSize, text);
    schedule([this](float dt) { updateTouchEffect(dt); }, 0.3f, tutorial_tips::kRippleTimerKey);
}

void GameMapsLayer2::addTutorialTips() {
    const int shown = tutorialStep;
    tutorial_tips::addTipBox(this, visibleSize, shown, [this, shown] {
        tutorialStep = shown + 1;
        if (shown == 1) {
            startGame(0.5f);
            addTutorialTips();
        } else if (shown == 3) {
            addTutorialTips();
        }
    });
}

void GameMapsLayer2::showTutorialTips() {
    tutorial_tips::openRetryBox(this, [this] {
        newGame();
        tutorial_tips::restartBackgroundTimeline(this);
    });
}
