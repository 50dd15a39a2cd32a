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

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

}  // namespace

eng::ui::Widget* GameMapsLayer2::getSosButton() const { return dynamic_cast<eng::ui::Widget*>(sosButton); }

void GameMapsLayer2::sosButtonCallBack(eng::Ref* /*sender*/, TouchType type) {
    eng::ui::Widget* button = getSosButton();
    if (!button) return;
    if (type == TouchType::ENDED) {
        // Touchable again at a countdown's end, a revive or the help's 11th second.
        button->setScale(1.0f);
        button->setTouchEnabled(false);
        return;
    }
    if (type == TouchType::CANCELED) {
        button->setScale(1.0f);
        return;
    }
    if (type != TouchType::BEGAN || isDead || isComplete || isPause) return;
    button->setScale(0.95f);
    auto pauseRun = [this] {
        doPause(true);
        isPause = true;
        SoundMgr::getInstance()->pauseAll();
    };
    UserData* data = UserData::getInstance();
    switch (sos_help::chooseUse()) {
        case sos_help::Use::Tutorial:
            // The opening tip's help: it costs nothing.
            GameHelper::playButtonEffect();
            sos_help::hideTutorialTip(hudRoot);
            SoundMgr::getInstance()->resumeAll();
            isSosTutorial = false;
            isPause = false;
            doResume();
            sosStart();
            break;
        case sos_help::Use::Free:
            data->setFreeSosTimes(data->getFreeSosTimes() - 1);
            GameHelper::playButtonEffect();
            sosStart();
            break;
        case sos_help::Use::Shortage:
            pauseRun();
            GameHelper::playButtonEffect();
            sosNotGolds();
            break;
        case sos_help::Use::FirstPaid:
            pauseRun();
            GameHelper::playButtonEffect();
            showNotGoldsTpis(false);
            break;
        case sos_help::Use::Paid:
            sos_help::payAtButton(button);
            sosStart();
            break;
    }
}

void GameMapsLayer2::sosStart() {
    SoundMgr::getInstance()->playEffect(sos_help::kStartSound, false);
    sosTime = sos_help::kSeconds;
    UserData::getInstance()->setIsSos(true);
    if (eng::ui::Widget* button = getSosButton()) button->setTouchEnabled(false);
    if (sosButton) sosButton->setVisible(false);
    sos_help::addSweep(this, visibleSize, GameHelper::getLevelBgColor(levelId));

    // A help replaces a running post-revive autoplay; the frame loop lowers the bar.
    isAutoPlay = false;
    autoTime = sosTime;
    if (autoBar) {
        autoBar->setVisible(true);
        autoBar->setPercentage(100);
    }
    if (autoLabel) autoLabel->setString(formatString("%d", autoTime));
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

void GameMapsLayer2::sosNotGolds() {
    const bool shown = sos_help::openShortageBox(
        this, [this] { gameCountdown(false); }, [this] { showNotGoldsTpis(true); });
    // A run paused for a box that cannot show must not stay paused.
    if (!shown) gameCountdown(false);
}

void GameMapsLayer2::showNotGoldsTpis(bool afterTrade) {
    const bool shown = sos_help::openPaidUseBox(
        this, afterTrade, [this] { gameCountdown(false); },
        [this, afterTrade] {
            if (!afterTrade) {
                gameCountdown(true);
                return;
            }
            isPause = false;
            doResume();
            gaemContinue();
            SoundMgr::getInstance()->resumeAll();
            sosStart();
        });
    if (!shown) gameCountdown(false);
}

void GameMapsLayer2::showSOSTutorial(bool over) {
    SoundMgr::getInstance()->pauseAll();
    isSosTutorial = true;
    doPause(true);
    sos_help::showTutorialTip({hudRoot, getSosButton(), sosWarningRoot, sosTimesText}, over, [this] {
        gameCountdown(false);
        isSosTutorial = false;
    });
}
