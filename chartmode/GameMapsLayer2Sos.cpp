// The chart layer's SOS help: the button and its prices, the gold-shortage and paid-use boxes,
// the 12 s of autoplay without collisions and the SOS tutorial's tip. The boxes, the tick and
// the tip are shared with the song level (run/SosHelp.h).
#include "chartmode/GameMapsLayer2.h"
#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/ui/Text.h"
#include "run/SosHelp.h"

using TouchType = eng::ui::Widget::TouchEventType;

eng::ui::Widget* GameMapsLayer2::getSosButton() const { return dynamic_cast<eng::ui::Widget*>(sosButton); }

void GameMapsLayer2::sosButtonCallBack(eng::Ref* /*sender*/, TouchType type) {
    sos_help::pressButton(*this, getSosButton(), hudRoot, type);
}

void GameMapsLayer2::sosStart() {
    sosTime = sos_help::beginHelp(this, getSosButton(), visibleSize, GameHelper::getLevelBgColor(levelId));
    // A help replaces a running post-revive autoplay; the frame loop lowers the bar.
    isAutoPlay = false;
    countdownSeconds = sosTime;
    if (autoBar) {
        autoBar->setVisible(true);
        autoBar->setPercentage(100);
    }
    if (autoLabel) autoLabel->setString(formatString("%d", countdownSeconds));
    unschedule(kAutoCountdownKey);
    schedule([this](float dt) { autoCountdown(dt); }, 1.0f, kAutoCountdownKey);

    if (sosTimesText) sosTimesText->setVisible(false);
    unschedule(sos_help::kTimerKey);
    schedule([this](float dt) { updateSosTimes(dt); }, 1.0f, sos_help::kTimerKey);
}

void GameMapsLayer2::updateSosTimes(float) {
    const sos_help::HelpHud hud{hudRoot, getSosButton(), sosWarningRoot, sosTimesText};
    if (sos_help::tick(sosTime, hud, [this] { showSOSTutorial(true); })) unschedule(sos_help::kTimerKey);
}

void GameMapsLayer2::sosNotGolds() { sos_help::shortageBox(*this); }

void GameMapsLayer2::showNotGoldsTpis(bool afterTrade) { sos_help::paidUseBox(*this, afterTrade); }

void GameMapsLayer2::showSOSTutorial(bool over) {
    sos_help::tutorialTip(*this, {hudRoot, getSosButton(), sosWarningRoot, sosTimesText}, over);
}
