// GameMapsLayer: the SOS autoplay: the button and its prices, the gold-shortage dialog and the
// price tip, the 12 s of play by itself and the SOS tutorial.
#include <functional>
#include <initializer_list>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/save/SettingKeys.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "run/GameMapsLayer.h"
#include "run/SosHelp.h"

void GameMapsLayer::sosButtonCallBack(eng::Ref* /*sender*/, TouchEventType type) {
    if (type == TouchEventType::ENDED) {
        // Touchable again at a countdown's end, a revive or the SOS's 11th second.
        sosButton->setScale(1.0f);
        sosButton->setTouchEnabled(false);
        return;
    }
    if (type == TouchEventType::CANCELED) {
        sosButton->setScale(1.0f);
        return;
    }
    if (type != TouchEventType::BEGAN || isDead || isComplete || isPause) return;
    sosButton->setScale(0.95f);
    auto pauseRun = [this] {
        doPause(true);
        isPause = true;
        SoundMgr::getInstance()->pauseAll();
    };
    UserData* data = UserData::getInstance();
    switch (sos_help::chooseUse()) {
        case sos_help::Use::Tutorial:
            // The opening tip's free use: not counted.
            GameHelper::playButtonEffect();
            sos_help::hideTutorialTip(uiNode);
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
            sos_help::payAtButton(sosButton);
            sosStart();
            break;
    }
}

void GameMapsLayer::sosStart() {
    SoundMgr::getInstance()->playEffect(sos_help::kStartSound, false);
    sosTime = sos_help::kSeconds;
    UserData::getInstance()->setIsSos(true);
    sosButton->setTouchEnabled(false);
    sosButton->setVisible(false);

    sos_help::addSweep(this, visibleSize, GameHelper::getLevelBgColor(levelId));

    // An SOS replaces a running post-revive assist.
    isAutoPlay = false;
    autoTime = sosTime;
    autoTimer->setPercentage(100);
    autoTimer->setVisible(true);
    autoTimeLabel->setString(formatString("%d", autoTime));
    unschedule("autoCountdown");
    schedule([this](float dt) { autoCountdown(dt); }, 1.0f, "autoCountdown");

    sosTimesText->setVisible(false);
    unschedule(sos_help::kTimerKey);
    schedule([this](float dt) { updateSosTimes(dt); }, 1.0f, sos_help::kTimerKey);
}

void GameMapsLayer::updateSosTimes(float /*dt*/) {
    if (sos_help::tick(sosTime, {uiNode, sosButton, sosWarningRoot, sosTimesText}, [this] { showSOSTutorial(true); })) {
        unschedule(sos_help::kTimerKey);
    }
}

void GameMapsLayer::sosNotGolds() {
    const bool shown = sos_help::openShortageBox(
        this, [this] { gameCountdown(false); }, [this] { showNotGoldsTpis(true); });
    // A run paused for a box that cannot show must not stay paused.
    if (!shown) gameCountdown(false);
}

void GameMapsLayer::showNotGoldsTpis(bool afterTrade) {
    const bool shown = sos_help::openPaidUseBox(
        this, afterTrade, [this] { gameCountdown(false); },
        [this, afterTrade] {
            if (afterTrade) {
                isPause = false;
                doResume();
                gaemContinue();
                SoundMgr::getInstance()->resumeAll();
                sosStart();
            } else {
                gameCountdown(true);
            }
        });
    if (!shown) gameCountdown(false);
}

void GameMapsLayer::showSOSTutorial(bool over) {
    SoundMgr::getInstance()->pauseAll();
    isSosTutorial = true;
    doPause(true);
    sos_help::showTutorialTip({uiNode, sosButton, sosWarningRoot, sosTimesText}, over, [this] {
        gameCountdown(false);
        isSosTutorial = false;
    });
}
