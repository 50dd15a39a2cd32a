/*
 * Carries an SOS help from the press of the button to its last second, keeping no state between
 * calls except what goes into UserData and the settings. onButtonTouch lets chooseUse sort the
 * press and runs the matching step of the layer: a free or paid use is counted before the help
 * starts, while the two box cases pause the run first and settle in the box's own buttons.
 * beginHelp sets the SOS flag and gives out the seconds; tick counts them down and clears the
 * flag, so a help must be ticked until tick answers true.
 */
#include "run/SosHelp.h"

#include <initializer_list>
#include <utility>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/save/SettingKeys.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace sos_help {

namespace {

constexpr const char* kFont = "res/fonts/font3.ttf";
constexpr const char* kDialogScene = "res/scene/GameGeneralPop.csb";
constexpr const char* kScreen = "GameGeneralPop";

eng::UserDefault* settings() { return eng::UserDefault::getInstance(); }

// The boxes' scene on `layer` at z 100 with its panel "root"; null (logged) when missing.
eng::Node* openBox(eng::Node* layer, eng::Node*& panel) {
    eng::Node* box = GameHelper::createCsbNode(kDialogScene, "", false);
    if (!box) {
        eng::log("SOS: no \"%s\"; the box is left out", kDialogScene);
        return nullptr;
    }
    layer->addChild(box, kOverlayZ);
    panel = GameHelper::findWidget<eng::Node>(box, "root", kScreen);
    return box;
}

// Looks in `panel` without a null check of its own, so callers test the panel first; a missing
// label is passed over.
void setText(eng::Node* panel, const char* name, const std::string& text) {
    if (auto* label = GameHelper::findWidget<eng::ui::Text>(panel, name, kScreen)) label->setString(text);
}

// A null panel gives a null button, so callers need one check for both cases.
eng::ui::Button* boxButton(eng::Node* panel, const char* name) {
    return panel ? GameHelper::findWidget<eng::ui::Button>(panel, name, kScreen) : nullptr;
}

// OK and Cancel with the purchase texts; the centred OK hidden.
void showTwoButtons(eng::Node* panel) {
    if (auto* ok = boxButton(panel, "b_define")) {
        ok->setVisible(true);
        ok->setTitleText(TextMgr::VALUE("TID_MESSAGE_BUY_GOLD_OK_BUTTON"));
    }
    if (auto* cancel = boxButton(panel, "b_cancel")) {
        cancel->setVisible(true);
        cancel->setTitleText(TextMgr::VALUE("TID_MESSAGE_BUY_GOLD_CANCEL_BUTTON"));
    }
    if (auto* centre = boxButton(panel, "b_defineCenter")) centre->setVisible(false);
}

// `action` on the touch end of the named buttons, after the button sound.
void onRelease(eng::Node* panel, std::initializer_list<const char*> names, const std::function<void()>& action) {
    // Each button's listener holds its own copy of `action`, so the caller's function need not
    // outlive this call. A name without a button is skipped and the others are still wired.
    for (const char* name : names) {
        if (auto* button = boxButton(panel, name)) {
            button->addTouchEventListener([action](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                if (type != eng::ui::Widget::TouchEventType::ENDED) return;
                GameHelper::playButtonEffect();
                action();
            });
        }
    }
}

}  // namespace

bool tutorialDone() { return settings()->getBoolForKey(setting_keys::kFinishSosTutorial, false); }

// The order of the tests is the rule: an unfinished tutorial wins over free uses, so it never eats
// one, and a free use wins over the gold, so an empty purse does not matter while one is left.
Use chooseUse() {
    UserData* data = UserData::getInstance();
    if (!tutorialDone()) return Use::Tutorial;
    if (data->getFreeSosTimes() >= 1) return Use::Free;
    // Exactly the price is not enough here: 400 gold gives Shortage, 401 passes and leaves 1 after
    // paying.
    if (data->getUserGoldNumber() <= kPrice) return Use::Shortage;
    if (!settings()->getBoolForKey(setting_keys::kFinishSosNotGolds, false)) return Use::FirstPaid;
    return Use::Paid;
}

