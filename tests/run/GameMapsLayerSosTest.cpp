// The SOS autoplay of a song level: the button's choice as a table, the shortage dialog, the
// trade and the price tip, the 12 s run itself, and the SOS tutorial on a fresh save.
#include <gtest/gtest.h>

#include <string>

#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "run/GameMapsLayer.h"
#include "run/GameMusicNote.h"
#include "tests/support/Harness.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TrackDriver.h"

namespace {

using testing_support::Harness;
using testing_support::RunFixture;
using testing_support::RunOptions;
using testing_support::leadInRecord;
using testing_support::noteRecord;
using Touch = GameMapsLayer::TouchEventType;

// step counts frames, and 60 of them make a second of play.
constexpr int kSecond = 60;

// Most tests set the purse with money, build a run over longLevel, get past the start and press
// the SOS button. What follows is read from three places: the dialog's text, the saved gold,
// diamonds and free uses, and the layer's pause and button state. An SOS dialog is recognised by
// its "t_describe" child, so the helpers need no pointer to it.
class GameMapsLayerSosTest : public Harness {
protected:
    // Plain notes every 4 beats to beat 400, after the lead-in: a run long enough for any SOS.
    static LevelData longLevel() {
        std::vector<NOTE_INFO> notes = {leadInRecord(120)};
        // 100 notes, the last at 400 × 71 = 28400 px. With a note every 4 beats, a 12 s SOS has
        // something to hit all the way through.
        for (int beat = 4; beat <= 400; beat += 4) notes.push_back(noteRecord(beat, beat * 71.0f, 220));
        return testing_support::bucketLevel({}, notes, 400);
    }
    // Sets all that the button's choice depends on, apart from the tutorial. The price tip's mark
    // lives in UserDefault and not in UserData, so it has to be written separately. The tests call
    // this before the run is built.
    static void money(int free, int gold, int diamonds, bool priceTipShown) {
        UserData* data = UserData::getInstance();
        data->setFreeSosTimes(free);
        data->setUserGoldNumber(gold);
        data->setUserDiamondNumber(diamonds);
        eng::UserDefault::getInstance()->setBoolForKey("isFinishSOSNotGolds", priceTipShown);
    }
    // Calls the button's handler directly with both halves of a click, so it gets through even
    // while the button is hidden or locked.
    static void press(GameMapsLayer* layer) {
        layer->sosButtonCallBack(layer->sosButton, Touch::BEGAN);
        layer->sosButtonCallBack(layer->sosButton, Touch::ENDED);
    }
    // The open SOS dialog's description, or "" when none is open.
    static std::string dialogText(GameMapsLayer* layer) {
        // The dialog is a direct child of the layer, and the first child that holds a description
        // is taken as the open one.
        for (eng::Node* child : layer->getChildren()) {
            if (eng::Node* text = GameHelper::getChild(child, "t_describe")) return static_cast<eng::ui::Text*>(text)->getString();
        }
        return "";
    }
    static eng::ui::Button* dialogButton(GameMapsLayer* layer, const char* name) {
        for (eng::Node* child : layer->getChildren()) {
            // Gives null when no dialog is open, when the dialog has no child of that name, or
            // when that child is not a button.
            if (GameHelper::getChild(child, "t_describe")) return dynamic_cast<eng::ui::Button*>(GameHelper::getChild(child, name));
        }
        return nullptr;
    }
    // The two numbers are the trade itself: 1 diamond for 400 gold.
    static std::string shortageText() { return formatString(TextMgr::VALUE("TID_MESSAGE_CHIPLACK_GOLD").c_str(), 1, 400); }
    // The same price of 400 is worded in two ways: as the tip before the first paid use, and as
    // the question after a trade.
    static std::string priceText(bool afterTrade) {
        return formatString(TextMgr::VALUE(afterTrade ? "TID_SOS_USE_TIPS" : "TID_SOS_NOTGOLDS_TIPS").c_str(), 400);
    }
};

// The rows show the order of the choice: the tutorial's use first, then free uses, then gold. A
// free use is spent even with 1000 gold at hand. The gold must exceed the price, so 400 still
// counts as a shortage and 401 pays, leaving 1.
TEST_F(GameMapsLayerSosTest, TheButtonAsATable) {
    enum Outcome { TutorialUse, FreeUse, Shortage, PriceTip, Paid };
    struct Case {
        const char* what;
        bool tutorialDone;
        int free;
        int gold;
        int diamonds;
        bool priceTipShown;
        Outcome outcome;
    } cases[] = {
        {"the tutorial's use", false, 0, 0, 0, false, TutorialUse},
        {"a free use", true, 3, 0, 0, false, FreeUse},
        {"the last free use", true, 1, 1000, 5, true, FreeUse},
        {"exactly 400 gold", true, 0, 400, 5, true, Shortage},
        {"no gold", true, 0, 0, 0, false, Shortage},
        {"401 gold, first paid use", true, 0, 401, 0, false, PriceTip},
        {"401 gold after the tip", true, 0, 401, 0, true, Paid},
    };
    for (const Case& c : cases) {
        // Gold, free uses and saved marks outlast a run, so each row starts afresh and sets its
        // own purse before the layer is built.
        freshCase();
        RunOptions options;
        options.sosTutorialDone = c.tutorialDone;
        money(c.free, c.gold, c.diamonds, c.priceTipShown);
        RunFixture run(longLevel(), options);
        GameMapsLayer* layer = run.layer();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(advanceUntil([&] { return layer->sosButton->isVisible(); }, 10)) << c.what << ": the lead-in";
        if (!c.tutorialDone) {
            // The button shows slightly before the opening tip. Waiting for the tip makes this the
            // ordinary tutorial use; a press in that gap has a test of its own at the end.
            ASSERT_TRUE(advanceUntil([&] { return layer->isSosTutorial; }, 1)) << c.what << ": the opening tip";
        }
        press(layer);
        UserData* data = UserData::getInstance();
        // These three outcomes start the help at once. The other two open a dialog, and the run
        // stays paused behind it.
        const bool started = c.outcome == TutorialUse || c.outcome == FreeUse || c.outcome == Paid;
        EXPECT_EQ(data->getIsSos(), started) << c.what;
        EXPECT_EQ(layer->isPause, !started) << c.what;
        EXPECT_EQ(data->getFreeSosTimes(), c.outcome == FreeUse ? c.free - 1 : c.free) << c.what;
        EXPECT_EQ(data->getUserGoldNumber(), c.outcome == Paid ? c.gold - 400 : c.gold) << c.what;
        EXPECT_EQ(data->getUserDiamondNumber(), c.diamonds) << c.what;
        // The button locks on every outcome, so a second press cannot start another use or open a
        // second dialog.
        EXPECT_FALSE(layer->sosButton->isTouchEnabled()) << c.what;
        const std::string dialog = dialogText(layer);
        if (c.outcome == Shortage) EXPECT_EQ(dialog, shortageText()) << c.what;
        else if (c.outcome == PriceTip) EXPECT_EQ(dialog, priceText(false)) << c.what;
        else EXPECT_EQ(dialog, "") << c.what;
        // The mark is set when the tip is shown, not when it is accepted, so a player who cancels
        // does not see it again.
        EXPECT_EQ(eng::UserDefault::getInstance()->getBoolForKey("isFinishSOSNotGolds", false),
                  c.priceTipShown || c.outcome == PriceTip)
            << c.what;
        if (c.outcome == TutorialUse) {
            EXPECT_FALSE(layer->isSosTutorial) << c.what;
        }
    }
}

// 100 gold is short of the price and there is no diamond to trade, so confirming must leave both
// amounts, the dialog and the help as they were.
TEST_F(GameMapsLayerSosTest, TheTradeWithoutDiamondsShowsItsTipAndChangesNothing) {
    money(0, 100, 0, false);
    RunFixture run(longLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    step(121);
    press(layer);
    ASSERT_EQ(dialogText(layer), shortageText());
    tap(dialogButton(layer, "b_define"));
    step();
    EXPECT_EQ(dialogText(layer), shortageText()) << "the dialog stays";
    EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), 100);
    EXPECT_EQ(UserData::getInstance()->getUserDiamondNumber(), 0);
    EXPECT_FALSE(UserData::getInstance()->getIsSos());
}

