/*
 * Checks the settings panel: its switches and what they store, the dialogs and outside pages it
 * opens, and how it closes. open() puts the panel on the harness scene and normally waits until
 * its "In" animation gives input. Most buttons act after a press wait, which press() runs out,
 * while closing and the vibration switch act at the tap. Many actions lock input for a while, so a
 * second action has to wait for that lock, and closing posts "backMenu" both at once and on
 * removal. Calls into Java are recorded and compared.
 */
#include "menus/GameSettingLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "social/FollowUI.h"
#include "social/GameAboutLayer.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::NotificationRecorder;
using testing_support::playCount;
using testing_support::SceneHarness;
using Key = eng::EventKeyboard::KeyCode;

// The path is compared with the recorded plays, so playCount(kClick) tells how many button clicks
// were heard.
constexpr const char* kClick = "effect/button.mp3";
constexpr const char* kMenuMusic = "backgroundMusic/LevelBackground1.mp3";
// These two name Java classes; a method name is added to them to find its recorded calls.
constexpr const char* kCommon = "com/framework/common/Common";
constexpr const char* kShare = "com/framework/common/Share";
constexpr int kInFrames = 31;    // "InActionOverCallback" is on frame 30 of "In"
// 0.6667 s at 60 frames a second is 40 frames, and one more lets the action run.
constexpr int kWaitFrames = 41;  // the 0.6667 s press wait, and the frame its action runs on

// The scene holds the panel, and the fixture keeps just a plain pointer to it. After a close that
// pointer may be stale, so later checks go through the scene.
class GameSettingLayerTest : public SceneHarness {
protected:
    // Pass false to work with the panel while "In" still plays, or when its scene file is broken
    // and there is nothing to wait for.
    GameSettingLayer* open(bool settle = true) {
        layer = GameSettingLayer::create();
        EXPECT_NE(layer, nullptr);
        scene->addChild(layer, 10);
        if (settle) step(kInFrames);
        return layer;
    }

    eng::ui::Widget* widget(const char* name) const {
        return GameHelper::findWidget<eng::ui::Widget>(layer, name);
    }
    // The widget is called just "button", and the vibration frame holds one of the same name.
    // Searching inside the frame first makes sure the right one is found.
    eng::ui::Widget* closeButton() const {
        return GameHelper::findWidget<eng::ui::Widget>(GameHelper::getChild(layer, "btn_frame"), "button");
    }
    eng::ui::Widget* shakeButton() const {
        return GameHelper::findWidget<eng::ui::Widget>(GameHelper::getChild(layer, "btn_shake_frame"), "button");
    }
    // Taps and runs the press wait out.
    void press(const char* name) {
        tap(widget(name));
        step(kWaitFrames);
    }
    // Searches the scene instead of using the pointer, so it can be asked after the panel has been
    // removed.
    bool onScene() const { return layerOf<GameSettingLayer>(scene) != nullptr; }
    template <typename T>
    int childrenOf() const {
        // Counts direct children of the given type; a failed dynamic_cast gives null and adds 0.
        int n = 0;
        for (eng::Node* child : layer->getChildren()) n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }
    // A key that was never written reads as true. A false result therefore proves that the switch
    // was saved, while a true one may be just the default.
    static bool stored(const char* key) { return eng::UserDefault::getInstance()->getBoolForKey(key, true); }

    GameSettingLayer* layer = nullptr;
};

TEST_F(GameSettingLayerTest, LabelsAndSwitchesShowWhatIsStored) {
    // The settings are stored before open(), so the look of the switches must come from them.
    // Music is left at its default and shows at full opacity.
    eng::UserDefault::getInstance()->setBoolForKey(SoundMgr::kSoundOnKey, false);
    UserData::getInstance()->setUserIsShake(false);
    open();
    EXPECT_EQ(GameHelper::findWidget<eng::ui::Text>(layer, "MusicBTText")->getString(), "Music");
    EXPECT_EQ(GameHelper::findWidget<eng::ui::Text>(layer, "KTBTText")->getString(), "Community");
    EXPECT_EQ(GameHelper::findWidget<eng::ui::Text>(layer, "shakeBTText")->getString(), "Vibration");
    EXPECT_EQ(widget("MusicBT")->getOpacity(), 255);
    EXPECT_EQ(widget("EffectBT")->getOpacity(), GameSettingLayer::kSoundOffOpacity);
    for (const char* name : {"btn_shake_frame", "btn_shake", "shakeBTText"}) {
        EXPECT_EQ(GameHelper::getChild(layer, name)->getOpacity(), GameSettingLayer::kShakeOffOpacity) << name;
    }
}

