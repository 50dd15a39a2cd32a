/*
 * Checks the map pieces and notes a level is made of: their defaults, collision polygons, copying
 * and ownership. setObjOBB2d takes an outline in the piece's own coordinates and builds a drawing
 * and a collision polygon from it, and convertCoordinate brings the collision polygon up to date
 * after a move. Building them needs a parent, so the fixture keeps a container node for the piece.
 * The sheets must be in the frame cache before create is called with the name of one of their
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "run/MapObj.h"
#include "run/NoteObj.h"
#include "run/RoleShapes.h"
#include "tests/support/Harness.h"

namespace {

using Points = std::vector<eng::Vec2>;

// Pieces and notes are made by create only.
static_assert(!std::is_constructible_v<MapObj, int, int, std::string>);
static_assert(!std::is_constructible_v<NoteObj, int>);

class LevelObjectsTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/image/barrier.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/image/note.plist");
        // create returns an autoreleased node, so the extra retain keeps track alive even if the
        // pool is cleared; TearDown gives that reference back.
        track = eng::Node::create();
        track->retain();
    }
    void TearDown() override {
        // Drops the fixture's own reference first; clearing the pool then lets go of the
        // autoreleased objects before the harness goes down.
        track->release();
        eng::AutoreleasePool::getInstance()->clear();
        Harness::TearDown();
    }
    eng::Node* track = nullptr;
};

void expectPoints(const Points& actual, const Points& expected, const char* what) {
    // The assertion leaves the helper on a size mismatch, so the loop cannot index past the
    // shorter list. The tolerance in the loop covers rounding in the rotation.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3) << what << " vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3) << what << " vertex " << i;
    }
}

TEST_F(LevelObjectsTest, NewPieceHasItsDefaults) {
    MapObj* piece = MapObj::create("barrier_1_2.png", 2, 1, 1);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getType(), 2);
    EXPECT_EQ(piece->getImageID(), 1);
    EXPECT_EQ(piece->getFileName(), "barrier_1_2.png");
    EXPECT_EQ(piece->getContentSize(), eng::Size(60, 80)) << "the sheet's real frame size";
    EXPECT_EQ(piece->getObjMarker(), -1);
    EXPECT_EQ(piece->getRotateAngle(), 0);
    EXPECT_EQ(piece->getInitialPosY(), 0);
    EXPECT_EQ(piece->getCollidOOBB2d(), nullptr);
    EXPECT_EQ(piece->getDrawOOBB2d(), nullptr);
    EXPECT_TRUE(piece->getIsUpdate() && piece->getIsPlayAction() && piece->getIsMayColor() &&
                piece->getIsActionOut() && piece->getIsActionOver());
    EXPECT_FALSE(piece->getIsGround() || piece->getIsWall() || piece->getIsFadeOut());
    EXPECT_EQ(piece->getMoveScale(), 1);

    // An unknown frame name gives nullptr from create, for pieces and notes alike.
    EXPECT_EQ(MapObj::create("barrier_99_2.png", 2, 99, 1), nullptr);
    EXPECT_EQ(NoteObj::create("note_99_1.png", 8, 1), nullptr);
}

TEST_F(LevelObjectsTest, PolygonsNeedAParentAndFollowTheTransform) {
    MapObj* piece = MapObj::create("barrier_1_2.png", 2, 1, 1);
    ASSERT_NE(piece, nullptr);
    const Points outline = {{0, 0}, {0, 80}, {60, 80}, {60, 0}};
    piece->setObjOBB2d(outline);
    EXPECT_EQ(piece->getCollidOOBB2d(), nullptr) << "no parent, no polygons";
    EXPECT_EQ(piece->getDrawOOBB2d(), nullptr);
    piece->convertCoordinate();  // nothing to convert: must not crash

    // The track container is scaled by 0.8; the piece is centred at (300, 200), turned 90°
    // clockwise and drawn at half size. Local (0, 0) is (-30, -40) from the centre, (-15, -20)
    // scaled, (-20, 15) turned, (280, 215) placed and (224, 172) in the container's parent.
    track->setScale(0.8f);
    // The piece has to be attached before setObjOBB2d, because the collision polygon is expressed
    // in the coordinates of the container's parent.
    track->addChild(piece);
    piece->setPosition(300, 200);
    piece->setRotation(90);
    piece->setScale(0.5f);
    piece->setObjOBB2d(outline);
    ASSERT_NE(piece->getCollidOOBB2d(), nullptr);
    ASSERT_NE(piece->getDrawOOBB2d(), nullptr);
    // The drawing polygon stays in local coordinates, untouched by scale, rotation or position. In
    // the collision polygon (60, 80) goes to (30, 40), (15, 20), (20, -15), (320, 185) and at last
    // (256, 148).
    expectPoints(piece->getDrawOOBB2d()->getObbVertexs(), outline, "drawing polygon");
    expectPoints(piece->getCollidOOBB2d()->getObbVertexs(),
                 {{224, 172}, {256, 172}, {256, 148}, {224, 148}}, "collision polygon");

    // It scrolls 100 px left and turns back: the collision polygon follows on demand.
    piece->setPosition(200, 200);
    piece->setRotation(0);
    expectPoints(piece->getCollidOOBB2d()->getObbVertexs(), {{224, 172}, {256, 172}, {256, 148}, {224, 148}},
                 "unchanged until converted");
    piece->convertCoordinate();
    // (0, 0) → (-15, -20) → (185, 180) → (148, 144); (60, 80) → (215, 220) → (172, 176).
    expectPoints(piece->getCollidOOBB2d()->getObbVertexs(), {{148, 144}, {148, 176}, {172, 176}, {172, 144}},
                 "after the move");
    expectPoints(piece->getCollidOOBB2d()->getStartObbVects(), {{224, 172}, {256, 172}, {256, 148}, {224, 148}},
                 "start vertices stay as built");

    // The character's outline (x from 6 to 24 of its box) touching the piece's left side at
    // x 148 hits it; half a pixel short of it does not.
    RoleShapes role(eng::Size(30, 70));
    // 124 + 24 = 148 puts the outline's right side exactly on the piece's left side, which counts
    // as a hit; with 123.5 it ends at 147.5. refresh has to come before each check, since it moves
    // the outline.
    role.refresh(eng::AffineTransform::translation(124, 100));
    EXPECT_TRUE(role.normal()->isCollidWithOBB(piece->getCollidOOBB2d()));
    role.refresh(eng::AffineTransform::translation(123.5f, 100));
    EXPECT_FALSE(role.normal()->isCollidWithOBB(piece->getCollidOOBB2d()));
}

TEST_F(LevelObjectsTest, CloneIsTheSamePieceFromItsImageFileNearby) {
    const char* file = "res/image/start_water.png";
    eng::SpriteFrame* frame = eng::SpriteFrame::create(file, eng::Rect(0, 0, 96, 96));
    ASSERT_NE(frame, nullptr);
    // Registered under the file's own path, the frame satisfies both create, which finds it by
    // name in the frame cache, and clone, which needs the name to be an image file.
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(frame, file);
    MapObj* piece = MapObj::create(file, 4, 3, 1);
    ASSERT_NE(piece, nullptr);
    piece->setPosition(300, 200);
    MapObj* copy = piece->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPosition(), eng::Vec2(250, 150));
    EXPECT_EQ(copy->getColor(), eng::Color3B(0, 100, 0));
    EXPECT_EQ(copy->getType(), 4);
    EXPECT_EQ(copy->getImageID(), 3);
    EXPECT_EQ(copy->getFileName(), file);

    MapObj* fromFrame = MapObj::create("barrier_1_2.png", 2, 1, 1);
    EXPECT_EQ(fromFrame->clone(), nullptr) << "a sheet frame name is no image file";
}

TEST_F(LevelObjectsTest, PieceFromATextureIsAutoreleasedAndNeedsOne) {
    eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage("res/image/start_water.png");
    ASSERT_NE(texture, nullptr);
    MapObj* piece = MapObj::createWithTexture(texture, 5, 7);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getType(), 5);
    EXPECT_EQ(piece->getImageID(), 7);
    EXPECT_EQ(piece->getFileName(), "");
    EXPECT_EQ(piece->getTexture(), texture);
    EXPECT_TRUE(eng::AutoreleasePool::getInstance()->contains(piece));
    // A caller that wants the piece to outlast the next clearing of the pool has to retain it or
    // add it to a node.
    EXPECT_EQ(piece->getReferenceCount(), 1u) << "the pool's reference only";

    EXPECT_EQ(MapObj::createWithTexture(nullptr, 5, 7), nullptr);
}

TEST_F(LevelObjectsTest, NewNoteHasItsDefaults) {
    NoteObj* note = NoteObj::create("note_1_1.png", 24, 1);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getBeat(), 24);
    EXPECT_EQ(note->getContentSize(), eng::Size(40, 120));
    EXPECT_EQ(note->getImageID(), 1);
    EXPECT_EQ(note->getEndBeat(), 0);
    EXPECT_EQ(note->getIsNeedTouch(), 1);
    EXPECT_TRUE(note->getIsMayTouch() && note->getIsUpdate());
    EXPECT_FALSE(note->getIsPause() || note->getIsMiss() || note->getIsPlayBackgroundMusic());
    EXPECT_EQ(note->getLongEndPosY(), 0);
    // The frame name passed to create is not kept as the file name, unlike in MapObj.
    EXPECT_EQ(note->getFileName(), "");
    EXPECT_TRUE(note->getEffectNames().empty());

    note->setEffectNames({"kick.mp3", "hat.mp3"});
    // Handing the setter the note's own list must not empty it before it is copied.
    note->setEffectNames(note->getEffectNames());
    EXPECT_EQ(note->getEffectNames(), (std::vector<std::string>{"kick.mp3", "hat.mp3"})) << "self-assignment";
}

}  // namespace
