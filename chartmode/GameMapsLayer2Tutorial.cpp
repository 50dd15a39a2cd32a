// The chart layer's tutorial presentations: the full-screen tip that holds the run until a tap,
// the chain of tip boxes, and the retry box. Nothing in a chart run shows them; they are what
// the song level's tutorial does (run/TutorialTips.h), on this layer.
#include "chartmode/GameMapsLayer2.h"
#include "run/TutorialTips.h"

void GameMapsLayer2::addTutorialBg(const std::string& text) {
    tutorial_tips::showTipBackground(*this, visibleSize, text);
}

void GameMapsLayer2::addTutorialTips() { tutorial_tips::showTipBox(*this, visibleSize); }

void GameMapsLayer2::showTutorialTips() { tutorial_tips::showRetryBox(*this); }
