// The chart layer's hit effects at 120 bpm: the flying note images by shape, the double hit's
// two triangle flashes, the role's touch effect, the glow pieces' wave by effect style, and the
// run's progress from the hit note's beat.
#include <gtest/gtest.h>

#include "chartmode/BeanNote.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "run/GameRole.h"
#include "run/MapObj.h"
#include "run/RunEffects.h"
#include "tests/support/ChartRunFixture.h"

namespace {

using testing_support::ChartRunTest;

// The lead note and one far beyond the tests' frames: the run goes on and never finishes.
constexpr const char* kFar = R"({"beat":[0,0,1]},{"beat":[400,0,1]})";

class ChartEffectsTest : public ChartRunTest {
protected:
    void SetUp() override {
        ChartRunTest::SetUp();
        UserData::getInstance()->setIsCrash(false);
        start(kFar);
        stepPastOpening();
    }
    // A judged note's sprite on the spawner, as it hands one over.
    eng::Sprite* judged(int shape, int beatInt = 1, bool holdHead = false) {
        BeanNote* note = BeanNote::create(99, beatInt * 4, 1, 0, 0, static_cast<float>(beatInt * 4), 0);
        note->beatInt = beatInt;
        note->beatDen = 1;
        note->isHoldHead = holdHead;
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("note_2_1.png");
        sprite->setUserObject(note);
        sprite->setUserData(note);
        sprite->setTag(shape);
        sprite->setPosition(600, 220);
        layer->getSpawner()->addChild(sprite);
        return sprite;
    }
    size_t images() const { return layer->getFlyingImages().size(); }
    int triangles() const {
        const eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("sanjiaox.png");
        int n = 0;
        for (eng::Node* child : layer->getBgRoot()->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            n += sprite && sprite->getSpriteFrame() == frame ? 1 : 0;
        }
        return n;
    }
    bool roleTouchEffect() const {
        eng::Node* box = layer->getRole()->getRoleBoxNode();
        return box->getChildByTag(GameRole::kPickEffectTag) || box->getChildByTag(GameRole::kTouchRingTag);
    }
};

TEST_F(ChartEffectsTest, RingsAndHoldHeadsSendTheirImageFlyingWithATrail) {
    struct Case {
        const char* what;
        int shape;
        bool holdHead;
        int frames;  // until the image flies; -1 never
    } cases[] = {
        {"big ring", 3, false, 12},   {"small ring", 2, false, 0}, {"hold head", 5, true, 0},
        {"hold piece", 5, false, -1}, {"pillar", 1, false, -1},    {"double hit", 4, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(images(), 0u);
        layer->noteObjAction(judged(c.shape, 1, c.holdHead));
        for (int f = 0; f < 20; ++f) {
            const size_t expected = c.frames >= 0 && f >= c.frames ? 1 : 0;
            ASSERT_EQ(images(), expected) << "frame " << f;
            ASSERT_EQ(layer->getTrails().size(), expected);
            step();
        }
        if (c.frames >= 0) {
            const eng::Sprite* image = layer->getFlyingImages()[0];
            EXPECT_EQ(image->getTag(), c.shape);
            EXPECT_FLOAT_EQ(image->getScale(), 0.7f);
            EXPECT_EQ(layer->getTrails()[0]->getTag(), c.shape);
        }
        step(40);  // the flight lasts 0.5 s and takes its trail with it
        EXPECT_EQ(images(), 0u);
        EXPECT_TRUE(layer->getTrails().empty());
    }
}

TEST_F(ChartEffectsTest, ADoubleHitFlashesTwoTriangles6FramesApartAndNoRoleTouchEffect) {
    layer->noteObjAction(judged(4));
    EXPECT_EQ(triangles(), 1);
    EXPECT_FALSE(roleTouchEffect());
    step(5);
    EXPECT_EQ(triangles(), 1);
    step();
    EXPECT_EQ(triangles(), 2) << "0.1 s later";
    step(40);
    EXPECT_EQ(triangles(), 0) << "each goes when it has faded";

    layer->noteObjAction(judged(2));
    EXPECT_TRUE(roleTouchEffect()) << "any other hit shows it";
}

TEST_F(ChartEffectsTest, StyleThreeFlashesEachPieceAfterItsHeightAboveTheGround) {
    for (int i = 0; i < 10 && layer->getEffectStyle() != 3; ++i) layer->randMapObjAction(0);
    ASSERT_EQ(layer->getEffectStyle(), 3);
    // u = 128 / (60 × 120) s; the wait is |0.05 u (y − 142) / 42|: 1 s at 1125 steps of 42 px.
    const float high = 142 + 42 * 1125.0f;
    for (float y : {142.0f, high}) {
        layer->loadMapNext({GameMapsLayer2::pieceRecord(1, 4, 0, 600, y, true, false, 0)}, 0, false);
        layer->getGrounds().back()->setIsUpdate(false);
    }
    step();
    ASSERT_EQ(layer->getGlowPieces().size(), 2u) << "both near the screen";
    MapObj* ground = layer->getGlowPieces()[0];
    MapObj* raised = layer->getGlowPieces()[1];
    layer->noteObjAction(judged(1));
    EXPECT_FALSE(ground->getIsMayColor());
    EXPECT_FALSE(raised->getIsMayColor());
    step();
    EXPECT_TRUE(ground->getIsMayColor()) << "at the ground top at once: 0.6 u is under a frame";
    step(58);
    EXPECT_FALSE(raised->getIsMayColor());
    step(3);
    EXPECT_TRUE(raised->getIsMayColor()) << "1 s + 0.6 u later";
}

TEST(ChartWaveDelay, EachStyleWavesFromItsOwnLine) {
    const eng::Size view(1136, 640);
    struct Case {
        int style;
        eng::Vec2 at;
        float height;
        float delay;
    } cases[] = {
        {1, {1249.6f + 400, 0}, 40, 10},  // from 1.1 × the width, in steps of the piece's height
        {1, {1249.6f, 0}, 40, 0},
        {2, {0, 320 - 80}, 40, 2},  // from the middle height
        {3, {0, 142 + 84}, 999, 2},  // from the ground top, in steps of 42 px
        {3, {0, 142 - 42}, 10, 1},
        {1, {0, 0}, 0, 0},  // no height: at once
        {4, {0, 0}, 40, -1},  // no flash
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(runfx::waveDelay(c.style, c.at, c.height, 1, view), c.delay, 1e-3f) << c.style;
    }
}

TEST_F(ChartEffectsTest, TheProgressIsTheHitBeatsShareOfTheEndBeat) {
    struct Case {
        int endBeat;
        int beat;
        int progress;
    } cases[] = {{3, 1, 33}, {3, 2, 66}, {7, 5, 71}, {9, 5, 55}, {400, 399, 99}, {400, 400, 100}};
    for (const Case& c : cases) {
        layer->setNoteEndBeat(c.endBeat);
        layer->noteObjAction(judged(2, c.beat));
        EXPECT_EQ(layer->tally().progressPercent, c.progress) << c.beat << " of " << c.endBeat;
        EXPECT_EQ(layer->tally().completeCount, c.beat >= c.endBeat ? 1 : 0);
    }
}

}  // namespace
