// The play layer's touch and judgement effects: the score and the judgement sprite, the hit
// note's flight with its streak, the glow-flash waves and the tutorial's ripple.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ui/EventNames.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Text.h"
#include "run/GameMapsLayer.h"
#include "run/GameMusicNote.h"
#include "run/JudgementScore.h"
#include "run/MapObj.h"
#include "run/NoteObj.h"
#include "tests/support/Harness.h"
#include "tests/support/RunFixture.h"

namespace {

using testing_support::Harness;
using testing_support::RunFixture;

// The width of the screen; positions beyond it lie past the right edge.
constexpr float kW = 1136;

// Stands in for the judgement of a note: the layer reacts to the event alone, so no note has to be
// hit.
void post(const char* name) { eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, nullptr); }

class GameMapsLayerEffectsTest : public Harness {
protected:
    // One empty screen: nothing scrolls in and no note fires, so the test places what it needs.
    static LevelData emptyLevel() { return LevelData{{{}}, {{}}, 1, 16}; }
    // Past the 2 s delayed start: the note track stands.
    void startRun() { step(122); }

    // A note in the track container at (x, y), tagged `tag`.
    static NoteObj* placeNote(GameMapsLayer* layer, int tag, float x, float y) {
        // The container owns the note once it is added. The tag matters because the flight's
        // streak and its target carry it, which is how two flights are told apart.
        NoteObj* note = NoteObj::create("note_2_1.png", 2, 1);
        EXPECT_NE(note, nullptr);
        note->setTag(tag);
        note->setPosition(x, y);
        layer->bgRoot->addChild(note, 20);
        return note;
    }
    // Makes a piece as it stands before a flash: fully transparent and free to be coloured. The
    // extra retain gives colorObjs a reference of its own beside the parent's.
    static MapObj* colourPiece(GameMapsLayer* layer, float x, float y) {
        MapObj* piece = MapObj::create("ground_1_1.png", 1, 1, 1);
        EXPECT_NE(piece, nullptr);
        piece->setPosition(x, y);
        piece->setOpacity(0);
        piece->setIsMayColor(true);
        layer->bgRoot->addChild(piece, 11);
        piece->retain();
        layer->colorObjs.push_back(piece);
        return piece;
    }
    // False also for a null node or one that is not a sprite, so a missing judgement sprite fails
    // the check instead of crashing it.
    static bool shows(eng::Node* node, const char* frame) {
        auto* sprite = dynamic_cast<eng::Sprite*>(node);
        return sprite && sprite->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
};

TEST_F(GameMapsLayerEffectsTest, TheScoreAsATable) {
    // A perfect is worth 100 and a cool 60, and model 1 halves the sum: 2 * 100 + 60 = 260 in
    // model 2 and 130 in model 1.
    const struct {
        int perfect, cool, model, score;
    } cases[] = {
        {0, 0, 2, 0},   {0, 0, 1, 0},  {1, 0, 2, 100}, {0, 1, 2, 60},
        {2, 1, 2, 260}, {2, 1, 1, 130}, {0, 3, 1, 90},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(judgementScore(c.perfect, c.cool, c.model), c.score)
            << c.perfect << " perfect, " << c.cool << " cool, model " << c.model;
    }
}

TEST_F(GameMapsLayerEffectsTest, PassHitsLeaveTheScoreAndTwoPerfectAndACoolGive260) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    java();
    step(1);
    // Three passes in a row make sure that they add nothing to the score; only the sprite changes.
    for (int i = 0; i < 3; ++i) post(kEventPass);
    EXPECT_EQ(layer->scoreText->getString(), "0");
    EXPECT_EQ(layer->score, 0);
    EXPECT_TRUE(shows(layer->scoreLevel, "pass.png"));
    EXPECT_TRUE(java().callsOf("com/framework/common/Common.shake").empty()) << "a pass does not vibrate";
    EXPECT_FLOAT_EQ(layer->scoreLevel->getOpacity(), 255);

    post(kEventPerfect);
    EXPECT_TRUE(shows(layer->scoreLevel, "perfect.png"));
    post(kEventPerfect);
    post(kEventCool);
    EXPECT_TRUE(shows(layer->scoreLevel, "cool.png"));
    EXPECT_EQ(layer->scoreText->getString(), "260");
    EXPECT_EQ(layer->score, 260);
    // Two perfects and a cool vibrate once each, and the three passes before them add none.
    EXPECT_EQ(java().callsOf("com/framework/common/Common.shake").size(), 3u);
    // The sprite begins each showing at 0.5, and 6 frames are the 0.1 s in which it grows to 0.6.
    EXPECT_FLOAT_EQ(layer->scoreLevel->getScale(), 0.5f);
    step(6);
    EXPECT_FLOAT_EQ(layer->scoreLevel->getScale(), 0.6f) << "it swells in 0.1 s";
    // 30 frames, or 0.5 s, have now passed since the last hit, so the fade of 0.4 s is over.
    step(24);
    EXPECT_EQ(layer->scoreLevel->getOpacity(), 0) << "and has faded out 0.4 s after the hit";
    EXPECT_FLOAT_EQ(layer->scoreText->getScale(), 1.0f);
}

