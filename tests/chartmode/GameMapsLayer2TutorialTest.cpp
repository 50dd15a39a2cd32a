// The chart layer's tutorial presentations: the tip boxes' sizes, times and chain, the
// full-screen tip of a "pause" and the tap that ends it, and the retry box.
#include <gtest/gtest.h>

#include <string>

#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Action.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "tests/support/ChartRunFixture.h"

namespace {

// The full-screen tip of a pause and the retry box are both looked up under this tag, so the tests
// tell them apart by their children.
constexpr int kTipTag = 125;
constexpr int kBoxTag = 126;

class ChartTutorialTest : public testing_support::ChartRunTest {
protected:
    void startShort() { startEvenTaps(2, 40); }
    // Null both when no child has the tag and when that child is not an ImageView.
    eng::ui::ImageView* box() const { return dynamic_cast<eng::ui::ImageView*>(layer->getChildByTag(kBoxTag)); }
    // Reads the first Text child and gives an empty string if there is none. It dereferences box()
    // unchecked, so a test asserts that the box exists first.
    std::string boxText() const {
        for (eng::Node* child : box()->getChildren()) {
            if (auto* text = dynamic_cast<eng::ui::Text*>(child)) return text->getString();
        }
        return "";
    }
    // Frames until the tag-126 box is gone.
    int boxFrames() {
        // Counts steps until the box is gone, 0 if it already is. The cap of 600 turns a box that
        // never leaves into a wrong count instead of an endless loop.
        int frames = 0;
        while (layer->getChildByTag(kBoxTag) && frames < 600) {
            step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(ChartTutorialTest, TipBoxFourIsWiderAndStaysTwiceAsLong) {
    startShort();
    stepPastOpening();
    struct Case {
        int number;
        // At 60 frames a second: 30 in + 60 stay + 30 out = 120 for tip 2, and 30 + 120 + 30 = 180
        // for tip 4.
        int frames;  // 0.5 s in, the stay, 0.5 s out
    } cases[] = {{2, 120}, {4, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Set before the call, because the box takes its text, size and stay from the current
        // step.
        layer->tutorialStep = c.number;
        layer->addTutorialTips();
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(boxText(), TextMgr::VALUE("TID_TUTORIAL_BOX_TIPS_" + std::to_string(c.number)));
        EXPECT_EQ(box()->getOpacity(), 0);
        if (c.number == 4) {
            EXPECT_EQ(box()->getContentSize(), eng::Size(310, 100));
        } else {
            EXPECT_EQ(box()->getContentSize(), eng::Size(240, 70)) << "the image's own size";
        }
        step(30);
        EXPECT_EQ(box()->getOpacity(), 255);
        // The 30 frames of the fade-in are already spent, so tip 2 has 90 left and tip 4 has 150.
        EXPECT_EQ(boxFrames(), c.frames - 30);
        EXPECT_EQ(layer->tutorialStep, c.number + 1);
        EXPECT_EQ(layer->getChildByTag(kBoxTag), nullptr) << "no box follows";
    }
}

TEST_F(ChartTutorialTest, AfterTipOneTheRunStartsAgainHalfASecondLaterAndTipTwoShowsAtOnce) {
    startShort();
    stepPastOpening();
    // Kept for comparison: the second start shows itself by the layer holding a different spawner.
    MpsMangeUi* first = layer->getSpawner();
    ASSERT_NE(first, nullptr);
    layer->addTutorialTips();
    step(120);  // in, 1 s, out: tip 1 ends on this frame and tip 2 is up
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(boxText(), TextMgr::VALUE("TID_TUTORIAL_BOX_TIPS_2"));
    EXPECT_EQ(layer->tutorialStep, 2);
    // Tip 2 is already up while the restart still waits: 29 frames change nothing, the 30th
    // completes the half second.
    step(29);
    EXPECT_EQ(layer->getSpawner(), first);
    step(1);
    EXPECT_NE(layer->getSpawner(), first) << "the start has run again";
    step(120);
    EXPECT_EQ(layer->getChildByTag(kBoxTag), nullptr);
    EXPECT_EQ(layer->tutorialStep, 3);
    step(300);
    EXPECT_EQ(layer->getChildByTag(kBoxTag), nullptr) << "the chain ends after tip 2";
}

TEST_F(ChartTutorialTest, APauseShowsTheFullScreenTipUntilATapOnTheLayer) {
    startShort();
    stepPastOpening();
    post(kEventPause);
    EXPECT_TRUE(layer->isPause);
    eng::Node* tip = layer->getChildByTag(kTipTag);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getLocalZOrder(), 100);
    // Inequalities, since the tip may reach beyond the 1136 x 640 screen but must leave no strip
    // of it uncovered.
    const eng::Rect covered = tip->getBoundingBox();
    EXPECT_LE(covered.getMinX(), 0);
    EXPECT_GE(covered.getMaxX(), 1136);
    EXPECT_LE(covered.getMinY(), 0);
    EXPECT_GE(covered.getMaxY(), 640);
    // Counted before any step, as the ripples added later are children of the tip too.
    EXPECT_EQ(tip->getChildrenCount(), 2u) << "the finger and the text";
    step(30);
    EXPECT_NE(layer->getChildByTag(kTipTag), nullptr);
    tap(eng::Vec2(568, 320));
    EXPECT_FALSE(layer->isPause);
    // The pause flag is checked straight after the tap, the tip's removal one frame later.
    step();
    EXPECT_EQ(layer->getChildByTag(kTipTag), nullptr);
}

TEST_F(ChartTutorialTest, TheRippleTimerAddsRipplesOnlyWhileTheTipIsThere) {
    startShort();
    stepPastOpening();
    post(kEventPause);
    eng::Node* tip = layer->getChildByTag(kTipTag);
    ASSERT_NE(tip, nullptr);
    // The tip's own children are the base, so the ripple checks do not depend on how many it
    // starts with.
    const size_t own = tip->getChildrenCount();
    step(18);  // the first tick, 0.3 s on
    EXPECT_EQ(tip->getChildrenCount(), own + 1);
    step(18);
    EXPECT_EQ(tip->getChildrenCount(), own + 2);
    // Without the tip the timer, still running, adds nothing anywhere.
    tip->retain();
    // The retain above keeps the tip alive after its parent lets go, so its children can still be
    // counted; the release at the end balances it.
    layer->removeChild(tip, false);
    const size_t layerChildren = layer->getChildrenCount();
    // Two more timer periods of 18 frames. Both child counts are checked, so a ripple put on the
    // layer instead would also be noticed.
    step(36);
    EXPECT_EQ(tip->getChildrenCount(), own + 2) << "no ripple came";
    EXPECT_EQ(layer->getChildrenCount(), layerChildren);
    tip->release();
}

TEST_F(ChartTutorialTest, TheRetryBoxShowsOnlyItsOkAndRestartsTheBackgroundTimeline) {
    startShort();
    stepPastOpening();
    layer->showTutorialTips();
    eng::Node* retry = layer->getChildByTag(kTipTag);
    ASSERT_NE(retry, nullptr);
    for (const char* hidden : {"b_cancel", "b_define", "b_back"}) {
        EXPECT_FALSE(GameHelper::getChild(retry, hidden)->isVisible()) << hidden;
    }
    auto* ok = dynamic_cast<eng::ui::Button*>(GameHelper::getChild(retry, "b_defineCenter"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_EQ(ok->getTitleText(), TextMgr::VALUE("TID_MESSAGE_BUY_GOLD_OK_BUTTON"));
    EXPECT_EQ(static_cast<eng::ui::Text*>(GameHelper::getChild(retry, "t_describe"))->getString(),
              TextMgr::VALUE("TID_TUTORIAL_TIPS_6"));
    EXPECT_EQ(static_cast<eng::ui::Text*>(GameHelper::getChild(retry, "t_title"))->getString(),
              TextMgr::VALUE("TID_TUTORIAL_TITLE_6"));
    // Looks the action up by tag on each use, because the restart may replace the object and a
    // stored pointer would then be stale.
    auto timeline = [&] { return dynamic_cast<eng::ActionTimeline*>(layer->getActionByTag(1874)); };
    ASSERT_NE(timeline(), nullptr);
    // Moves the timeline well away from its start: at frame 20, for example, this makes 30 steps
    // and ends near 50. Without that distance, a low frame number after the tap would not prove a
    // replay.
    step(50 - timeline()->getCurrentFrame() % 120);
    ASSERT_GE(timeline()->getCurrentFrame(), 40);
    tap(ok);
    step();
    EXPECT_EQ(layer->getChildByTag(kTipTag), nullptr);
    ASSERT_NE(timeline(), nullptr);
    EXPECT_LE(timeline()->getCurrentFrame(), 2) << "played again from frame 0";
}

TEST_F(ChartTutorialTest, TheRetryBoxStartsANewAttempt) {
    startShort();
    stepTo(400);
    // Something must have been counted or scrolled by now, or the zeros expected after the tap
    // would prove nothing.
    ASSERT_GT(layer->tally().perfectCount + layer->tally().missCount + layer->getScrolled(), 0);
    // Starting from 1 makes the 3 expected below a change made by the retry, not a leftover.
    layer->tutorialStep = 1;
    layer->showTutorialTips();
    tap(GameHelper::getChild(layer->getChildByTag(kTipTag), "b_defineCenter"));
    EXPECT_EQ(layer->tally().perfectCount, 0);
    EXPECT_EQ(layer->tally().coolCount, 0);
    EXPECT_EQ(layer->getScrolled(), 0);
    EXPECT_EQ(layer->getScreenCounter(), 0);
    EXPECT_EQ(layer->tutorialStep, 3);
    auto* score = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(layer, "t_score"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "0");
}

}  // namespace