// Input stays off through frame 29 and comes on at frame 30. A tap before that is lost, but the
// Back key is still swallowed, so that the scene beneath does not react to it.
TEST_F(GameSettingLayerTest, DuringInATapDoesNothingAndBackIsConsumed) {
    testing_support::KeyReleaseCounter beneath(scene);
    NotificationRecorder posted({kNotificationBackMenu});
    open(false);
    step(10);
    tap(widget("MusicBT"));
    key(Key::KEY_BACK);
    EXPECT_EQ(beneath.count(), 0);
    step(19);
    EXPECT_FALSE(layer->getCanTouch());
    step(1);
    EXPECT_TRUE(layer->getCanTouch()) << "\"In\" ended";
    // Runs a whole press wait after input is on, so a tap that had merely been put off would have
    // switched the music by now.
    step(kWaitFrames);
    EXPECT_TRUE(stored(SoundMgr::kMusicOnKey));
    EXPECT_TRUE(onScene());
    EXPECT_EQ(posted.count(kNotificationBackMenu), 0);
}

// The click follows the new setting, not the old one: switching effects off is silent, and
// switching them on is heard once.
TEST_F(GameSettingLayerTest, TurningEffectsOffPlaysNoClickAndTurningThemOnPlaysOne) {
    open();
    press("EffectBT");
    EXPECT_FALSE(stored(SoundMgr::kSoundOnKey));
    EXPECT_EQ(playCount(kClick), 0);
    EXPECT_EQ(widget("EffectBT")->getOpacity(), GameSettingLayer::kSoundOffOpacity);
    step(30);  // the 0.5 s lock
    press("EffectBT");
    EXPECT_TRUE(stored(SoundMgr::kSoundOnKey));
    EXPECT_EQ(playCount(kClick), 1);
    EXPECT_EQ(widget("EffectBT")->getOpacity(), 255);
}

// UserData keeps the name and the id of the menu music. Switching off sets the id to -1; switching
// on plays the kept name again and must store the new id, or the menus could not stop that music
// later.
TEST_F(GameSettingLayerTest, TheMusicSwitchPlaysTheKeptMusicAndKeepsItsNewId) {
    UserData* data = UserData::getInstance();
    data->setPlayingMusicName(kMenuMusic);
    data->setPlayingMusicID(SoundMgr::getInstance()->playMusic(kMenuMusic, true));
    open();
    press("MusicBT");
    EXPECT_FALSE(stored(SoundMgr::kMusicOnKey));
    EXPECT_EQ(widget("MusicBT")->getOpacity(), GameSettingLayer::kSoundOffOpacity);
    EXPECT_EQ(data->playingMusicID, -1);
    step(30);
    press("MusicBT");
    EXPECT_TRUE(stored(SoundMgr::kMusicOnKey));
    // The first play is the one this test started itself, the second comes from the switch.
    EXPECT_EQ(playCount(kMenuMusic), 2);
    EXPECT_NE(data->playingMusicID, -1);
    EXPECT_EQ(data->playingMusicID, SoundMgr::getInstance()->getMusicId()) << "the menus stop the music that plays";
    EXPECT_EQ(widget("MusicBT")->getOpacity(), 255);
}

