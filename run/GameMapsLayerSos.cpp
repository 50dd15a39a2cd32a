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

namespace {

constexpr int kSosPrice = 400;
constexpr int kTradeGold = 400;
constexpr int kTradeDiamonds = 1;
constexpr int kSosSeconds = 12;
constexpr int kFingerTag = 123;
constexpr int kOverlayZ = 100;
constexpr const char* kFont = "res/fonts/font3.ttf";
constexpr const char* kDialogScene = "res/scene/GameGeneralPop.csb";

eng::UserDefault* settings() { return eng::UserDefault::getInstance(); }
bool sosTutorialDone() { return settings()->getBoolForKey(setting_keys::kFinishSosTutorial, false); }

template <typename T>
T* uiChild(eng::Node* from, const char* name) {
    return from ? GameHelper::findWidget<T>(from, name, "GameRunning") : nullptr;
}

// The SOS dialogs' scene on `layer` at z 100 with its panel "root"; null (logged) when missing.
eng::Node* openDialog(eng::Node* layer, eng::Node*& panel) {
    eng::Node* dialog = GameHelper::createCsbNode(kDialogScene, "", false);
    if (!dialog) {
        eng::log("GameMapsLayer: no \"%s\"; the SOS dialog is left out", kDialogScene);
        return nullptr;
    }
    layer->addChild(dialog, kOverlayZ);
    panel = GameHelper::findWidget<eng::Node>(dialog, "root", "GameGeneralPop");
    return dialog;
}

void setText(eng::Node* panel, const char* name, const std::string& text) {
    if (auto* label = GameHelper::findWidget<eng::ui::Text>(panel, name, "GameGeneralPop")) label->setString(text);
}

eng::ui::Button* dialogButton(eng::Node* panel, const char* name) {
    return panel ? GameHelper::findWidget<eng::ui::Button>(panel, name, "GameGeneralPop") : nullptr;
}

// Shows OK and Cancel with the purchase texts and hides the centred OK.
void showTwoButtons(eng::Node* panel) {
    if (auto* ok = dialogButton(panel, "b_define")) {
        ok->setVisible(true);
        ok->setTitleText(TextMgr::VALUE("TID_MESSAGE_BUY_GOLD_OK_BUTTON"));
    }
    if (auto* cancel = dialogButton(panel, "b_cancel")) {
        cancel->setVisible(true);
        cancel->setTitleText(TextMgr::VALUE("TID_MESSAGE_BUY_GOLD_CANCEL_BUTTON"));
    }
    if (auto* centre = dialogButton(panel, "b_defineCenter")) centre->setVisible(false);
}

// Binds `onRelease` to the touch end of the named buttons.
void onRelease(eng::Node* panel, std::initializer_list<const char*> names, std::function<void()> action) {
    for (const char* name : names) {
        if (auto* button = dialogButton(panel, name)) {
            button->addTouchEventListener([action](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                if (type == eng::ui::Widget::TouchEventType::ENDED) action();
            });
        }
    }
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
    UserData* data = UserData::getInstance();
    auto pauseRun = [this] {
        doPause(true);
        isPause = true;
        SoundMgr::getInstance()->pauseAll();
    };
    if (!sosTutorialDone()) {
        // The opening tip's free use: not counted.
        GameHelper::playButtonEffect();
        if (uiNode) uiNode->removeChildByTag(kFingerTag, true);
        SoundMgr::getInstance()->resumeAll();
        if (auto* tip = uiChild<eng::Node>(uiNode, "TipImageView")) tip->setVisible(false);
        isSosTutorial = false;
        isPause = false;
        doResume();
        sosStart();
    } else if (data->getFreeSosTimes() >= 1) {
        data->setFreeSosTimes(data->getFreeSosTimes() - 1);
        GameHelper::playButtonEffect();
        sosStart();
    } else if (data->getUserGoldNumber() <= kSosPrice) {
        pauseRun();
        GameHelper::playButtonEffect();
        sosNotGolds();
    } else if (!settings()->getBoolForKey(setting_keys::kFinishSosNotGolds, false)) {
        pauseRun();
        GameHelper::playButtonEffect();
        showNotGoldsTpis(false);
    } else {
        data->setUserGoldNumber(data->getUserGoldNumber() - kSosPrice);
        eng::ui::Text* cost = eng::ui::Text::create(formatString("-%d", kSosPrice), kFont, 40);
        cost->setAnchorPoint(eng::Vec2(0.5f, 0));
        const eng::Size size = sosButton->getContentSize();
        cost->setPosition(eng::Vec2(size.width / 2, size.height));
        sosButton->addChild(cost, 10);
        cost->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::FadeOut::create(0.5f), eng::MoveBy::create(0.5f, eng::Vec2(0, 100))),
            eng::RemoveSelf::create()));
        sosStart();
    }
}

