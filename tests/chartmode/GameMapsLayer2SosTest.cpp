// The chart run's SOS help: what a press of "btnSos" does as a table, the shortage box, the trade
// and the paid-use box, the 12 s of help and its ticks, the tutorial's closing tip, and the
// button hidden in a fresh run.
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
#include "tests/support/ChartRunFixture.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

// 12 s at 60 frames a second.
constexpr int kHelpFrames = 720;

// Sets up the stored values that decide what a press does, presses the button, and reads the
// outcome back from the layer's child nodes, since the boxes and the rising price are found only
// by their widgets.
class ChartSosTest : public testing_support::ChartRunTest {
protected:
    // A tap every 2 beats to beat 120 (60 s at 120 bpm): long enough for any help.
    void startLong() { startEvenTaps(2, 120); }
    // Sets all five inputs of a press together. They live in singletons, so a value left from an
    // earlier case could send the press down another branch.
    static void money(bool tutorialDone, int free, int gold, int diamonds, bool paidBoxSeen) {
        UserData* data = UserData::getInstance();
        data->setFreeSosTimes(free);
        data->setUserGoldNumber(gold);
        data->setUserDiamondNumber(diamonds);
        eng::UserDefault::getInstance()->setBoolForKey("isFinishSOSTutorial", tutorialDone);
        eng::UserDefault::getInstance()->setBoolForKey("isFinishSOSNotGolds", paidBoxSeen);
    }
    // Calls the button's handler directly with both halves of a press, so the button's own
    // visibility and touch state play no part. Tests that depend on those use tap() instead.
    void pressSos() {
        layer->sosButtonCallBack(layer->getSosButton(), TouchType::BEGAN);
        layer->sosButtonCallBack(layer->getSosButton(), TouchType::ENDED);
    }
    // The open box's description, or "" when none is open.
    std::string boxText() const {
        // A box is recognised by its "t_describe" child, which has to be a Text because the cast
        // below is not checked.
        for (eng::Node* child : layer->getChildren()) {
            if (eng::Node* text = GameHelper::getChild(child, "t_describe")) {
                return static_cast<eng::ui::Text*>(text)->getString();
            }
        }
        return "";
    }
    // Finds the box the same way as boxText(), then looks for the button inside it only. The
    // result is nullptr when no box is open or the named node is not a Button.
    eng::ui::Button* boxButton(const char* name) const {
        for (eng::Node* child : layer->getChildren()) {
            if (GameHelper::getChild(child, "t_describe")) {
                return dynamic_cast<eng::ui::Button*>(GameHelper::getChild(child, name));
            }
        }
        return nullptr;
    }
    // The rising price on the button, or "" when none.
    std::string risingPrice() const {
        for (eng::Node* child : layer->getSosButton()->getChildren()) {
            if (auto* text = dynamic_cast<eng::ui::Text*>(child)) return text->getString();
        }
        return "";
    }
    // The 1 and the 400 are the rate of the trade: one diamond buys 400 gold, as the trade test
    // shows with 100 gold and 1 diamond becoming 500 and 0.
    static std::string shortageText() { return formatString(TextMgr::VALUE("TID_MESSAGE_CHIPLACK_GOLD").c_str(), 1, 400); }
    // The paid-use box has two wordings, one for a box that follows a trade and one for a box
    // opened directly by a press; both name the price of 400.
    static std::string paidText(bool afterTrade) {
        return formatString(TextMgr::VALUE(afterTrade ? "TID_SOS_USE_TIPS" : "TID_SOS_NOTGOLDS_TIPS").c_str(), 400);
    }
    static bool sos() { return UserData::getInstance()->getIsSos(); }
    static int gold() { return UserData::getInstance()->getUserGoldNumber(); }
    static int diamonds() { return UserData::getInstance()->getUserDiamondNumber(); }
};