TEST_F(GameSettingLayerTest, VibrationTogglesWhetherEffectsAreOnOrOff) {
    for (bool effects : {true, false}) {
        SCOPED_TRACE(effects ? "effects on" : "effects off");
        freshCase();
        eng::UserDefault::getInstance()->setBoolForKey(SoundMgr::kSoundOnKey, effects);
        open();
        // Uses tap() and not press(), because this switch acts at once, without the press wait.
        tap(shakeButton());
        EXPECT_FALSE(UserData::getInstance()->getUserIsShake());
        EXPECT_EQ(GameHelper::getChild(layer, "btn_shake")->getOpacity(), GameSettingLayer::kShakeOffOpacity);
        EXPECT_EQ(playCount(kClick), effects ? 1 : 0);
        EXPECT_FALSE(layer->getCanTouch());
        // The lock of 0.75 s is 45 frames, so input is still off after 44 and back after 46.
        step(44);
        EXPECT_FALSE(layer->getCanTouch());
        step(2);
        EXPECT_TRUE(layer->getCanTouch()) << "0.75 s after the tap";
        tap(shakeButton());
        EXPECT_TRUE(UserData::getInstance()->getUserIsShake());
        EXPECT_EQ(GameHelper::getChild(layer, "shakeBTText")->getOpacity(), 255);
    }
}

// Closing has two stages. The first post comes at once, so that the opener can take input again,
// and the second when the panel is removed 29 frames later. Both ways of closing must behave the
// same.
TEST_F(GameSettingLayerTest, CloseAndBackPostBackMenuAtOnceAndAgainWhenRemoved) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Back key" : "close button");
        freshCase();
        eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
        // Counted before open() as a baseline, so the test holds even if something else already
        // listens to this event.
        const size_t listeners = events->getListenerCount(kEventBackSetting);
        testing_support::KeyReleaseCounter beneath(scene);
        open();
        EXPECT_EQ(events->getListenerCount(kEventBackSetting), listeners + 1);
        NotificationRecorder posted({kNotificationBackMenu});
        if (byKey) key(Key::KEY_BACK);
        else tap(closeButton());
        EXPECT_EQ(beneath.count(), 0);
        EXPECT_EQ(posted.count(kNotificationBackMenu), 1);
        EXPECT_FALSE(layer->getCanTouch());
        // The counter beneath must stay at 0 here as well, or one extra press during the closing
        // animation would act on the scene below.
        key(Key::KEY_BACK);  // closing: still consumed, no second close
        EXPECT_EQ(beneath.count(), 0);
        step(28);
        EXPECT_TRUE(onScene());
        step(1);
        EXPECT_FALSE(onScene());
        EXPECT_EQ(posted.count(kNotificationBackMenu), 2);
        EXPECT_EQ(events->getListenerCount(kEventBackSetting), listeners) << "its listener went with it";
    }
}