TEST_F(GameMapsLayerEffectsTest, TheJudgementTiltsBetweenMinus60AndAbout4Point4) {
    EXPECT_FLOAT_EQ(judgementTilt(0), -60);
    EXPECT_NEAR(judgementTilt(149), -4.41f, 0.01f);
    // The values fit a point on a circle of radius 150 at distance x. At 90 the height is 120, so
    // the angle is atan(120 / 90), and the result is about -35.4. At 149 the height is only about
    // 17.3, which gives -4.41.
    EXPECT_NEAR(judgementTilt(90), -120 * std::atan(120.0 / 90) / M_PI, 1e-4);
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    step(1);
    // Both start at the wrong end of the range, so the first draw already replaces them.
    float low = 0, high = -90;
    for (int i = 0; i < 400; ++i) {
        layer->showScoreMsg(3);
        low = std::min(low, layer->scoreLevel->getRotation());
        high = std::max(high, layer->scoreLevel->getRotation());
    }
    EXPECT_GE(low, -60.0f);
    EXPECT_LE(high, judgementTilt(149) + 1e-4f);
    // The draws are random, so the ends themselves may not be hit. These looser limits only show
    // that the tilt varies and does not stay near one value.
    EXPECT_LT(low, -50.0f) << "the draws spread over the range";
    EXPECT_GT(high, -15.0f);
}

TEST_F(GameMapsLayerEffectsTest, TwoFlightsAtOnceEachRemoveTheirOwnStreak) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    startRun();
    NoteObj* first = placeNote(layer, 7, 400, 220);
    NoteObj* second = placeNote(layer, 8, 500, 260);
    // Counted before the first flight, so that the glow added at its end can be seen as one child
    // more.
    const size_t glowsBefore = layer->progressRoot->getChildrenCount();
    layer->playTouchNoteEffect(first);
    // The second flight begins 12 frames, or 0.2 s, after the first, so the two overlap but end at
    // different times.
    step(12);
    layer->playTouchNoteEffect(second);
    ASSERT_EQ(layer->streaks.size(), 2u);
    ASSERT_EQ(layer->streakTargets.size(), 2u);
    EXPECT_TRUE(layer->streaks[0]->isVisible()) << "shown 0.2 s after its flight began";
    EXPECT_FALSE(layer->streaks[1]->isVisible());
    EXPECT_EQ(layer->streakTargets[1]->getTag(), 8);
    EXPECT_FLOAT_EQ(layer->streakTargets[1]->getScale(), 0.7f);
    step(12);
    EXPECT_TRUE(layer->streaks[1]->isVisible());

    step(6);  // the first flight's 0.5 s are over
    // The first flight has had 30 frames and the second 18. The one left must carry tag 8:
    // removing the newest streak, or clearing the list, would take away the wrong one.
    ASSERT_EQ(layer->streaks.size(), 1u);
    EXPECT_EQ(layer->streaks[0]->getTag(), 8);
    ASSERT_EQ(layer->streakTargets.size(), 1u);
    EXPECT_EQ(layer->streakTargets[0]->getTag(), 8);
    EXPECT_EQ(layer->progressRoot->getChildrenCount(), glowsBefore + 1) << "the marker glows at the flight's end";
    // The second flight reaches its own 30 frames here, and nothing of either may stay behind.
    step(12);
    EXPECT_TRUE(layer->streaks.empty());
    EXPECT_TRUE(layer->streakTargets.empty());
    EXPECT_EQ(layer->effectNode->getChildrenCount(), 0u);
}