void GameMapsLayer::sosStart() {
    SoundMgr::getInstance()->playEffect("effect/sos_start.mp3", false);
    sosTime = kSosSeconds;
    UserData::getInstance()->setIsSos(true);
    sosButton->setTouchEnabled(false);
    sosButton->setVisible(false);

    const float W = visibleSize.width;
    const float H = visibleSize.height;
    eng::Sprite* sweep = frameSprite("speedBg.png");
    sweep->setAnchorPoint(eng::Vec2(1, 0.5f));
    sweep->setPosition(0, H / 2);
    const eng::Size size = sweep->getContentSize();
    if (size.height > 0) sweep->setScaleY(H / size.height);
    sweep->setOpacity(220);
    sweep->setColor(GameHelper::getLevelBgColor(levelId));
    addChild(sweep, kOverlayZ);
    sweep->runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, eng::Vec2(size.width * sweep->getScaleX() + W, 0)),
                                           eng::RemoveSelf::create()));

    // An SOS replaces a running post-revive assist.
    isAutoPlay = false;
    autoTime = sosTime;
    autoTimer->setPercentage(100);
    autoTimer->setVisible(true);
    autoTimeLabel->setString(formatString("%d", autoTime));
    unschedule("autoCountdown");
    schedule([this](float dt) { autoCountdown(dt); }, 1.0f, "autoCountdown");

    sosTimesText->setVisible(false);
    unschedule("updateSosTimes");
    schedule([this](float dt) { updateSosTimes(dt); }, 1.0f, "updateSosTimes");
}

void GameMapsLayer::updateSosTimes(float /*dt*/) {
    const int left = sosTime;
    sosTime = left - 1;
    if (left == 4) {
        sosWarningRoot->setVisible(true);
        sosWarningRoot->runAction(eng::Sequence::create(eng::Blink::create(3.0f, 15), eng::Hide::create()));
    } else if (left == 2) {
        const bool tutorial = !sosTutorialDone();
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
        unschedule("updateSosTimes");
        if (auto* marker = uiChild<eng::Node>(uiNode, "s_sosTouch")) {
            marker->stopAllActions();
            marker->setVisible(false);
        }
    }
    sosTimesText->setString(formatString("%d", sosTime));
}

void GameMapsLayer::sosNotGolds() {
    eng::Node* panel = nullptr;
    eng::Node* dialog = openDialog(this, panel);
    if (!dialog) {
        gameCountdown(false);  // a run paused for a dialog that cannot show must not stay paused
        return;
    }
    if (!panel) return;
    setText(panel, "t_title", TextMgr::VALUE("TID_MESSAGE_MONEY_GOLD"));
    setText(panel, "t_describe", formatString(TextMgr::VALUE("TID_MESSAGE_CHIPLACK_GOLD").c_str(), kTradeDiamonds, kTradeGold));
    showTwoButtons(panel);
    onRelease(panel, {"b_back", "b_cancel"}, [this, dialog] {
        GameHelper::playButtonEffect();
        gameCountdown(false);
        dialog->removeFromParentAndCleanup(true);
    });
    onRelease(panel, {"b_define"}, [this, dialog] {
        GameHelper::playButtonEffect();
        UserData* data = UserData::getInstance();
        if (data->getUserDiamondNumber() < kTradeDiamonds) {
            GameHelper::addTipUI(TextMgr::VALUE("TID_MESSAGE_MONEY_DIA"), 30, eng::Director::getInstance()->getRunningScene(),
                                 false);
            return;
        }
        data->setUserDiamondNumber(data->getUserDiamondNumber() - kTradeDiamonds);
        data->setUserGoldNumber(data->getUserGoldNumber() + kTradeGold);
        showNotGoldsTpis(true);
        dialog->removeFromParentAndCleanup(true);
    });
}

void GameMapsLayer::showNotGoldsTpis(bool afterTrade) {
    eng::Node* panel = nullptr;
    eng::Node* dialog = openDialog(this, panel);
    if (!dialog) {
        gameCountdown(false);
        return;
    }
    settings()->setBoolForKey(setting_keys::kFinishSosNotGolds, true);
    if (!panel) return;
    setText(panel, "t_title", TextMgr::VALUE("TID_TUTORIAL_TITLE_6"));
    setText(panel, "t_describe",
            formatString(TextMgr::VALUE(afterTrade ? "TID_SOS_USE_TIPS" : "TID_SOS_NOTGOLDS_TIPS").c_str(), kSosPrice));
    showTwoButtons(panel);
    onRelease(panel, {"b_back", "b_cancel"}, [this, dialog] {
        GameHelper::playButtonEffect();
        gameCountdown(false);
        dialog->removeFromParentAndCleanup(true);
    });
    onRelease(panel, {"b_define"}, [this, dialog, afterTrade] {
        GameHelper::playButtonEffect();
        UserData* data = UserData::getInstance();
        data->setUserGoldNumber(data->getUserGoldNumber() - kSosPrice);
        if (afterTrade) {
            isPause = false;
            doResume();
            gaemContinue();
            SoundMgr::getInstance()->resumeAll();
            sosStart();
        } else {
            gameCountdown(true);
        }
        dialog->removeFromParentAndCleanup(true);
    });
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
        eng::Sprite* finger = imageSprite("image/TouchEffect/finger_guide.png");
        finger->setAnchorPoint(eng::Vec2(0.5f, 0));
        finger->setPosition(sosButton->getPositionX(),
                            sosButton->getPositionY() - finger->getContentSize().height + 30);
        if (uiNode) uiNode->addChild(finger, 10, kFingerTag);
        finger->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.5f, 0.9f), eng::ScaleTo::create(0.5f, 1.0f))));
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