// The trade turns 2 diamonds and 100 gold into 1 and 500. OK then pays 400 and starts the help in
// the same step, leaving 100; cancel leaves the 500 and sends the run through the ordinary
// countdown.
TEST_F(GameMapsLayerSosTest, AfterTheTradeOkStartsAtOnceAndCancelKeepsTheGold) {
    for (bool ok : {true, false}) {
        freshCase();
        money(0, 100, 2, true);
        RunFixture run(longLevel());
        GameMapsLayer* layer = run.layer();
        ASSERT_NE(layer, nullptr);
        step(121);
        press(layer);
        tap(dialogButton(layer, "b_define"));
        step();
        UserData* data = UserData::getInstance();
        EXPECT_EQ(data->getUserDiamondNumber(), 1) << ok;
        EXPECT_EQ(data->getUserGoldNumber(), 500) << ok;
        // Both dialogs call their confirming button "b_define", so the text is what proves that
        // the second one is open before it is tapped.
        ASSERT_EQ(dialogText(layer), priceText(true)) << ok;
        tap(dialogButton(layer, ok ? "b_define" : "b_cancel"));
        step();
        EXPECT_EQ(dialogText(layer), "") << ok;
        if (ok) {
            EXPECT_TRUE(data->getIsSos()) << "no countdown after the trade";
            EXPECT_FALSE(layer->isPause);
            EXPECT_EQ(data->getUserGoldNumber(), 100);
        } else {
            EXPECT_EQ(data->getUserGoldNumber(), 500) << "cancel keeps the gold";
            EXPECT_TRUE(layer->isPause);
            // Cancelling ends in the 3 s countdown, which only resumes the run and starts no help.
            step(3 * kSecond);
            EXPECT_FALSE(layer->isPause);
            EXPECT_FALSE(data->getIsSos());
        }
    }
}