TEST_F(GameMapsLayerEffectsTest, AFlightEndsAtTheMarkerWhereverTheMarkerStands) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    startRun();
    // A marker at x 0.5 leaves a control-point draw below 1, one past the right edge a
    // negative one: both draw 0.
    for (float worldX : {0.5f, kW + 10}) {
        eng::Node* light = layer->runningLight;
        // Only x is moved; the marker keeps its height. The position goes through world space
        // because the marker and the flights have different parents.
        const eng::Vec2 world(worldX, light->getParent()->convertToWorldSpace(light->getPosition()).y);
        light->setPosition(light->getParent()->convertToNodeSpace(world));
        // The flying sprites are children of the layer, so the expected end is given in the
        // layer's space.
        const eng::Vec2 end = layer->convertToNodeSpace(world);
        std::vector<eng::Sprite*> flights;
        // The control points are drawn at random, so twelve flights give more than one path a
        // chance to miss the end.
        for (int i = 0; i < 12; ++i) {
            eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("note_2_1.png");
            sprite->setPosition(300, 300);
            layer->addChild(sprite);
            layer->runAct(sprite, 0, 0);
            flights.push_back(sprite);
            // The extra reference keeps the sprite alive for the checks below, even if the flight
            // should take it off the layer.
            sprite->retain();
        }
        // 30 frames are the 0.5 s that a flight lasts.
        step(30);  // these are no streak targets: they stay where the flight left them
        for (eng::Sprite* sprite : flights) {
            EXPECT_NEAR(sprite->getPositionX(), end.x, 0.01f) << worldX;
            EXPECT_NEAR(sprite->getPositionY(), end.y, 0.01f) << worldX;
            sprite->removeFromParent();
            sprite->release();
        }
    }
}

TEST_F(GameMapsLayerEffectsTest, AModeThreeWaveFlashesByHeightAboveTheGround) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    startRun();
    // The delays follow from the tempo, so the frame counts below hold only at this one.
    ASSERT_FLOAT_EQ(layer->musicNote->getCurBpm(), 128) << "delay unit 0.05 s, fade-in 0.1 s";
    MapObj* low = colourPiece(layer, 500, 142);
    // The ground is at 142, so this piece stands 84 above it. That is two delay units of 42 each,
    // and 2 * 0.05 s = 0.1 s, or 6 frames.
    MapObj* high = colourPiece(layer, 600, 226);  // two delay units: 0.1 s
    layer->colorBgMode = 3;
    layer->runEffectColorBg();
    EXPECT_EQ(layer->colorObjsCopy.size(), 2u);
    // The flag is taken away as soon as the wave begins, also from the piece that is still
    // waiting, so that another wave does not pick it up in the middle.
    EXPECT_FALSE(low->getIsMayColor());
    EXPECT_FALSE(high->getIsMayColor());
    step(1);
    EXPECT_GT(low->getOpacity(), 0) << "at once";
    EXPECT_EQ(high->getOpacity(), 0);
    // Six frames have passed since the wave began, which is the whole delay but no part of the
    // fade-in.
    step(5);
    EXPECT_EQ(high->getOpacity(), 0) << "still waiting at 0.1 s";
    step(2);
    EXPECT_GT(high->getOpacity(), 0);
    // Long enough for both flashes to end. The pieces are transparent again and free for the next
    // wave.
    step(45);
    EXPECT_EQ(low->getOpacity(), 0);
    EXPECT_EQ(high->getOpacity(), 0);
    EXPECT_TRUE(low->getIsMayColor());
    EXPECT_TRUE(high->getIsMayColor());
}

TEST_F(GameMapsLayerEffectsTest, WavesByModeAndAPieceWithoutHeight) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    startRun();
    // At x 3408 this piece is much further along than the other at 1649.6 and would flash later by
    // distance. Flashing at once shows that a height of 0 sets the delay to none.
    MapObj* flat = colourPiece(layer, 3 * kW, 300);
    flat->setContentSize(eng::Size(0, 0));
    MapObj* far = colourPiece(layer, 1.1f * kW + 400, 300);
    layer->colorBgMode = 1;
    layer->runEffectColorBg();
    step(1);
    EXPECT_GT(flat->getOpacity(), 0) << "a piece of height 0 flashes at once";
    EXPECT_EQ(far->getOpacity(), 0) << "a piece further along the track flashes later";
    step(60);
    EXPECT_TRUE(flat->getIsMayColor());

    layer->colorBgMode = 4;
    // The first wave may still have left something on this piece, so its actions are stopped and
    // it is set free by hand. Without this the check below would not show what the unknown mode
    // does.
    far->stopAllActions();
    far->setIsMayColor(true);
    layer->runEffectColorBg();
    EXPECT_TRUE(far->getIsMayColor()) << "no flash in an unknown mode";
    EXPECT_EQ(far->getNumberOfRunningActions(), 0u);
}