void payAtButton(eng::Node* button) {
    UserData* data = UserData::getInstance();
    // The gold is taken before the button is looked at, so a missing button loses the label and
    // not the payment. The balance is not checked here; chooseUse has already ruled out 400 or
    // less.
    data->setUserGoldNumber(data->getUserGoldNumber() - kPrice);
    if (!button) return;
    eng::ui::Text* cost = eng::ui::Text::create(formatString("-%d", kPrice), kFont, 40);
    // Anchored at its bottom centre and placed on the button's top edge, in the button's own
    // coordinates: on a 120 × 80 button it starts at (60, 80).
    cost->setAnchorPoint(eng::Vec2(0.5f, 0));
    const eng::Size size = button->getContentSize();
    cost->setPosition(eng::Vec2(size.width / 2, size.height));
    button->addChild(cost, 10);
    // Fade and rise run side by side for 0.5 s, and the label leaves the button after both.
    cost->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::FadeOut::create(0.5f), eng::MoveBy::create(0.5f, eng::Vec2(0, 100))),
        eng::RemoveSelf::create()));
}

void onButtonTouch(eng::ui::Widget* button, eng::ui::Widget::TouchEventType type, bool blocked,
                   const PressSteps& steps) {
    using Touch = eng::ui::Widget::TouchEventType;
    if (!button) return;
    if (type == Touch::ENDED) {
        // Touchable again at a countdown's end, a revive or the help's 11th second.
        button->setScale(1.0f);
        button->setTouchEnabled(false);
        return;
    }
    if (type == Touch::CANCELED) {
        button->setScale(1.0f);
        return;
    }
    // `blocked` stops the press alone; the release and cancel branches above still restore the
    // scale after it.
    if (type != Touch::BEGAN || blocked) return;
    button->setScale(0.95f);
    UserData* data = UserData::getInstance();
    switch (chooseUse()) {
        case Use::Tutorial:
            // The opening tip's help: it costs nothing.
            GameHelper::playButtonEffect();
            // The tip is left before the help starts: with pressButton's steps this clears the
            // pause and resumes the run that the help then plays in.
            steps.leaveTutorialTip();
            steps.start();
            break;
        case Use::Free:
            data->setFreeSosTimes(data->getFreeSosTimes() - 1);
            GameHelper::playButtonEffect();
            steps.start();
            break;
        case Use::Shortage:
            // The run is paused before the box opens and before the click sound, since
            // pressButton's pauseRun also pauses all sounds. Nothing is paid yet; that is left to
            // the box.
            steps.pauseRun();
            GameHelper::playButtonEffect();
            steps.shortage();
            break;
        case Use::FirstPaid:
            steps.pauseRun();
            GameHelper::playButtonEffect();
            steps.firstPaid();
            break;
        case Use::Paid:
            payAtButton(button);
            steps.start();
            break;
    }
}

// The caller keeps the returned 12 as the counter it passes to tick. The flag set here stays on
// until tick's last second clears it.
int beginHelp(eng::Node* layer, eng::ui::Widget* button, const eng::Size& visible, const eng::Color3B& color) {
    SoundMgr::getInstance()->playEffect(kStartSound, false);
    UserData::getInstance()->setIsSos(true);
    if (button) {
        button->setTouchEnabled(false);
        button->setVisible(false);
    }
    addSweep(layer, visible, color);
    return kSeconds;
}

void addSweep(eng::Node* layer, const eng::Size& visible, const eng::Color3B& color) {
    eng::Sprite* sweep = eng::Sprite::createWithSpriteFrameName("speedBg.png");
    if (!sweep) {
        eng::log("SOS: no sprite frame \"speedBg.png\"; the sweep is left out");
        return;
    }
    // With the right edge as anchor and x 0, the picture starts wholly left of the view.
    sweep->setAnchorPoint(eng::Vec2(1, 0.5f));
    sweep->setPosition(0, visible.height / 2);
    const eng::Size size = sweep->getContentSize();
    // Stretched in height alone to fill the view: a 360 px frame in a 720 px view gets scale 2.
    // The check avoids dividing by a zero height.
    if (size.height > 0) sweep->setScaleY(visible.height / size.height);
    sweep->setOpacity(220);
    sweep->setColor(color);
    layer->addChild(sweep, kOverlayZ);
    // The way is the picture's width plus the view's, so it ends just past the right edge: 300 px
    // wide in a 1280 px view, it moves 1580 and its left edge goes from -300 to 1280.
    sweep->runAction(eng::Sequence::create(
        eng::MoveBy::create(0.5f, eng::Vec2(size.width * sweep->getScaleX() + visible.width, 0)),
        eng::RemoveSelf::create()));
}

