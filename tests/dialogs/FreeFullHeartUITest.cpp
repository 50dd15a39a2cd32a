/*
 * Checks the offer that refills the hearts for a watched video: when it may appear, what its
 * button asks of the Java bridge, and which ways of closing it count a refill. Most tests put the
 * dialog on the scene with open(), then tap, press Back or post the video-completed notification,
 * and read the result from the stored refill count and from the scene. The bridge is a recorder
 * whose answers have to be given before the tap that asks for them. Asking for a video and
 * completing it are separate events, and only the second changes the count.
 */
#include "dialogs/FreeFullHeartUI.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::SceneHarness;
using testing_support::played;
using Key = eng::EventKeyboard::KeyCode;

// The method name is appended to this, so ".isVideoReady" or ".showVideo" gives the full key under
// which the recorder answers and stores calls.
constexpr const char* kAds = "com/framework/common/AdsMgr";

class FreeFullHeartUITest : public SceneHarness {
protected:
    // The offer as show() would add it once hearts run out; hearts never do here.
    FreeFullHeartUI* open() {
        // Built with create() because show() refuses while hearts are left. The 20 frames give the
        // dialog time on the scene before a test sends it input.
        offer = FreeFullHeartUI::create();
        EXPECT_NE(offer, nullptr);
        scene->addChild(offer, 100);
        step(20);
        return offer;
    }

    // Read from the stored settings and not from the dialog, so it also works after the dialog is
    // gone. A missing key counts as 0.
    static int refills() { return eng::UserDefault::getInstance()->getIntegerForKey(FreeFullHeartUI::kCountKey, 0); }
    // Asked of the scene: a removed offer is freed.
    bool onScene() const { return layerOf<FreeFullHeartUI>(scene) != nullptr; }

    FreeFullHeartUI* offer = nullptr;
};

// Each row writes the refill count before calling show(), then expects both a false return and a
// scene with no children. The first row passes a null parent, which must be refused without a
// crash.
TEST_F(FreeFullHeartUITest, ShowAddsNothingWhileHeartsAreLeftOrTwoRefillsWereHad) {
    struct Row {
        const char* name;
        bool parent;
        int refills;
    } rows[] = {{"no parent", false, 0}, {"15 hearts", true, 0}, {"15 hearts, one refill", true, 1},
                {"two refills", true, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        eng::UserDefault::getInstance()->setIntegerForKey(FreeFullHeartUI::kCountKey, r.refills);
        EXPECT_FALSE(FreeFullHeartUI::show(r.parent ? scene : nullptr, 100));
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
}

// The rule itself: hearts never run out in this build, so the rows above cannot reach it.
TEST_F(FreeFullHeartUITest, OfferedOnlyWithoutHeartsAndBeforeTheSecondRefill) {
    struct Row {
        const char* name;
        int refills, hearts;
        bool offered;
    } rows[] = {{"no hearts, no refill", 0, 0, true},   {"no hearts, one refill", 1, 0, true},
                {"no hearts, two refills", 2, 0, false}, {"one heart left", 0, 1, false},
                {"15 hearts", 0, 15, false}};
    // Both conditions must hold: zero hearts and fewer than two refills. Refills 1 with hearts 0
    // is offered, while 2 with 0 and 0 with 1 are not.
    for (const Row& r : rows) {
        EXPECT_EQ(FreeFullHeartUI::isOffered(r.refills, r.hearts), r.offered) << r.name;
    }
}

// While the video lock runs, Back must be swallowed: it neither closes the offer nor reaches the
// screen below. Once the lock is over, with 0.02 s of margin, the same key closes the offer and is
// still not passed on.
TEST_F(FreeFullHeartUITest, BackDuringTheVideoLockIsStoppedThere) {
    java().answer(std::string(kAds) + ".isVideoReady", true);
    testing_support::KeyReleaseCounter beneath(scene);
    open();
    tap(findWidget<eng::ui::Button>("b_define"));
    ASSERT_FALSE(offer->getCanTouch());
    key(Key::KEY_BACK);
    EXPECT_EQ(beneath.count(), 0) << "the screen beneath did not hear it";
    EXPECT_TRUE(onScene());
    advance(FreeFullHeartUI::kVideoTouchLock + 0.02);
    key(Key::KEY_BACK);
    EXPECT_FALSE(onScene());
    EXPECT_EQ(beneath.count(), 0);
}

TEST_F(FreeFullHeartUITest, OneCentredButtonAsksForTheVideo) {
    java().answer(std::string(kAds) + ".isVideoReady", true);
    open();
    EXPECT_EQ(findWidget<eng::ui::Text>("t_title")->getString(), "Free full hearts");
    EXPECT_EQ(findWidget<eng::ui::Text>("t_describe")->getString(), "Watch one video and your hearts are full again");
    EXPECT_FALSE(findWidget<eng::ui::Button>("b_back")->isVisible());
    auto* cancel = findWidget<eng::ui::Button>("b_cancel");
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(cancel->getTitleText(), "No");
    EXPECT_FALSE(GameHelper::getChild(offer, "CloseBTBg")->isVisible());
    auto* define = findWidget<eng::ui::Button>("b_define");
    EXPECT_EQ(define->getTitleText(), "Get");
    // The button's position is relative to its parent, so it is converted to world space first;
    // 568 is half the screen width of 1136.
    EXPECT_FLOAT_EQ(define->getParent()->convertToWorldSpace(define->getPosition()).x, 568);

    // The first tap asks for the video and locks touch, so the second adds no call. After one
    // second the third is accepted, which makes two calls in total while the refill count stays at
    // 0.
    tap(define);
    EXPECT_EQ(java().callsOf(std::string(kAds) + ".showVideo").size(), 1u);
    EXPECT_FALSE(offer->getCanTouch());
    tap(define);
    EXPECT_EQ(java().callsOf(std::string(kAds) + ".showVideo").size(), 1u) << "locked for 1 s";
    advance(1.0);
    tap(define);
    EXPECT_EQ(java().callsOf(std::string(kAds) + ".showVideo").size(), 2u);
    EXPECT_EQ(refills(), 0) << "asking counts nothing";
}

TEST_F(FreeFullHeartUITest, ACompletedVideoCountsARefillAndCloses) {
    // No tap is needed here: the completion notification alone counts the refill and closes the
    // dialog. It is delivered inside the post call, so the checks follow without a step.
    open();
    eng::NotificationCenter::getInstance()->postNotification(kNotificationVideoCompleted);
    EXPECT_EQ(refills(), 1);
    EXPECT_FALSE(onScene());
    EXPECT_TRUE(played("effect/button.mp3"));
    // Looked up in the scene and not in the offer, which has been removed by now.
    auto* tip = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(scene, "TipText"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getString(), "Your hearts are full");
}

TEST_F(FreeFullHeartUITest, BackClosesItAloneAndGrantsNothing) {
    // Placed on the scene before the offer opens, so it stands for the screen beneath.
    testing_support::KeyReleaseCounter beneath(scene);
    open();
    key(Key::KEY_BACK);
    EXPECT_FALSE(onScene());
    EXPECT_EQ(beneath.count(), 0);
    EXPECT_EQ(refills(), 0);
}

}  // namespace
