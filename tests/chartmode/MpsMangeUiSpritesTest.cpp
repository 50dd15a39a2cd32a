// The note sprites by shape and what a judgement does to them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ui/GameHelper.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/chartmode/SpawnerFixture.h"

namespace spawner_test {
namespace {

class SpritesTest : public SpawnerTest {
protected:
    // The order matters: the base class loads the note sheet and runs the scene that makeSpawner
    // adds to, and the chart is read before makeSpawner passes the fixture's notes and tempos on.
    // Colour 3 is the one later compared with getLevelBgColor(3).
    void SetUp() override {
        SpawnerTest::SetUp();
        read(R"({"beat":[0,0,1]})");
        spawner = makeSpawner(3);
    }

    // A note of `shape` (a hold piece when head or tail is given) on the spawner at (500, 200),
    // built by the spawner's own builder, as a spawned note is.
    eng::Sprite* place(int shape, bool head = false, bool tail = false) {
        BeanNote* note = BeanNote::create(9, 40, shape == 5 ? 2 : 1, 0, 0, 40, shape == 5 ? 44 : 0);
        if (shape == 5) note->setEndBeat(44);
        note->shape = shape;
        note->isHoldHead = head;
        note->isHoldTail = tail;
        // The pillar test counts on this speed: in 0.3 s it expects 0.3 x 622 = 186.6 units of
        // travel.
        note->speedX = 622;
        eng::Sprite* sprite = nullptr;
        switch (shape) {
            case 1: sprite = spawner->addDiGuangNote(note, ""); break;
            case 2: sprite = spawner->addNormalCircleNote(note); break;
            case 3: sprite = spawner->addBigCircleNote(note); break;
            case 4: sprite = spawner->addDownNote(note); break;
            default: sprite = spawner->addLongNote(note); break;
        }
        EXPECT_NE(sprite, nullptr);
        // touchNoteMsg is handed the sprite without its note, so the note is attached to the
        // sprite here; SpawnerTest::noteOf reads the user data slot.
        sprite->setUserObject(note);
        sprite->setUserData(note);
        sprite->setPosition(500, 200);
        spawner->addChild(sprite, 1);
        return sprite;
    }

    static bool shows(const eng::Sprite* sprite, const std::string& frame) {
        return sprite->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }

    // The spawner's children showing `frame`.
    std::vector<eng::Sprite*> effectsShowing(const std::string& frame) const {
        // Looks at direct children alone, so a ring or ripple attached to a note sprite is not
        // found here.
        std::vector<eng::Sprite*> found;
        for (eng::Node* child : spawner->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite && shows(sprite, frame)) found.push_back(sprite);
        }
        return found;
    }

