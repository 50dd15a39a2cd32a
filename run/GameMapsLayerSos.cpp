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

namespace {

eng::UserDefault* settings() { return eng::UserDefault::getInstance(); }

template <typename T>
T* uiChild(eng::Node* from, const char* name) {
    return from ? GameHelper::findWidget<T>(from, name, "GameRunning") : nullptr;
}

}  // namespace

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
            if (uiNode) uiNode->removeChildByTag(sos_help::kFingerTag, true);
            SoundMgr::getInstance()->resumeAll();
            if (auto* tip = uiChild<eng::Node>(uiNode, "TipImageView")) tip->setVisible(false);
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
    const int left = sosTime;
    sosTime = left - 1;
    if (left == 4) {
        sosWarningRoot->setVisible(true);
        sosWarningRoot->runAction(eng::Sequence::create(eng::Blink::create(3.0f, 15), eng::Hide::create()));
    } else if (left == 2) {
        const bool tutorial = !sos_help::tutorialDone();
        if (tutorial) showSOSTutorial(true);
        sosButton->setVisible(true);
        sosButton->setOpacity(0);
        sosButton->runAction(eng::FadeIn::create(0.8f));
        // During the tutorial the closing tip's countdown makes it touchable; a tap before that
        // would start a free SOS that counts nothing.
        if (!tutorial) sosButton->setTouchEnabled(true);
    } else if (left <= 1) {
        sosTimesText->setVisible(false);
        UserData::getInstance()->setIsSos(false);
        unschedule(sos_help::kTimerKey);
        if (auto* marker = uiChild<eng::Node>(uiNode, "s_sosTouch")) {
            marker->stopAllActions();
            marker->setVisible(false);
        }
    }
    sosTimesText->setString(formatString("%d", sosTime));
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
    auto* tip = uiChild<eng::Node>(uiNode, "TipImageView");
    if (tip) {
        tip->setVisible(true);
        tip->resume();
    }
    sosButton->resume();
    auto* touchPanel = uiChild<eng::ui::Layout>(uiNode, "pauseLayout");
    if (touchPanel) touchPanel->resume();
    auto* text = tip ? GameHelper::findWidget<eng::ui::Text>(tip, "TipText", "GameRunning") : nullptr;
    if (!over) {
        if (touchPanel) touchPanel->setTouchEnabled(false);
        if (text) text->setString(TextMgr::VALUE("TID_SOS_TUTORIAL_START_TIPS"));
        sos_help::addFingerGuide(uiNode, sosButton);
        return;
    }
    if (text) text->setString(TextMgr::VALUE("TID_SOS_TUTORIAL_OVER_TIPS"));
    if (!touchPanel) return;
    touchPanel->setTouchEnabled(true);
    touchPanel->addTouchEventListener([this, touchPanel](eng::Ref*, TouchEventType type) {
        if (type != TouchEventType::BEGAN || !touchPanel->isTouchEnabled()) return;
        settings()->setBoolForKey(setting_keys::kFinishSosTutorial, true);
        gameCountdown(false);
        isSosTutorial = false;
        touchPanel->setTouchEnabled(false);
    });
}
