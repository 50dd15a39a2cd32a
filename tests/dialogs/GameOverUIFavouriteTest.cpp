// The results screen's favourite offer in a chart run: when it opens, the video that adds the
// song to the loved list once, and the ways out that add nothing.
#include <gtest/gtest.h>

#include <string>

#include "chartmode/MusicClassifyMgr.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "dialogs/GameOverUI.h"
#include "engine/base/Random.h"
#include "engine/scene/NotificationCenter.h"
#include "core/tables/TextMgr.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "run/GameLoadingScene.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::played;
using testing_support::SceneHarness;
using Key = eng::EventKeyboard::KeyCode;

constexpr const char* kAds = "com/framework/common/AdsMgr";
constexpr int kSong = 7;

class GameOverUIFavouriteTest : public SceneHarness {
protected:
    // The mode and the song are written before open(), so the results screen finds a chart run of
    // kSong from its creation on.
    void SetUp() override {
        SceneHarness::SetUp();
        UserData* data = UserData::getInstance();
        data->playMode = 2;
        data->librarySongId = kSong;
    }

    GameOverUI* open() {
        over = GameOverUI::create(LevelData{{{}}, {{}}, 100, 16});
        EXPECT_NE(over, nullptr);
        // Filled in before the screen is added, since entering the scene is what starts its
        // timeline.
        over->tally().progressPercent = 40;  // no hits: no gold path in the way
        scene->addChild(over);
        return over;
    }
    // Null when no dialog is open, which is how the tests tell that it has closed. button()
    // searches below this node, so it is called only while the dialog is up.
    eng::Node* tips() const { return over->getChildByTag(GameOverUI::kTagTipsDialog); }
    eng::ui::Button* button(const char* name) const {
        return dynamic_cast<eng::ui::Button*>(GameHelper::getChild(tips(), name));
    }
    bool loved() const { return MusicClassifyMgr::getInstance()->isSongLoved(kSong); }
    void videoCompleted() { eng::NotificationCenter::getInstance()->postNotification(kNotificationVideoCompleted); }

    GameOverUI* over = nullptr;
};

// 1.8 s are 108 frames. The checks stand at 106 and 110, two frames clear on either side, so a
// rounding of one frame does not matter.
TEST_F(GameOverUIFavouriteTest, AnUnlovedSongIsOfferedAfterOnePointEightSeconds) {
    open();
    step(106);
    EXPECT_EQ(tips(), nullptr);
    step(4);
    EXPECT_NE(tips(), nullptr);
}

TEST_F(GameOverUIFavouriteTest, ALovedSongIsNotOffered) {
    MusicClassifyMgr::getInstance()->setIsLoveByID(kSong, true, false);
    open();
    // Well past the 1.8 s at which an unloved song would get its offer.
    advance(3.0);
    EXPECT_EQ(tips(), nullptr);
}

// Accepting closes the dialog and marks the video as pending; the song is loved only when the
// completion arrives. That completion clears the mark, so a second one finds nothing pending and
// must not open another panel.
TEST_F(GameOverUIFavouriteTest, ACompletedVideoAddsTheSongOnceAndShowsTheDonePanel) {
    java().answer(std::string(kAds) + ".isVideoReady", true);
    open();
    advance(2.0);
    ASSERT_NE(tips(), nullptr);
    tap(button("btn_ok"));
    EXPECT_EQ(tips(), nullptr);
    EXPECT_TRUE(over->getIsLoveVideoPending());
    EXPECT_FALSE(loved());
    videoCompleted();
    EXPECT_TRUE(loved());
    EXPECT_FALSE(over->getIsLoveVideoPending());
    eng::Node* done = over->getChildByTag(GameOverUI::kTagFavouriteDone);
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(played("effect/New_Record.mp3"));
    // A second completion adds no second panel.
    videoCompleted();
    int panels = 0;
    // Counted by hand, because a lookup by tag returns a single node and would not show a
    // duplicate.
    for (eng::Node* node : over->getChildren()) panels += node->getTag() == GameOverUI::kTagFavouriteDone;
    EXPECT_EQ(panels, 1);
    tap(dynamic_cast<eng::ui::Button*>(GameHelper::getChild(done, "ReceiveBT")));
    EXPECT_EQ(over->getChildByTag(GameOverUI::kTagFavouriteDone), nullptr);
}

// The bridge is given no answer for a ready video here. The tap must then leave the dialog open,
// mark nothing as pending and show a toast.
TEST_F(GameOverUIFavouriteTest, WithoutAVideoTheOfferStays) {
    open();
    advance(2.0);
    tap(button("btn_ok"));
    EXPECT_NE(tips(), nullptr);
    EXPECT_FALSE(over->getIsLoveVideoPending());
    bool toast = false;
    // The toast hangs under one of the scene's children, so each is searched. Its text is compared
    // with the table entry and not with a literal.
    for (eng::Node* node : scene->getChildren()) {
        auto* text = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(node, "TipText"));
        toast = toast || (text && text->getString() == TextMgr::VALUE("TID_PURCHASE_HEART_NOVIDEO_TIPS"));
    }
    EXPECT_TRUE(toast) << "the no-video toast";
}

TEST_F(GameOverUIFavouriteTest, NoOrBackAddNothingAndASecondBackGoesHome) {
    open();
    advance(2.0);
    tap(button("btn_no"));
    EXPECT_EQ(tips(), nullptr);
    // Opens the dialog a second time, so that Back can be tried after the No button. The first
    // Back closes just the dialog, and the scene stays.
    over->showFreeGameTips(1);
    key(Key::KEY_BACK);
    EXPECT_EQ(tips(), nullptr);
    EXPECT_EQ(runningScene(), scene);
    // Neither way out left a video pending, so a completion that arrives now must not add the
    // song.
    videoCompleted();
    EXPECT_FALSE(loved());
    key(Key::KEY_BACK);
    // Leaving takes some time, so the clock runs until the loading layer shows up, for 3 s at
    // most.
    ASSERT_TRUE(advanceUntil([&] { return layerOf<GameLoadingScene>(runningScene()) != nullptr; }, 3.0));
}

}  // namespace