    MpsMangeUi* spawner = nullptr;
};

TEST_F(SpritesTest, EachShapeHasItsSprite) {
    struct Case {
        int shape;
        bool head;
        const char* frame;
        eng::Vec2 anchor;
        float scale;
        const char* firstChild;
    };
    // The bottom-centre anchor of shapes 1 and 4 stands them on their position, while the rings
    // and hold pieces are centred on it. Shape 5 appears twice, because a hold head shows the
    // small ring's frame at double scale.
    const Case cases[] = {
        {1, false, "note_1_1.png", {0.5f, 0}, 1, nullptr},
        {2, false, "note_2_1.png", {0.5f, 0.5f}, 1, "noteBg.png"},
        {3, false, "note_3_1.png", {0.5f, 0.5f}, 1, "note_3_3.png"},
        {4, false, "note_4_1.png", {0.5f, 0}, 1, "noteDown.png"},
        {5, true, "note_2_1.png", {0.5f, 0.5f}, 2, "noteLongBg.png"},
        {5, false, "noteLong.png", {0.5f, 0.5f}, 1, "noteLongBg.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        eng::Sprite* sprite = place(c.shape, c.head);
        EXPECT_TRUE(shows(sprite, c.frame));
        EXPECT_EQ(sprite->getTag(), c.shape);
        EXPECT_EQ(sprite->getAnchorPoint(), c.anchor);
        EXPECT_EQ(sprite->getScaleX(), c.scale);
        // Shape 1 names no child and skips this. For the others the first child must sit in the
        // middle of its parent, measured in the parent's unscaled units: half the content size,
        // even for the hold head at scale 2.
        if (c.firstChild) {
            ASSERT_FALSE(sprite->getChildren().empty());
            auto* child = dynamic_cast<eng::Sprite*>(sprite->getChildren().front());
            ASSERT_NE(child, nullptr);
            EXPECT_TRUE(shows(child, c.firstChild));
            const eng::Size size = sprite->getContentSize();
            EXPECT_EQ(child->getPosition(), eng::Vec2(size.width / 2, size.height / 2));
        }
    }
}

TEST_F(SpritesTest, AHoldEndRipplesFiveTimes) {
    eng::Sprite* head = place(5, true);
    // Ninety frames are 1.5 s at 60 a second; the ripples are children of the head and must all
    // still hang on it by then.
    step(90);
    EXPECT_EQ(head->getChildren().size(), 1u + 5u) << "its glow and five ripples";
}

TEST_F(SpritesTest, JudgedRingsAndPiecesGoWhileADoubleHitStays) {
    struct Case {
        const char* name;
        int shape;
        bool head;
        bool tail;
        int framesToGo;  // -1: stays visible
    };
    const Case cases[] = {
        {"small ring", 2, false, false, 0},
        {"middle hold piece", 5, false, false, 0},
        {"hold head", 5, true, false, 30},
        {"hold tail", 5, false, true, 30},
        {"double hit", 4, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Sprite* sprite = place(c.shape, c.head, c.tail);
        spawner->touchNoteMsg(sprite, kEventPerfect, 0);
        // Checked without a step, so these pieces must vanish inside touchNoteMsg itself, not
        // through an action that needs a frame.
        if (c.framesToGo == 0) {
            EXPECT_FALSE(sprite->isVisible());
            continue;
        }
        if (c.framesToGo > 0) {
            // 29 frames in, the piece must still show, and the 30th hides it, 0.5 s after the
            // judgement; testing both sides pins the exact frame.
            step(c.framesToGo - 1);
            EXPECT_TRUE(sprite->isVisible());
            step();
            EXPECT_FALSE(sprite->isVisible()) << "hidden once its ring has grown and faded";
        } else {
            step(60);
            EXPECT_TRUE(sprite->isVisible());
        }
    }
}

TEST_F(SpritesTest, ThePillarEffectKeepsPaceWithTheTrack) {
    eng::Sprite* sprite = place(1);
    spawner->touchNoteMsg(sprite, kEventPerfect, 0);
    const std::vector<eng::Sprite*> pillars = effectsShowing("yuanzhu.png");
    ASSERT_EQ(pillars.size(), 1u);
    eng::Sprite* pillar = pillars[0];
    EXPECT_EQ(pillar->getPosition(), eng::Vec2(492, 200));
    EXPECT_EQ(pillar->getLocalZOrder(), 10);
    EXPECT_TRUE(pillar->getBlendFunc().isAdditive());
    EXPECT_EQ(pillar->getOpacity(), 140);
    EXPECT_EQ(pillar->getColor(), GameHelper::getLevelBgColor(3));
    // The extra reference keeps the sprite readable after it leaves the spawner at 0.6 s; without
    // it the getParent check could read a freed object. The release at the end gives it back.
    pillar->retain();
    step(18);
    // 18 frames of 1/60 s bring it to 492 - 186.6 = 305.4; the tolerance absorbs the rounding of
    // frame-by-frame movement.
    EXPECT_NEAR(pillar->getPositionX(), 492 - 0.3f * 622, 0.01) << "0.3 s of the note's travel";
    step(18);
    EXPECT_EQ(pillar->getParent(), nullptr) << "gone after its 0.6 s";
    pillar->release();
}

TEST_F(SpritesTest, TheBigRingFlashesInTheLevelColour) {
    eng::Sprite* sprite = place(3);
    spawner->touchNoteMsg(sprite, kEventPerfect, 0);
    // The note's own image turns transparent while its node stays visible, as the last check
    // confirms; the flash hangs on it as a child and is looked for there.
    EXPECT_EQ(sprite->getOpacity(), 0);
    eng::Sprite* ring = nullptr;
    for (eng::Node* child : sprite->getChildren()) {
        auto* s = dynamic_cast<eng::Sprite*>(child);
        if (s && shows(s, "yuanx.png")) ring = s;
        if (s && shows(s, "note_3_3.png")) {
            EXPECT_FALSE(s->isVisible()) << "its own decoration hidden";
        }
    }
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getColor(), GameHelper::getLevelBgColor(3));
    EXPECT_TRUE(ring->getBlendFunc().isAdditive());
    step(30);
    EXPECT_FLOAT_EQ(ring->getScale(), 15);
    EXPECT_TRUE(sprite->isVisible()) << "a big ring is not hidden";
}

}  // namespace
}  // namespace spawner_test