// The gold goes when OK is tapped, 1000 to 600, but the help waits for the countdown. The run is
// paused and the SOS flag off in between.
TEST_F(GameMapsLayerSosTest, ThePriceTipsOkTakesTheGoldAndStartsAfterTheCountdown) {
    money(0, 1000, 0, false);
    RunFixture run(longLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    step(121);
    press(layer);
    ASSERT_EQ(dialogText(layer), priceText(false));
    tap(dialogButton(layer, "b_define"));
    step();
    UserData* data = UserData::getInstance();
    EXPECT_EQ(dialogText(layer), "");
    EXPECT_EQ(data->getUserGoldNumber(), 600);
    EXPECT_TRUE(layer->isPause);
    EXPECT_FALSE(data->getIsSos());
    step(3 * kSecond);
    EXPECT_FALSE(layer->isPause);
    EXPECT_TRUE(data->getIsSos());
    // Shown once: the next paid use takes the gold at once.
    data->setIsSos(false);
    // The help is ended by hand. Its timer has to go too, or it would run on into the second use.
    layer->unschedule("updateSosTimes");
    press(layer);
    EXPECT_EQ(dialogText(layer), "");
    // 600 - 400 = 200: the second use pays and starts within the press, with neither tip nor
    // countdown.
    EXPECT_EQ(data->getUserGoldNumber(), 200);
    EXPECT_TRUE(data->getIsSos());
}

TEST_F(GameMapsLayerSosTest, CancellingAnyDialogResumesAfterTheCountdownWithNothingCharged) {
    // With no free uses, 100 gold leads to the shortage dialog and 1000 to the price tip, because
    // money leaves the tip unmarked. Each dialog is then closed by both of its ways out.
    struct Case {
        const char* what;
        int gold;
        const char* button;
    } cases[] = {
        {"shortage, cancel", 100, "b_cancel"},
        {"shortage, back", 100, "b_back"},
        {"price tip, cancel", 1000, "b_cancel"},
        {"price tip, back", 1000, "b_back"},
    };
    for (const Case& c : cases) {
        freshCase();
        money(0, c.gold, 3, false);
        RunFixture run(longLevel());
        GameMapsLayer* layer = run.layer();
        ASSERT_NE(layer, nullptr);
        step(121);
        press(layer);
        ASSERT_NE(dialogText(layer), "") << c.what;
        eng::ui::Button* button = dialogButton(layer, c.button);
        ASSERT_NE(button, nullptr) << c.what;
        button->setVisible(true);  // "b_back" is the dialog's own corner button
        tap(button);
        step();
        EXPECT_EQ(dialogText(layer), "") << c.what;
        // 175 more frames must still be paused and the next 5 must end the pause, which pins the
        // countdown to about 3 s.
        step(3 * kSecond - 5);
        EXPECT_TRUE(layer->isPause) << c.what;
        step(5);
        EXPECT_FALSE(layer->isPause) << c.what;
        // The countdown's end also unlocks the button that the press had locked.
        EXPECT_TRUE(layer->sosButton->isTouchEnabled()) << c.what;
        UserData* data = UserData::getInstance();
        EXPECT_FALSE(data->getIsSos()) << c.what;
        EXPECT_EQ(data->getUserGoldNumber(), c.gold) << c.what;
        EXPECT_EQ(data->getUserDiamondNumber(), 3) << c.what;
    }
}

// Finished: completed, or in the finish slide (the tally counts the completion before the
// completed mark is set).
TEST_F(GameMapsLayerSosTest, ATouchWhilePausedDeadOrFinishedStartsNothingButLocksTheButton) {
    // The four rounds are paused, dead, completed, and completion already counted in the tally
    // while the completed mark is still off.
    for (int blocked = 0; blocked < 4; ++blocked) {
        freshCase();
        money(3, 1000, 3, true);
        RunFixture run(longLevel());
        GameMapsLayer* layer = run.layer();
        ASSERT_NE(layer, nullptr);
        step(121);
        // Unlocked by hand, so that the lock found after the press can only come from the press.
        layer->sosButton->setTouchEnabled(true);
        // The fourth round sets no flag: it goes through the tally, and the pointer merely rests
        // on isComplete, which is false already.
        bool* flag = blocked == 0 ? &layer->isPause : blocked == 1 ? &layer->isDead : &layer->isComplete;
        if (blocked == 3) {
            layer->tally().completeCount = 1;
        } else {
            *flag = true;
        }
        press(layer);
        *flag = false;
        layer->tally().completeCount = 0;
        EXPECT_FALSE(UserData::getInstance()->getIsSos()) << blocked;
        EXPECT_EQ(UserData::getInstance()->getFreeSosTimes(), 3) << blocked;
        EXPECT_FALSE(layer->sosButton->isTouchEnabled()) << blocked;
        layer->isPause = true;
        // A refused press still locks the button, and it is the end of a countdown that unlocks
        // it. The argument false asks for a plain resume without the help.
        layer->gameCountdown(false);
        step(3 * kSecond + 1);
        EXPECT_TRUE(layer->sosButton->isTouchEnabled()) << blocked << ": the countdown's end";
    }
}

// Walks the 720 frames of one help: the warning is due at 540, the button at 660 and the end at
// 720. The step before the warning and the one before the end are checked too, so being a frame
// early fails as well.
TEST_F(GameMapsLayerSosTest, TwelveSecondsOfPlayWithTheWarningAndTheButtonBack) {
    money(3, 0, 0, true);
    RunFixture run(longLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(advanceUntil([&] { return layer->sosButton->isVisible(); }, 10)) << "the lead-in";
    layer->sosStart();
    UserData* data = UserData::getInstance();
    EXPECT_TRUE(data->getIsSos());
    EXPECT_FALSE(layer->sosButton->isVisible());
    EXPECT_EQ(layer->autoTimeLabel->getString(), "12");
    EXPECT_TRUE(layer->autoTimer->isVisible());
    // Misses from before the help do not count against it; only the growth during it must be zero.
    const int missesBefore = layer->tally().missCount;
    step(kSecond);
    // The ring loses 100 / 720 = 0.1388889 of a percent a frame, so after one second it stands at
    // about 91.67.
    EXPECT_NEAR(layer->autoTimer->getPercentage(), 100 - 60 * 0.1388889f, 0.01f);
    EXPECT_FALSE(layer->onTouchBegan(eng::Vec2(500, 300))) << "taps are refused";
    step(8 * kSecond - 1);
    EXPECT_FALSE(layer->sosWarningRoot->isVisible());
    step(1);  // 9 s
    // An animation may hide the warning on this very frame, so a running action counts as shown.
    EXPECT_TRUE(layer->sosWarningRoot->isVisible() || layer->sosWarningRoot->getNumberOfRunningActions() > 0);
    EXPECT_FALSE(layer->sosButton->isVisible());
    step(2 * kSecond);  // 11 s
    EXPECT_TRUE(layer->sosButton->isVisible());
    EXPECT_TRUE(layer->sosButton->isTouchEnabled());
    EXPECT_TRUE(data->getIsSos());
    step(kSecond - 1);
    // The button is back for the last second while the help still runs; taking it back must not
    // end the help early.
    EXPECT_TRUE(data->getIsSos());
    step(1);  // 12 s
    EXPECT_FALSE(data->getIsSos());
    EXPECT_EQ(layer->sosTime, 0);
    EXPECT_FALSE(layer->isDead) << "no barrier kills meanwhile";
    EXPECT_EQ(layer->tally().missCount, missesBefore) << "every due note was hit";
    EXPECT_GT(layer->tally().perfectCount, 0);
    EXPECT_EQ(layer->tally().coolCount + layer->tally().passCount, 0) << "all judged perfect";
}

// After 5 of the 12 s, the 10 paused seconds must take nothing off, so 7 are left. The help then
// ends on the 420th frame after the resume and not one sooner.
TEST_F(GameMapsLayerSosTest, APauseStretchesTheSos) {
    money(3, 0, 0, true);
    RunFixture run(longLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    step(121);
    layer->sosStart();
    step(5 * kSecond);
    layer->doPause(true);
    step(10 * kSecond);
    EXPECT_EQ(layer->sosTime, 7);
    layer->doResume();
    step(7 * kSecond - 1);
    EXPECT_TRUE(UserData::getInstance()->getIsSos());
    step(1);
    EXPECT_FALSE(UserData::getInstance()->getIsSos());
}

TEST_F(GameMapsLayerSosTest, AnSosDuringTheAssistEndsTheAssistAndShowsTwelve) {
    money(3, 0, 0, true);
    RunFixture run(longLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    step(121);
    // Starts the assist, which has to be running for the SOS to take its place.
    layer->gameResurgence();
    ASSERT_TRUE(layer->isAutoPlay);
    step(kSecond);
    layer->sosStart();
    EXPECT_FALSE(layer->isAutoPlay);
    EXPECT_EQ(layer->autoTime, 12);
    EXPECT_EQ(layer->autoTimeLabel->getString(), "12");
    EXPECT_FLOAT_EQ(layer->autoTimer->getPercentage(), 100);
    // One second more shows 11. If the assist's countdown were still running beside the new one,
    // the label could drop twice.
    step(kSecond);
    EXPECT_EQ(layer->autoTimeLabel->getString(), "11");
}

// The argument true makes the countdown start the help when it ends. Paying is the press's
// business, so the 3 free uses stay as they are.
TEST_F(GameMapsLayerSosTest, TheCountdownThenSosStartsThreeSecondsAfter) {
    money(3, 0, 0, true);
    RunFixture run(longLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    step(121);
    layer->doPause(true);
    layer->isPause = true;
    layer->gameCountdown(true);
    // 179 frames are too early and 181 are enough, which leaves one frame of play around the exact
    // 3 s.
    step(3 * kSecond - 1);
    EXPECT_FALSE(UserData::getInstance()->getIsSos());
    step(2);
    EXPECT_TRUE(UserData::getInstance()->getIsSos());
    EXPECT_EQ(UserData::getInstance()->getFreeSosTimes(), 3) << "the countdown charges nothing";
}

// With the tutorial not done the same track runs as level 0. Even with the SOS tutorial still
// open, 12 s go by without the button or its tip.
TEST_F(GameMapsLayerSosTest, TheTutorialLevelNeverShowsTheButton) {
    RunOptions options;
    options.tutorialDone = false;
    options.sosTutorialDone = false;
    RunFixture run(longLevel(), options);
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->levelId, 0);
    step(12 * kSecond);
    EXPECT_FALSE(layer->sosButton->isVisible());
    EXPECT_FALSE(layer->isSosTutorial);
}

// Goes through the whole sequence: opening tip, press, 11 s of help, closing tip, tap, countdown,
// last second. isSosTutorial is true during the two tips and false in between, so it marks an open
// tip and not the tutorial as a whole.
TEST_F(GameMapsLayerSosTest, TheFirstUseOnAFreshSaveRunsTheTutorial) {
    RunOptions options;
    options.sosTutorialDone = false;
    money(3, 0, 0, false);
    RunFixture run(longLevel(), options);
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(advanceUntil([&] { return layer->isSosTutorial; }, 10)) << "the opening tip";
    EXPECT_TRUE(layer->isPause || layer->isSosTutorial);
    // The finger is found by its tag, 123, under uiNode. Its absence after the press shows that
    // the opening tip was cleared away.
    EXPECT_NE(layer->uiNode->getChildByTag(123), nullptr) << "the finger points at the button";
    press(layer);
    EXPECT_EQ(layer->uiNode->getChildByTag(123), nullptr);
    EXPECT_FALSE(GameHelper::getChild(layer->uiNode, "TipImageView")->isVisible());
    UserData* data = UserData::getInstance();
    EXPECT_TRUE(data->getIsSos());
    EXPECT_EQ(data->getFreeSosTimes(), 3) << "the tutorial's use is not counted";
    step(11 * kSecond);
    // The closing tip: paused, and the button back but untouchable until the countdown ends.
    EXPECT_TRUE(layer->isSosTutorial);
    EXPECT_TRUE(layer->sosButton->isVisible());
    EXPECT_FALSE(layer->sosButton->isTouchEnabled());
    EXPECT_TRUE(data->getIsSos());
    // This panel takes the tap that closes the tip. It accepts touches only while the tip is up,
    // so that it does not swallow taps meant for the game.
    auto* touchPanel = dynamic_cast<eng::ui::Layout*>(GameHelper::getChild(layer->uiNode, "pauseLayout"));
    ASSERT_NE(touchPanel, nullptr);
    EXPECT_TRUE(touchPanel->isTouchEnabled());
    // The help has 1 s left, and 5 s of waiting must not use it up.
    step(5 * kSecond);
    EXPECT_TRUE(data->getIsSos()) << "the tip holds the last second";
    // The tutorial counts as finished only after the closing tap, so a run broken off here shows
    // it again.
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("isFinishSOSTutorial", false));
    tap(touchPanel);
    step();
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("isFinishSOSTutorial", false));
    EXPECT_FALSE(layer->isSosTutorial);
    EXPECT_FALSE(touchPanel->isTouchEnabled());
    EXPECT_FALSE(layer->sosButton->isTouchEnabled());
    step(3 * kSecond + 1);
    EXPECT_TRUE(layer->sosButton->isTouchEnabled());
    // After the countdown the held second is played out, and the help ends after its full 12 s of
    // play.
    step(kSecond);
    EXPECT_FALSE(data->getIsSos());
}

// A press in the 0.1 s between the lead-in and the opening tip takes the tutorial's help; the
// tip that comes after it must not pause the running help, or its timer freezes for good.
TEST_F(GameMapsLayerSosTest, APressBeforeTheOpeningTipRunsTheHelpToItsEnd) {
    RunOptions options;
    options.sosTutorialDone = false;
    money(3, 0, 0, false);
    RunFixture run(longLevel(), options);
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(advanceUntil([&] { return layer->sosButton->isVisible(); }, 10)) << "the lead-in";
    // Makes sure that the press really falls into the gap: the button is showing and the tip has
    // not come yet.
    EXPECT_FALSE(layer->isSosTutorial);
    press(layer);
    UserData* data = UserData::getInstance();
    ASSERT_TRUE(data->getIsSos());
    // A second is well past the 0.1 s at which the opening tip would have come.
    step(kSecond);
    EXPECT_FALSE(layer->isSosTutorial) << "no opening tip over a running help";
    EXPECT_FALSE(layer->isPause);
    EXPECT_EQ(layer->uiNode->getChildByTag(123), nullptr) << "no finger";
    // The closing tip at the help's 11th second, then the countdown and the help's end.
    step(10 * kSecond);
    ASSERT_TRUE(layer->isSosTutorial);
    auto* touchPanel = dynamic_cast<eng::ui::Layout*>(GameHelper::getChild(layer->uiNode, "pauseLayout"));
    ASSERT_NE(touchPanel, nullptr);
    tap(touchPanel);
    step(3 * kSecond + 1);
    EXPECT_TRUE(layer->sosButton->isTouchEnabled());
    step(kSecond);
    EXPECT_FALSE(data->getIsSos());
    // A pause left behind by either tip would show here, after the help has run out.
    EXPECT_FALSE(layer->isPause);
}

}  // namespace