TEST_F(GameMapsLayerEffectsTest, TheTutorialRippleOnlyWhileTheTipOverlayIsOn) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    step(1);
    const size_t children = layer->getChildrenCount();
    // The value passed as the time step also sets where the ripple appears, so it is part of the
    // case.
    layer->updateTouchEffect(0.3f);
    EXPECT_EQ(layer->getChildrenCount(), children) << "no overlay, no ripple";

    eng::Node* overlay = eng::Node::create();
    // The tag 125 is how the layer finds the overlay.
    layer->addChild(overlay, 100, 125);
    layer->updateTouchEffect(0.3f);
    ASSERT_EQ(overlay->getChildrenCount(), 1u);
    eng::Node* ripple = overlay->getChildren().front();
    // 0.3 of the screen width is 340.8.
    EXPECT_NEAR(ripple->getPositionX(), 0.3f * kW, 0.01f);
    EXPECT_FLOAT_EQ(ripple->getPositionY(), 135);
    // The ripple removes itself when it has grown, so a reference is needed to read its scale
    // afterwards.
    ripple->retain();
    step(30);
    EXPECT_FLOAT_EQ(ripple->getScale(), 2.0f);
    EXPECT_EQ(ripple->getParent(), nullptr) << "it goes once grown";
    ripple->release();

    // The tutorial's stop schedules it; a tap ends the stop and takes the overlay away.
    layer->isPause = true;
    layer->schedule([layer](float dt) { layer->updateTouchEffect(dt); }, 0.3f, "updateTouchEffect");
    // 18 frames are 0.3 s, one interval of the schedule. The earlier ripple is gone, so the single
    // child is the one made by this call.
    step(18);
    EXPECT_EQ(overlay->getChildrenCount(), 1u);
    tap(eng::Vec2(600, 300));
    // The overlay is looked up by its tag, since the pointer from above may no longer be valid
    // once the tap has removed it.
    EXPECT_EQ(layer->getChildByTag(125), nullptr);
    EXPECT_FALSE(layer->isPause);
}

TEST_F(GameMapsLayerEffectsTest, ATapBurstsWhereItTouches) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    step(1);
    const size_t children = layer->getChildrenCount();
    tap(eng::Vec2(600, 300));
    ASSERT_EQ(layer->getChildrenCount(), children + 1);
    eng::ParticleSystem* burst = nullptr;
    // The burst has no tag to look for, so it is found by its type among the children.
    for (eng::Node* child : layer->getChildren()) {
        if (auto* particles = dynamic_cast<eng::ParticleSystem*>(child)) burst = particles;
    }
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), eng::Vec2(600, 300));
    EXPECT_EQ(burst->getPositionType(), eng::ParticleSystem::PositionType::GROUPED);
    // The burst is not removed by the test: it has to finish and leave within these 2 s.
    advance(2.0);
    EXPECT_EQ(layer->getChildrenCount(), children) << "it removes itself when its particles are gone";
}

TEST_F(GameMapsLayerEffectsTest, GlideTriangleAndLightPillarGoOnTheirOwn) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    step(1);
    NoteObj* note = placeNote(layer, 9, 400, 220);
    const size_t children = layer->bgRoot->getChildrenCount();
    layer->playGlideAct(note);
    layer->playLightPillarAct(note);
    ASSERT_EQ(layer->bgRoot->getChildrenCount(), children + 2);
    std::vector<eng::Sprite*> added;
    for (eng::Node* child : layer->bgRoot->getChildren()) {
        // Both effects are drawn with additive blending and the other sprites of the container are
        // not, which is how the two are found without a tag.
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite && sprite->getBlendFunc().isAdditive()) added.push_back(sprite);
    }
    ASSERT_EQ(added.size(), 2u);
    // Their order among the children is not relied on; the triangle is the one anchored at its
    // lower right corner.
    eng::Sprite* triangle = added[0]->getAnchorPoint() == eng::Vec2(1.0f, 0) ? added[0] : added[1];
    EXPECT_EQ(triangle->getOpacity(), 140);
    EXPECT_FLOAT_EQ(triangle->getPositionY(), 142);
    // The triangle stands on the ground line, 100 to the right of the note's place on the screen,
    // and so does not follow the note's height.
    EXPECT_FLOAT_EQ(triangle->getPositionX(), note->getParent()->convertToWorldSpace(note->getPosition()).x + 100);
    // 19 frames are 0.32 s and 38 are 0.63 s, each just past the end of one effect, so the two
    // removals are seen separately.
    step(19);
    EXPECT_EQ(layer->bgRoot->getChildrenCount(), children + 1) << "the triangle is gone after 0.3 s";
    step(19);
    EXPECT_EQ(layer->bgRoot->getChildrenCount(), children) << "the pillar after 0.6 s";
}

}  // namespace