TEST_F(ChartSosTest, APressAsATable) {
    // The rows pin the order of the decisions. An unfinished tutorial wins over free uses and
    // gold, a free use wins over gold, and only then do the balance and the seen flag count. Gold
    // must exceed the price: 400 gives the shortage box, while 401 gives the paid-use box or the
    // help.
    enum Outcome { TutorialHelp, FreeHelp, Shortage, PaidBox, PaidHelp };
    struct Case {
        const char* what;
        bool tutorialDone;
        int free;
        int gold;
        int diamonds;
        bool paidBoxSeen;
        Outcome outcome;
    } cases[] = {
        {"tutorial unfinished", false, 0, 0, 0, false, TutorialHelp},
        {"tutorial unfinished, free uses and gold", false, 3, 1000, 1, true, TutorialHelp},
        {"a free use", true, 3, 0, 0, false, FreeHelp},
        {"the last free use", true, 1, 1000, 5, true, FreeHelp},
        {"exactly 400 gold", true, 0, 400, 5, true, Shortage},
        {"no gold", true, 0, 0, 0, false, Shortage},
        {"401 gold, the paid-use box unseen", true, 0, 401, 0, false, PaidBox},
        {"401 gold, the box seen", true, 0, 401, 0, true, PaidHelp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs its own run, because the previous press left a help or an open box
        // behind.
        freshCase();
        money(c.tutorialDone, c.free, c.gold, c.diamonds, c.paidBoxSeen);
        startLong();
        stepPastOpening();
        pressSos();
        const bool helps = c.outcome == TutorialHelp || c.outcome == FreeHelp || c.outcome == PaidHelp;
        EXPECT_EQ(sos(), helps);
        // A press has one of two effects: it starts the help and the run goes on, or it opens a
        // box and the run waits.
        EXPECT_EQ(layer->isPause, !helps);
        // Only a counted free use lowers the number, for example from 3 to 2; the tutorial's help
        // leaves its 3 untouched.
        EXPECT_EQ(UserData::getInstance()->getFreeSosTimes(), c.outcome == FreeHelp ? c.free - 1 : c.free);
        EXPECT_EQ(gold(), c.outcome == PaidHelp ? c.gold - 400 : c.gold);
        EXPECT_EQ(diamonds(), c.diamonds);
        EXPECT_EQ(risingPrice(), c.outcome == PaidHelp ? "-400" : "");
        EXPECT_EQ(boxText(), c.outcome == Shortage ? shortageText() : c.outcome == PaidBox ? paidText(false) : "");
        // Showing the paid-use box is enough to mark it as seen, whatever the player answers. The
        // shortage box leaves the flag alone.
        EXPECT_EQ(eng::UserDefault::getInstance()->getBoolForKey("isFinishSOSNotGolds", false),
                  c.paidBoxSeen || c.outcome == PaidBox);
        // The button goes away in every row, for a box as well as for a help.
        EXPECT_FALSE(layer->getSosButton()->isVisible());
        EXPECT_FALSE(layer->getSosButton()->isTouchEnabled());
        // The help's own use never finishes the tutorial.
        EXPECT_EQ(eng::UserDefault::getInstance()->getBoolForKey("isFinishSOSTutorial", false), c.tutorialDone);
    }
}

TEST_F(ChartSosTest, AHelpLastsSevenHundredTwentyFramesWithTheSpawnerHittingTheNotes) {
    money(true, 3, 0, 0, false);
    // Collisions are on here, so staying alive to the end shows that the notes really were played.
    UserData::getInstance()->setIsCrash(true);
    startLong();
    stepPastOpening();
    // A baseline, so that only hits made during the help are counted below.
    const int perfectBefore = count("perfect");
    pressSos();
    eng::ProgressTimer* bar = layer->getAutoBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    eng::Node* warning = GameHelper::getChild(layer, "sosWarningRoot");
    ASSERT_NE(warning, nullptr);
    eng::ui::Widget* button = layer->getSosButton();

    // Eight ticks of one second each take the counter from 12 to 4, which is still too early for
    // the warning.
    step(8 * 60);
    EXPECT_EQ(layer->getSosSeconds(), 4);
    EXPECT_FALSE(warning->isVisible());
    step(60);  // the 9th tick
    EXPECT_TRUE(warning->isVisible());
    EXPECT_FALSE(button->isVisible());
    // Brings the help to frame 659, one short of the 11th tick at 660, to show that the button
    // returns on that tick and not sooner.
    step(119);
    EXPECT_FALSE(button->isVisible());
    step(1);  // the 11th tick
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_TRUE(sos());
    step(59);
    EXPECT_TRUE(sos());
    // The bar loses 100 / 720, or about 0.1388889, each frame. After 719 frames about 0.14 is
    // left, and the last frame empties it.
    EXPECT_NEAR(bar->getPercentage(), 100 - (kHelpFrames - 1) * 0.1388889f, 0.01f);
    step(1);  // the 12th tick
    EXPECT_FALSE(sos());
    EXPECT_EQ(layer->getSosSeconds(), 0);
    EXPECT_NEAR(bar->getPercentage(), 0, 0.01f);
    EXPECT_FALSE(layer->isDead);
    // 12 s at 120 bpm: the 12 taps of 24 beats.
    EXPECT_NEAR(count("perfect") - perfectBefore, 12, 1) << "the spawner hits the notes by itself";
    EXPECT_EQ(layer->tally().missCount, 0);
    // Two more seconds would bring two more ticks if the timer were still running, and the counter
    // would leave 0.
    step(120);
    EXPECT_EQ(layer->getSosSeconds(), 0) << "the tick timer has stopped";
}

TEST_F(ChartSosTest, ThreeFreeHelpsThenTheFirstPaidUseAsksAndTakesTheGoldOnlyOnOk) {
    // 401 is the smallest balance that can pay, and it leaves 1 gold, so a single payment is easy
    // to tell from none or two.
    money(true, 3, 401, 0, false);
    startLong();
    stepPastOpening();
    for (int use = 1; use <= 3; ++use) {
        SCOPED_TRACE(use);
        pressSos();
        EXPECT_TRUE(sos());
        EXPECT_EQ(UserData::getInstance()->getFreeSosTimes(), 3 - use);
        step(11 * 60);  // the button is back for the last second
        ASSERT_TRUE(layer->getSosButton()->isTouchEnabled());
    }
    EXPECT_EQ(gold(), 401);
    // The third help is still in its last second, so this press also covers asking for a new help
    // while one is running.
    tap(layer->getSosButton());
    EXPECT_EQ(boxText(), paidText(false));
    EXPECT_TRUE(layer->isPause);
    EXPECT_EQ(gold(), 401) << "nothing taken before OK";
    tap(boxButton("b_define"));
    EXPECT_EQ(gold(), 1);
    // The answered box leaves the layer on the next frame, so its text is checked only after a
    // step.
    step();
    EXPECT_EQ(boxText(), "");
    // The help starts when the 3-2-1 countdown ends (the third one, paused in its last
    // second, is still on until then).
    EXPECT_EQ(layer->getSosSeconds(), 1);
    // With the step above this makes 179 frames since OK; the run is still paused, and the next
    // step completes the 180 of the countdown.
    step(178);
    EXPECT_TRUE(layer->isPause);
    EXPECT_EQ(layer->getSosSeconds(), 1);
    step(1);
    EXPECT_FALSE(layer->isPause);
    EXPECT_TRUE(sos());
    // The new help starts from a full 12; the second left over from the third help is not added to
    // it.
    EXPECT_EQ(layer->getSosSeconds(), 12);
    EXPECT_EQ(gold(), 1);
}

TEST_F(ChartSosTest, ATradeAddsFourHundredGoldAndTheNextOkStartsTheHelpAtOnce) {
    // The paid-use box is marked as seen, yet it opens again after the trade: that confirmation
    // does not depend on the flag.
    money(true, 0, 100, 1, true);
    startLong();
    stepPastOpening();
    pressSos();
    ASSERT_EQ(boxText(), shortageText());
    tap(boxButton("b_define"));
    // The trade only adds gold, 100 + 400; the help is paid for by the second OK, which leaves
    // 100.
    EXPECT_EQ(gold(), 500);
    EXPECT_EQ(diamonds(), 0);
    step();
    ASSERT_EQ(boxText(), paidText(true));
    tap(boxButton("b_define"));
    EXPECT_EQ(gold(), 100);
    EXPECT_TRUE(sos());
    // No countdown here, unlike the paid use reached without a trade: the help and the run start
    // with the tap itself.
    EXPECT_FALSE(layer->isPause);
    step();
    EXPECT_EQ(boxText(), "");
}

TEST_F(ChartSosTest, CancellingThePaidUseBoxAfterATradeKeepsTheGold) {
    money(true, 0, 100, 1, true);
    startLong();
    stepPastOpening();
    pressSos();
    tap(boxButton("b_define"));
    step();
    ASSERT_EQ(boxText(), paidText(true));
    tap(boxButton("b_cancel"));
    step();
    EXPECT_EQ(boxText(), "");
    // Cancelling refuses only the help. The trade is already complete, so the 500 gold and the
    // spent diamond both stay as they are.
    EXPECT_EQ(gold(), 500);
    EXPECT_EQ(diamonds(), 0);
    EXPECT_FALSE(sos());
    // The 3-2-1 countdown, then the run goes on without help.
    EXPECT_TRUE(layer->isPause);
    step(180);
    EXPECT_FALSE(layer->isPause);
    EXPECT_FALSE(sos());
    // With no help running, the button has to come back by the end of the countdown so that the
    // player can ask again.
    EXPECT_TRUE(layer->getSosButton()->isTouchEnabled());
    EXPECT_EQ(gold(), 500);
}

TEST_F(ChartSosTest, WithoutADiamondTheTradeShowsItsTipAndTheBoxAndPauseStay) {
    // The balance is too small and there is no diamond, so OK has nothing to trade.
    money(true, 0, 100, 0, true);
    startLong();
    stepPastOpening();
    pressSos();
    ASSERT_EQ(boxText(), shortageText());
    tap(boxButton("b_define"));
    step();
    EXPECT_EQ(boxText(), shortageText());
    EXPECT_TRUE(layer->isPause);
    EXPECT_EQ(gold(), 100);
    EXPECT_FALSE(sos());
    const std::string tip = TextMgr::VALUE("TID_MESSAGE_MONEY_DIA");
    bool tipShown = false;
    std::vector<eng::Node*> all;
    // The tip is searched for in the whole scene, so the check does not depend on which node it is
    // attached to.
    GameHelper::getChildren(runningScene(), all);
    for (eng::Node* node : all) {
        if (auto* text = dynamic_cast<eng::ui::Text*>(node)) tipShown = tipShown || text->getString() == tip;
    }
    EXPECT_TRUE(tipShown);
}

TEST_F(ChartSosTest, TheFirstHelpEndsWithTheTutorialTipThatATouchFinishes) {
    // Free uses are available on purpose: the count staying at 3 shows that the tutorial's help
    // does not draw on them.
    money(false, 3, 0, 0, false);
    startLong();
    stepPastOpening();
    pressSos();
    // Frame 660 is the 11th tick, where the button comes back. In the tutorial the tip comes with
    // it and holds the help's last second.
    step(11 * 60);
    EXPECT_TRUE(layer->isSosTutorial);
    auto* tip = GameHelper::getChild(layer, "TipImageView");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    auto* text = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(tip, "TipText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), TextMgr::VALUE("TID_SOS_TUTORIAL_OVER_TIPS"));
    // Not before the tip's countdown: a press now would be a second free help.
    EXPECT_TRUE(layer->getSosButton()->isVisible());
    EXPECT_FALSE(layer->getSosButton()->isTouchEnabled());
    auto* panel = dynamic_cast<eng::ui::Layout*>(GameHelper::getChild(layer, "pauseLayout"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isTouchEnabled());
    // Only the start of the touch is sent, and the checks before release() show that it alone
    // finishes the tutorial.
    press(eng::Vec2(568, 320));
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("isFinishSOSTutorial", false));
    EXPECT_FALSE(layer->isSosTutorial);
    EXPECT_FALSE(panel->isTouchEnabled());
    release();
    EXPECT_EQ(UserData::getInstance()->getFreeSosTimes(), 3) << "the tutorial's help was free";
    // The countdown hides the tip and gives the run and the button back.
    EXPECT_FALSE(tip->isVisible());
    step(180);
    EXPECT_FALSE(layer->isPause);
    EXPECT_TRUE(layer->getSosButton()->isTouchEnabled());
    // Once the run goes on, the second that was held back has to pass before the next press can be
    // seen as a new help.
    step(60);  // the help's last second, held under the tip
    EXPECT_FALSE(sos());
    tap(layer->getSosButton());
    EXPECT_TRUE(sos());
    EXPECT_EQ(UserData::getInstance()->getFreeSosTimes(), 2) << "the next help is a counted one";
}

TEST_F(ChartSosTest, AFreshRunKeepsTheButtonHiddenAndUntouched) {
    // Both a free use and enough gold are at hand, so a tap that got through would start a help
    // and turn sos() on.
    money(true, 3, 1000, 1, true);
    startLong();
    eng::ui::Widget* button = layer->getSosButton();
    ASSERT_NE(button, nullptr);
    // These are frame numbers counted from the start, not lengths to add, so they have to rise.
    for (int frame : {1, 130, 400}) {
        stepTo(frame);
        EXPECT_FALSE(button->isVisible()) << frame;
        tap(button);
        EXPECT_FALSE(sos()) << frame;
    }
    EXPECT_EQ(UserData::getInstance()->getFreeSosTimes(), 3);
}

}  // namespace