bool openShortageBox(eng::Node* layer, std::function<void()> onCancel, std::function<void()> onTraded) {
    eng::Node* panel = nullptr;
    eng::Node* box = openBox(layer, panel);
    if (!box) return false;
    if (!panel) return true;
    setText(panel, "t_title", TextMgr::VALUE("TID_MESSAGE_MONEY_GOLD"));
    // The table's text is itself the format, so each language's version must take two whole
    // numbers in this order: the diamonds (1), then the gold (400).
    setText(panel, "t_describe",
            formatString(TextMgr::VALUE("TID_MESSAGE_CHIPLACK_GOLD").c_str(), kTradeDiamonds, kTradeGold));
    showTwoButtons(panel);
    onRelease(panel, {"b_back", "b_cancel"}, [box, onCancel = std::move(onCancel)] {
        // The box goes last because its buttons own the listener that holds onCancel.
        onCancel();
        box->removeFromParentAndCleanup(true);
    });
    onRelease(panel, {"b_define"}, [box, onTraded = std::move(onTraded)] {
        UserData* data = UserData::getInstance();
        // Checked at each press, not when the box opens. Returning here keeps box and listeners,
        // so the player can still cancel or try again.
        if (data->getUserDiamondNumber() < kTradeDiamonds) {
            GameHelper::addTipUI(TextMgr::VALUE("TID_MESSAGE_MONEY_DIA"), 30,
                                 eng::Director::getInstance()->getRunningScene(), false);
            return;
        }
        data->setUserDiamondNumber(data->getUserDiamondNumber() - kTradeDiamonds);
        data->setUserGoldNumber(data->getUserGoldNumber() + kTradeGold);
        // Runs after both balances are written, so a paid-use box opened from it finds the new
        // gold.
        onTraded();
        box->removeFromParentAndCleanup(true);
    });
    return true;
}

bool openPaidUseBox(eng::Node* layer, bool afterTrade, std::function<void()> onCancel,
                    std::function<void()> onConfirm) {
    eng::Node* panel = nullptr;
    eng::Node* box = openBox(layer, panel);
    if (!box) return false;
    // Marked as soon as the box is made, whatever the player then answers: even after a cancel,
    // chooseUse gives Paid on the next press with enough gold, and the 400 go without a question.
    settings()->setBoolForKey(setting_keys::kFinishSosNotGolds, true);
    if (!panel) return true;
    setText(panel, "t_title", TextMgr::VALUE("TID_TUTORIAL_TITLE_6"));
    // Both texts are formats for one whole number, the price.
    setText(panel, "t_describe",
            formatString(TextMgr::VALUE(afterTrade ? "TID_SOS_USE_TIPS" : "TID_SOS_NOTGOLDS_TIPS").c_str(), kPrice));
    showTwoButtons(panel);
    onRelease(panel, {"b_back", "b_cancel"}, [box, onCancel = std::move(onCancel)] {
        onCancel();
        box->removeFromParentAndCleanup(true);
    });
    onRelease(panel, {"b_define"}, [box, onConfirm = std::move(onConfirm)] {
        UserData* data = UserData::getInstance();
        // Taken without another look at chooseUse, which would call 400 gold a shortage: a player
        // with 0 who trades has 400, pays here and ends at 0.
        data->setUserGoldNumber(data->getUserGoldNumber() - kPrice);
        onConfirm();
        box->removeFromParentAndCleanup(true);
    });
    return true;
}

eng::Sprite* addFingerGuide(eng::Node* hudRoot, const eng::Node* sosButton) {
    eng::Sprite* finger = eng::Sprite::create("image/TouchEffect/finger_guide.png");
    if (!finger) {
        eng::log("SOS: no image \"image/TouchEffect/finger_guide.png\"; the tip has no finger");
        return nullptr;
    }
    finger->setAnchorPoint(eng::Vec2(0.5f, 0));
    if (sosButton) {
        // The button's position is used as it stands, so the button must share hudRoot's
        // coordinates. The finger's top ends 30 above the button's y: with y 100 and a finger 80
        // high it sits at 50 and reaches 130.
        finger->setPosition(sosButton->getPositionX(),
                            sosButton->getPositionY() - finger->getContentSize().height + 30);
    }
    // The tag is how hideTutorialTip finds the finger again, so no pointer has to be kept.
    if (hudRoot) hudRoot->addChild(finger, 10, kFingerTag);
    finger->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.5f, 0.9f), eng::ScaleTo::create(0.5f, 1.0f))));
    return finger;
}

