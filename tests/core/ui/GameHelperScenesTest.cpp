/*
 * Drives the GameHelper functions that put something on screen and checks what they leave there.
 * Before each test, SetUp makes an empty scene the running one; a helper handed nullptr as its
 * parent adds to that scene. The tests then find the result through topChild, findWidget or a tag,
 * and move time on with step. Sixty steps cover one second, so the counts of 59 and then 1 pin an
 * end to its exact frame. Sounds and posted events are read back through played and
 * NotificationRecorder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::Harness;
using testing_support::NotificationRecorder;
using testing_support::played;

class GameHelperScenesTest : public Harness {
protected:
    // Harness::SetUp comes first, since the frame cache and the scene are set up on what it
    // prepares. The sprite frames are loaded before a helper runs, so that one can find them by
    // name.
    void SetUp() override {
        Harness::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/menu1.plist");
        scene = eng::Scene::create();
        runScene(scene);
    }

    // Gives the last node in the child list, which is the one just added as long as the scene held
    // nothing before. Null on an empty scene, so callers assert it before use.
    eng::Node* topChild() const {
        return scene->getChildren().empty() ? nullptr : scene->getChildren().back();
    }

    // Made anew by SetUp for each test; the parent that helpers fall back to when they are handed
    // nullptr.
    eng::Scene* scene = nullptr;
};

TEST_F(GameHelperScenesTest, ToastShowsTheTextThenPostsBackMenuAndGoes) {
    // Made before the toast, so that a post at any frame of its animation would be counted, also
    // one that comes too early.
    NotificationRecorder posted({kNotificationBackMenu});
    GameHelper::addTipUI("+800 Gold", 30, nullptr, false);
    eng::Node* tip = topChild();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getLocalZOrder(), 100);
    auto* text = findWidget<eng::ui::Text>("TipText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "+800 Gold");
    EXPECT_FLOAT_EQ(text->getFontSize(), 30);
    EXPECT_EQ(text->getLabel()->getSystemFontName(), "Arial");
    // A short text keeps the background's own width (240); the height follows the text + 50.
    eng::Node* bg = GameHelper::getChild(tip, "TipImageView");
    ASSERT_NE(bg, nullptr);
    // Guards the case under test: the fixed width of 240 applies only while the text is at most
    // 160 wide. For the height, a text 36 high gives 86, and one of 20 or less stays at 70.
    ASSERT_LE(text->getContentSize().width + 80, 240);
    EXPECT_EQ(bg->getContentSize(), eng::Size(240, std::max(70.0f, text->getContentSize().height + 50)));

    // The toast lives 120 frames, two seconds. One frame before the end it must still be in the
    // scene with nothing posted; the last frame does both, the post and the removal.
    step(119);
    EXPECT_EQ(posted.count(kNotificationBackMenu), 0);
    EXPECT_EQ(tip->getParent(), scene);
    step(1);  // the animation's last frame carries the event
    EXPECT_EQ(posted.count(kNotificationBackMenu), 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(GameHelperScenesTest, ToastBackgroundGrowsWithALongText) {
    const std::string text(60, 'W');
    GameHelper::addTipUI(text, 30, scene, true);
    eng::Node* tip = topChild();
    ASSERT_NE(tip, nullptr);
    eng::Size textSize = GameHelper::getChild(tip, "TipText")->getContentSize();
    // The opposite of the short text's guard: without it a narrower font could leave the text
    // within 240, and the growing width would go untested.
    ASSERT_GT(textSize.width + 80, 240);
    EXPECT_EQ(GameHelper::getChild(tip, "TipImageView")->getContentSize(),
              eng::Size(textSize.width + 80, std::max(70.0f, textSize.height + 50)));
}

TEST_F(GameHelperScenesTest, MessagePopupShowsOneButtonThatClosesIt) {
    NotificationRecorder posted({kNotificationBackMenu});
    // The popup gets a layer of its own as parent, so that the child counts of 1 and 0 below speak
    // of the popup alone.
    eng::Layer* parent = eng::Layer::create();
    scene->addChild(parent);
    GameHelper::showMessage(parent, "Title", "Something happened");
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    eng::Node* pop = parent->getChildren().front();
    EXPECT_EQ(pop->getLocalZOrder(), 100);
    eng::Node* root = GameHelper::getChild(pop, "root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(findWidget<eng::ui::Text>("t_title")->getString(), "Title");
    EXPECT_EQ(findWidget<eng::ui::Text>("t_describe")->getString(), "Something happened");
    EXPECT_FALSE(root->getChildByName("b_cancel")->isVisible());
    EXPECT_FALSE(root->getChildByName("b_define")->isVisible());
    auto* ok = findWidget<eng::ui::Button>("b_defineCenter");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_EQ(ok->getTitleText(), "Buy");  // TID_MESSAGE_BUY_GOLD_OK_BUTTON

    step(20);  // the opening animation
    // A node's position is in its parent's space, so the parent converts it, not the button
    // itself. This is done after the opening animation, when the button has come to rest.
    eng::Vec2 okPoint = ok->getParent()->convertToWorldSpace(ok->getPosition());
    press(okPoint);
    EXPECT_EQ(parent->getChildrenCount(), 1u);  // closes on release, not on press
    release();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(played("effect/button.mp3"));
    EXPECT_EQ(posted.count(kNotificationBackMenu), 0);
}

TEST_F(GameHelperScenesTest, BusyOverlayRemovesItselfWhenAskedAndLetsTouchesThrough) {
    // Stands in for whatever lies under the overlay: if the overlay swallowed the tap, this count
    // would stay at 0.
    int below = 0;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++below;
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    GameHelper::addloadingLayout(nullptr, true, 1.0f, true);
    eng::Node* overlay = scene->getChildByTag(GameHelper::kLoadingLayoutTag);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 100);
    EXPECT_EQ(overlay->getOpacity(), 125);
    tap({568, 320});
    EXPECT_EQ(below, 1);
    step(59);
    EXPECT_NE(scene->getChildByTag(GameHelper::kLoadingLayoutTag), nullptr);
    // The sound belongs to the overlay's end, not to its opening: it is still unheard at frame 59
    // and is there once frame 60 has removed the overlay.
    EXPECT_FALSE(played("effect/winning.mp3"));
    step(1);
    EXPECT_EQ(scene->getChildByTag(GameHelper::kLoadingLayoutTag), nullptr);
    EXPECT_TRUE(played("effect/winning.mp3"));

    GameHelper::addloadingLayout(nullptr, false, 1.0f, true);
    // With false as the second argument the same 1.0 has no effect on its life: after five seconds
    // the overlay is still there.
    step(300);
    EXPECT_NE(scene->getChildByTag(GameHelper::kLoadingLayoutTag), nullptr);
}

TEST_F(GameHelperScenesTest, LostHeartDriftsAndFadesButStays) {
    GameHelper::lostHeartAction(scene, {100, 100}, {0, 80});
    eng::Node* heart = topChild();
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->getLocalZOrder(), 100);
    step(30);
    // The second point is an offset, not a target: from y 100 by 80 gives 180, reached after half
    // a second together with full transparency.
    EXPECT_NEAR(heart->getPosition().y, 180, 1e-3);
    EXPECT_EQ(heart->getOpacity(), 0);
    // Another half second would show a late removal. The faded heart stays a child of the scene,
    // so it goes only when something else removes it.
    step(30);
    EXPECT_EQ(heart->getParent(), scene);
}

TEST_F(GameHelperScenesTest, TextTipRisesAndGoes) {
    GameHelper::showTextTips(scene, "hello");
    eng::Node* tip = topChild();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getPosition(), eng::Vec2(568, 448));
    step(59);
    // One frame before its end the tip has risen more than 142 points from 448, and it is still in
    // the scene.
    EXPECT_GT(tip->getPosition().y, 590);
    EXPECT_EQ(tip->getParent(), scene);
    step(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(GameHelperScenesTest, SceneFilesAndTimelines) {
    eng::Node* pop = GameHelper::createCsb("res/scene/GameGeneralPop.csb");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getContentSize(), eng::Director::getInstance()->getVisibleSize());
    auto* button = dynamic_cast<eng::ui::Button*>(GameHelper::getChild(pop, "b_define"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleLabel()->getSystemFontName(), "Arial");

    eng::LogCapture capture;
    EXPECT_EQ(GameHelper::createCsb("res/scene/NoSuchFile.csb"), nullptr);
    EXPECT_EQ(GameHelper::createCsbNode("res/scene/NoSuchFile.csb", "", false), nullptr);
    EXPECT_EQ(GameHelper::createActionTimeline("res/scene/NoSuchFile.csb", "In", false), nullptr);
    // A null node is answered with null, as a file that cannot be loaded is, so callers have to
    // check the result before using it.
    EXPECT_EQ(GameHelper::runButtonAction(nullptr, "res/scene/GameGeneralPop.csb"), nullptr);

    eng::Node* start = GameHelper::createCsbNode("res/scene/GameStart.csb", "In", false);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getNumberOfRunningActions(), 1u);
    // This form takes a child's name: the timeline is made for the named node below start, not for
    // start itself.
    eng::ActionTimeline* whole = GameHelper::runButtonAction(start, "root", "res/scene/GameStart.csb");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getTarget(), GameHelper::getChild(start, "root"));
}

// The cases fit one order of steps: take 3 from the first number, add 25 if that is negative, add
// the offset, and take 25 off a result above 25. So 2 with offset 1 goes -1, 24, 25, while 3 with
// offset 0 stays at 0. Adding the offset before the first wrap would turn the 25 into 0.
TEST_F(GameHelperScenesTest, MusicNameLabelWrapsIntoTheLevels) {
    struct Case {
        int first, offset, tag;
    } cases[] = {
        {5, 0, 2}, {1, 0, 23}, {2, 1, 25}, {3, 0, 0}, {24, 5, 1}, {24, 4, 25},  // 3 + 0 - 3 stays 0
    };
    for (const Case& c : cases) {
        // A new label for each case, so that a tag or text left by the case before cannot satisfy
        // this one.
        eng::ui::Text* label = eng::ui::Text::create();
        GameHelper::setMusicName(c.first, label, c.offset);
        EXPECT_EQ(label->getTag(), c.tag) << c.first << "+" << c.offset;
        EXPECT_EQ(label->getString(), GameHelper::getMusicName(c.tag));
    }
}

TEST_F(GameHelperScenesTest, QrCodeSprite) {
    eng::Sprite* qr = GameHelper::getQRCodeSprite();
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->getContentSize(), eng::Size(200, 200));
    // With the content size already 200 x 200, a scale of 1 shows that the sprite is that large by
    // itself and not stretched to it.
    EXPECT_FLOAT_EQ(qr->getScale(), 1);
}

}  // namespace