// Each button removes the popup at once, but just "b_define" goes on to the store, with the
// package name answered by the Java side put into its address.
TEST_F(GameSettingLayerTest, TheRatePopupClosesOnEachButtonAndOnlyRateOpensTheStore) {
    struct Row {
        const char* button;
        bool opensStore;
    } rows[] = {{"b_back", false}, {"b_cancel", false}, {"b_define", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        freshCase();
        java().answer("com/framework/common/PackageUtil.packageName", "com.example.run");
        open();
        press("RateBT");
        eng::Node* popup = layer->getChildByTag(GameSettingLayer::kRatePopupTag);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(GameHelper::findWidget<eng::ui::Text>(popup, "t_describe")->getString(),
                  "Do you enjoy Blenvik? Please rate us!");
        EXPECT_EQ(GameHelper::findWidget<eng::ui::Button>(popup, "b_define")->getTitleText(), "Rate now");
        EXPECT_FALSE(GameHelper::getChild(popup, "b_defineCenter")->isVisible());
        // Lets the popup's own opening animation finish before its button is tapped.
        step(15);  // its "In"
        tap(GameHelper::getChild(popup, r.button));
        EXPECT_EQ(layer->getChildByTag(GameSettingLayer::kRatePopupTag), nullptr);
        const auto urls = java().callsOf(std::string(kCommon) + ".openUrl");
        if (r.opensStore) {
            ASSERT_EQ(urls.size(), 1u);
            EXPECT_EQ(urls[0].args, std::vector<std::string>{"market://details?id=com.example.run"});
        } else {
            EXPECT_TRUE(urls.empty());
        }
    }
}

// The about screen locks the panel without a time limit. Input comes back through "backSetting",
// which the about screen sends as it closes.
TEST_F(GameSettingLayerTest, AfterTheAboutScreenTapsWorkAgainOnlyThroughBackSetting) {
    open();
    press("AboutBT");
    ASSERT_EQ(childrenOf<GameAboutLayer>(), 1);
    // Two seconds are longer than the 1.0 s lock of the follow dialog, so a timed lock of that
    // kind would have ended.
    step(120);
    EXPECT_FALSE(layer->getCanTouch()) << "no timed lock gives input back";
    press("AboutBT");
    EXPECT_EQ(childrenOf<GameAboutLayer>(), 1) << "no input: nothing more opened";

    // The about screen's own way out: "backSetting", then it goes.
    auto* about = static_cast<GameAboutLayer*>(layer->getChildren().back());
    // Closed through its own method, so that the event reaches the panel in the same way as in
    // play; the second opening below shows that taps really work again.
    about->close();
    step();
    EXPECT_EQ(childrenOf<GameAboutLayer>(), 0);
    EXPECT_TRUE(layer->getCanTouch());
    press("AboutBT");
    EXPECT_EQ(childrenOf<GameAboutLayer>(), 1);
}

// Two cases around the press wait: a second tap inside it must not open a second dialog, and a
// close inside it must stop the action that is still to come.
TEST_F(GameSettingLayerTest, ADoubleTapOpensOneDialogAndACloseDuringTheWaitCancelsIt) {
    open();
    tap(widget("FollowBT"));
    step(5);
    tap(widget("FollowBT"));
    step(kWaitFrames);
    EXPECT_EQ(childrenOf<FollowUI>(), 1);
    // 60 frames make up the full second of that lock.
    step(60);  // the follow dialog's 1.0 s lock
    EXPECT_TRUE(layer->getCanTouch());

    NotificationRecorder posted({kNotificationBackMenu});
    tap(widget("AboutBT"));
    step(10);
    layer->retain();  // the close removes the panel; kept alive to look at what it holds
    // Called directly, because the tap on "AboutBT" has already taken input away and a tap on the
    // close button would be refused.
    layer->buttonAction(closeButton());
    step(kWaitFrames);
    EXPECT_EQ(childrenOf<GameAboutLayer>(), 0);
    EXPECT_FALSE(onScene());
    EXPECT_EQ(posted.count(kNotificationBackMenu), 2);
    // Gives back the hold taken above. The scene has let go of the panel by then, so the pointer
    // is cleared right after.
    layer->release();
    layer = nullptr;
}

// Follows one share from tap to end: the card is added after the press wait, captured to a file,
// handed to the Java side and removed, and input stays off until then.
TEST_F(GameSettingLayerTest, TheShareCardIsCapturedSharedAndRemovedOnce) {
    java().answer("com/framework/common/PackageUtil.packageName", "com.example.run");
    open();
    tap(widget("ShareBT"));
    step(3);
    tap(widget("ShareBT"));  // refused: input went at the first release
    step(kWaitFrames);
    int cards = 0;
    // A card is recognised by the "shareTitle" inside it, so two cards from the two taps would
    // give 2.
    for (eng::Node* child : layer->getChildren()) cards += GameHelper::getChild(child, "shareTitle") != nullptr;
    EXPECT_EQ(cards, 1);
    EXPECT_FALSE(layer->getCanTouch());
    // Covers the delay before the capture, and the 3 frames after it leave time for the file and
    // the share call.
    advance(0.8);
    step(3);
    const auto shares = java().callsOf(std::string(kShare) + ".systemShare");
    ASSERT_EQ(shares.size(), 1u);
    ASSERT_EQ(shares[0].args.size(), 4u);
    EXPECT_EQ(shares[0].args[0], "Blenvik");
    // Either of the two texts may be sent, so the test accepts both.
    EXPECT_TRUE(shares[0].args[1] == "I am running to the beat. Come and play!" ||
                shares[0].args[1] == "Jump to the music. How far can you run?")
        << shares[0].args[1];
    EXPECT_EQ(shares[0].args[2], "https://play.example.com/store/apps/details?id=com.example.run");
    EXPECT_EQ(shares[0].args[3], "screenshoot.png");
    EXPECT_EQ(GameHelper::getChild(layer, "shareTitle"), nullptr);
    EXPECT_TRUE(layer->getCanTouch());
}

// The failing path must clean up like the good one: the card goes and input returns, but nothing
// is shared, as there is no picture to send.
TEST_F(GameSettingLayerTest, AShareWhoseFileCannotBeWrittenGivesInputBack) {
    // A folder stands where the capture's file should go.
    std::filesystem::create_directories(writableDir() + "screenshoot.png");
    java().answer("com/framework/common/PackageUtil.packageName", "com.example.run");
    open();
    eng::LogCapture log;
    tap(widget("ShareBT"));
    step(kWaitFrames);
    advance(0.8);
    step(3);
    EXPECT_TRUE(log.contains("saveToFile(\"screenshoot.png\"): the file cannot be written")) << "said in the log";
    EXPECT_TRUE(java().callsOf(std::string(kShare) + ".systemShare").empty());
    EXPECT_EQ(GameHelper::getChild(layer, "shareTitle"), nullptr) << "the card went";
    EXPECT_TRUE(layer->getCanTouch());
}

// A panel without its scene has no closing animation to wait for, so it is gone one frame after
// the key, not after 29. The key must still be consumed and the opener told, or the player would
// be stuck.
TEST_F(GameSettingLayerTest, WithABrokenSceneFileTheBackKeyStillLeavesThePanel) {
    writeFixture("res/scene/GameSetting.csb", "{ not a scene");
    testing_support::KeyReleaseCounter beneath(scene);
    NotificationRecorder posted({kNotificationBackMenu});
    open(false);
    key(Key::KEY_BACK);
    EXPECT_EQ(beneath.count(), 0);
    EXPECT_EQ(posted.count(kNotificationBackMenu), 1);
    step();
    EXPECT_FALSE(onScene());
}

TEST_F(GameSettingLayerTest, TheDeveloperPageOpensHalfASecondLater) {
    java();
    open();
    press("MoreBT");
    EXPECT_TRUE(java().callsOf(std::string(kCommon) + ".openUrl").empty());
    // After the press wait comes a further delay of 0.5 s, 30 frames, and one more frame for the
    // call itself.
    step(31);
    const auto urls = java().callsOf(std::string(kCommon) + ".openUrl");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].args, std::vector<std::string>{"https://play.example.com/store/apps/developer?id=dev0"});
    EXPECT_TRUE(layer->getCanTouch());
}

}  // namespace