namespace {

// Answers null for a null root as well as for a missing child, so callers test the result once.
template <typename T>
T* hudChild(eng::Node* hudRoot, const char* name) {
    return hudRoot ? GameHelper::findWidget<T>(hudRoot, name, "GameRunning") : nullptr;
}

}  // namespace

// Works on the value before the step: starting from 12, `left` is 4 at the 9th tick, 2 at the 11th
// and 1 at the 12th, which leaves `seconds` at 0. The steps at 4 and 2 depend on exact values, so
// the counter must go down by one a call.
bool tick(int& seconds, const HelpHud& hud, const std::function<void()>& showTutorialOver) {
    const int left = seconds;
    seconds = left - 1;
    bool over = false;
    if (left == 4) {
        if (hud.warning) {
            hud.warning->setVisible(true);
            // 15 blinks in 3 s last until the 12th tick, three ticks on; Hide then settles the
            // warning as invisible whatever the last blink left.
            hud.warning->runAction(eng::Sequence::create(eng::Blink::create(3.0f, 15), eng::Hide::create()));
        }
    } else if (left == 2) {
        // Read once before the callback, so the tip and the touch decision below rest on the same
        // answer.
        const bool tutorial = !tutorialDone();
        if (tutorial) showTutorialOver();
        if (hud.button) {
            hud.button->setVisible(true);
            hud.button->setOpacity(0);
            hud.button->runAction(eng::FadeIn::create(0.8f));
            // During the tutorial the closing tip's countdown makes it touchable; a tap before
            // that would start a free help that counts nothing.
            if (!tutorial) hud.button->setTouchEnabled(true);
        }
    } else if (left <= 1) {
        // `<= 1` rather than `== 1`, so a further call after the end still answers true.
        if (hud.secondsText) hud.secondsText->setVisible(false);
        UserData::getInstance()->setIsSos(false);
        over = true;
        if (auto* marker = hudChild<eng::Node>(hud.hudRoot, "s_sosTouch")) {
            marker->stopAllActions();
            marker->setVisible(false);
        }
    }
    if (hud.secondsText) hud.secondsText->setString(formatString("%d", seconds));
    return over;
}

// Expects the run to be paused already, as tutorialTip does. The nodes the player needs are
// resumed one by one, and the rest of the run stays still under the tip.
void showTutorialTip(const HelpHud& hud, bool over, std::function<void()> onFinished) {
    auto* tip = hudChild<eng::Node>(hud.hudRoot, "TipImageView");
    if (tip) {
        tip->setVisible(true);
        tip->resume();
    }
    if (hud.button) hud.button->resume();
    auto* touchPanel = hudChild<eng::ui::Layout>(hud.hudRoot, "pauseLayout");
    if (touchPanel) touchPanel->resume();
    auto* text = tip ? GameHelper::findWidget<eng::ui::Text>(tip, "TipText", "GameRunning") : nullptr;
    if (!over) {
        // The opening tip is left by pressing the SOS button, so the panel takes no touches
        // meanwhile.
        if (touchPanel) touchPanel->setTouchEnabled(false);
        if (text) text->setString(TextMgr::VALUE("TID_SOS_TUTORIAL_START_TIPS"));
        addFingerGuide(hud.hudRoot, hud.button);
        return;
    }
    if (text) text->setString(TextMgr::VALUE("TID_SOS_TUTORIAL_OVER_TIPS"));
    if (!touchPanel) return;
    touchPanel->setTouchEnabled(true);
    touchPanel->addTouchEventListener(
        [touchPanel, onFinished = std::move(onFinished)](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            // The listener stays on the panel after its work; the touch flag, turned off below,
            // keeps a second touch from running onFinished again.
            if (type != eng::ui::Widget::TouchEventType::BEGAN || !touchPanel->isTouchEnabled()) return;
            // Saved before onFinished, so whatever that starts already sees the tutorial as done
            // and chooseUse moves on to free and paid uses.
            settings()->setBoolForKey(setting_keys::kFinishSosTutorial, true);
            touchPanel->setTouchEnabled(false);
            onFinished();
        });
}

void hideTutorialTip(eng::Node* hudRoot) {
    // The finger is removed for good, since addFingerGuide makes a new one each time, while the
    // tip belongs to the HUD and is just hidden for the closing text.
    if (hudRoot) hudRoot->removeChildByTag(kFingerTag, true);
    if (auto* tip = hudChild<eng::Node>(hudRoot, "TipImageView")) tip->setVisible(false);
}

}  // namespace sos_help