namespace {

// The panel as the main menu opens it: the menu's input comes back when it closes.
TEST_F(GameSettingLayerTest, TheMenuOpensThePanelAndTakesInputAgainWhenItCloses) {
    java();
    auto* menuScene = GameMenuScene::createScene();
    runScene(menuScene);
    auto* menu = layerOf<GameMenuScene>(menuScene);
    ASSERT_NE(menu, nullptr);
    advance(2.0);  // the popup chain and the carousel's "in"
    ASSERT_TRUE(menu->getIsCanTouch());
    // The name "button" is not unique, so the frame is looked up first and its button inside it.
    tap(GameHelper::getChild(GameHelper::getChild(menu, "b_setting_frame"), "button"));
    step(2);
    // The menu creates this panel, not open(), so it is found among the menu's children and put
    // into layer, which closeButton() reads.
    for (eng::Node* child : menu->getChildren()) {
        if (auto* found = dynamic_cast<GameSettingLayer*>(child)) layer = found;
    }
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(menu->getIsCanTouch());
    step(kInFrames);
    tap(closeButton());
    EXPECT_TRUE(menu->getIsCanTouch()) << "\"backMenu\" came at once";
    // One frame more than the 29 that closing takes. The menu already had input before this, at
    // the first "backMenu".
    step(30);
    // Looks through the menu's children and leaves layer alone, as the panel it pointed to has
    // been removed.
    for (eng::Node* child : menu->getChildren()) EXPECT_EQ(dynamic_cast<GameSettingLayer*>(child), nullptr);
}

}  // namespace
