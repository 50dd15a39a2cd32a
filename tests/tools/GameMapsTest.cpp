// The level editor's map layer: snapping at touch end with each level's offsets and effects,
// scrolling within its bounds, rotation, aligning, pasting, copy drags, filling a rectangle,
// deleting, collecting strictly inside a rectangle, marks, and which actions leave the
// segment unsaved.
#include "tools/GameMaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/ImageView.h"
#include "tests/tools/MapLayerFixture.h"
#include "tools/GameNote.h"

namespace {

using testing_support::MapLayerFixture;

class GameMapsTest : public MapLayerFixture {
protected:
    // The sprite children of a piece, the selection mark aside.
    static std::vector<eng::Sprite*> decorations(const MapObj* piece) {
        std::vector<eng::Sprite*> out;
        for (eng::Node* child : piece->getChildren()) {
            if (child->getTag() == GameMaps::kSelectionTag) continue;
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) out.push_back(sprite);
        }
        return out;
    }
    eng::LogCapture log;
};

TEST_F(GameMapsTest, ReleasedPiecesSnapByKindAndLevelWithTheirEffects) {
    // ANIMATION means that the piece itself runs an action; BOB means that a child sprite added to
    // the piece runs it.
    enum Effect { NONE, ANIMATION, BOB };
    struct Case {
        const char* what;
        int level, type, imageID;
        eng::Vec2 release;
        // Release (100, 40) falls in column 2, row 1 of the 35.5 grid, whose corner is (71, 35.5).
        // A ground adds half a cell each way, giving (88.75, 53.25). Barriers keep their x and
        // take only a row offset: 35.5 for id 3, 19 for id 1. For x = -20, -20 / 35.5 truncates to
        // column 0 and gives 17.75; rounding down would give -17.75.
        eng::Vec2 expected;
        Effect effect;
        const char* frame;  // "" for the kind's own
    } cases[] = {
        {"a ground goes to its cell centre", 7, 1, 1, {100, 40}, {88.75f, 53.25f}, NONE, ""},
        {"a barrier of id 3 sits on its row", 7, 2, 3, {100, 40}, {100, 71}, NONE, ""},
        {"a barrier of id 1", 7, 2, 1, {100, 40}, {100, 54.5f}, NONE, ""},
        {"level 3, ornament 4 stays where dragged", 3, 4, 4, {100, 40}, {100, 40}, NONE, "ornament_3_4_1.png"},
        {"level 3, ornament 1 plays the crocodile", 3, 4, 1, {100, 40}, {88.75f, 53.25f}, ANIMATION,
         "ornament_3_1_1.png"},
        {"level 17, ornament 1 stays", 17, 4, 1, {100, 40}, {100, 40}, ANIMATION, "ornament_17_1_1.png"},
        {"level 17, ornament 3 stays", 17, 4, 3, {130, 90}, {130, 90}, ANIMATION, "ornament_17_3_1.png"},
        {"level 2, ornament 5 bobs", 2, 4, 5, {100, 40}, {88.75f, 53.25f}, BOB, "ornament_2_5_1.png"},
        {"level 2, ornament 6 has no effect", 2, 4, 6, {100, 40}, {88.75f, 35.5f}, NONE, "ornament_2_6_1.png"},
        {"level 25 by its default offset", 25, 4, 1, {100, 40}, {71, 55.25f}, NONE, "ornament_1_1_1.png"},
        {"a negative x truncates toward zero", 7, 1, 1, {-20, 40}, {17.75f, 53.25f}, NONE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The level is chosen before the map opens, as both the offsets and the effects of
        // ornaments depend on it.
        selectLevel(c.level);
        GameMaps* map = openMap();
        ASSERT_NE(map, nullptr);
        MapObj* piece = placed(map, c.type, c.imageID, c.release, c.frame);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->getPosition(), c.expected);
        // A placed piece carries its type as its tag, unlike the pieces laid by a batch fill.
        EXPECT_EQ(piece->getTag(), c.type);
        const std::vector<eng::Sprite*> children = decorations(piece);
        switch (c.effect) {
        // Covers ornaments that have no effect as well as grounds and barriers: neither a running
        // action nor an added sprite may be left on them.
        case NONE:
            EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);
            EXPECT_TRUE(children.empty());
            break;
        case ANIMATION:
            EXPECT_EQ(piece->getNumberOfRunningActions(), 1u);
            break;
        case BOB:
            ASSERT_EQ(children.size(), 1u);
            EXPECT_TRUE(displays(children[0], "ornament_2_5_2.png"));
            EXPECT_EQ(children[0]->getAnchorPoint(), eng::Vec2(0.5f, 0));
            // The height is drawn at random, so only its range from -6 to -1 can be checked here;
            // the next test checks that it varies.
            EXPECT_GE(children[0]->getPositionY(), -6.0f);
            EXPECT_LE(children[0]->getPositionY(), -1.0f);
            EXPECT_EQ(children[0]->getNumberOfRunningActions(), 1u);
            break;
        }
        freshCase();
    }
}

// After sorting, the first and last heights are equal only if all twelve are, so two different
// draws are enough to pass. One height shared by all the ornaments would fail.
TEST_F(GameMapsTest, EachBobbingOrnamentDrawsItsOwnHeight) {
    selectLevel(2);
    GameMaps* map = openMap();
    std::vector<float> heights;
    for (int i = 0; i < 12; ++i) {
        map->createBarrier("ornament_2_5_1.png", eng::Vec2(0, 0), 5, 4);
        const std::vector<eng::Sprite*> bob = decorations(map->getSelectedPiece());
        ASSERT_EQ(bob.size(), 1u);
        heights.push_back(bob[0]->getPositionY());
    }
    std::sort(heights.begin(), heights.end());
    EXPECT_NE(heights.front(), heights.back()) << "a random height per ornament";
}

// moveMaps() takes a movement, not a target, and returns whether the layer moved. At x 0 a move to
// the right is refused with false, while from -30 a move of 45 is cut short at 0 and still returns
// true.
TEST_F(GameMapsTest, ScrollingStaysWithinItsBounds) {
    GameMaps* map = openMap();
    EXPECT_FALSE(map->moveMaps(eng::Vec2(45, 0)));
    EXPECT_EQ(map->getPositionX(), 0);
    EXPECT_TRUE(map->moveMaps(eng::Vec2(-30, 0)));
    EXPECT_EQ(map->getPositionX(), -30);
    EXPECT_TRUE(map->moveMaps(eng::Vec2(45, 0)));
    EXPECT_EQ(map->getPositionX(), 0) << "15 clamped to 0";
    EXPECT_TRUE(map->moveMaps(eng::Vec2(-5000, 0)));
    EXPECT_EQ(map->getPositionX(), -5000) << "no lower bound";
    // Brings the layer straight back to x 0, however far it was scrolled.
    map->initMapsPoint();
    EXPECT_EQ(map->getPositionX(), 0);
    // The vertical range runs from -498 to 0. From 0, -600 stops at -498; from there, 700 would
    // reach 202 and stops at 0.
    map->moveMapsUp(-600);
    EXPECT_EQ(map->getPositionY(), -498);
    map->moveMapsUp(700);
    EXPECT_EQ(map->getPositionY(), 0);
}

TEST_F(GameMapsTest, RotationsAddUpWithoutWrapping) {
    GameMaps* map = openMap();
    map->rotateNode();  // nothing selected: nothing happens
    map->createBarrier("ground_1_1.png", eng::Vec2(0, 0), 1, 1);
    MapObj* piece = map->getSelectedPiece();
    ASSERT_NE(piece, nullptr);
    // Each call adds 90 degrees, so four give 360 and not 0, both in the recorded angle and in the
    // turn on screen.
    for (int i = 0; i < 4; ++i) map->rotateNode();
    EXPECT_EQ(piece->getRotateAngle(), 360);
    EXPECT_EQ(piece->getRotation(), 360);
    EXPECT_FALSE(map->getIsChanged());
}

TEST_F(GameMapsTest, AligningRowsUpTheCollectedPiecesFromTheFirst) {
    struct Case {
        bool rightward;
        // Pieces are laid one width of 50 apart in order of x. Aligning keeps the leftmost, at
        // 100, and moves 200 to 150 and 300 to 200, all at its y of 110. Aligning all keeps the
        // rightmost, at 300, and moves 200 to 250 and 100 to 200, at its y of 130.
        std::vector<float> expected;  // x of the pieces at 300, 100, 200
        float y;                      // the first piece's
    } cases[] = {{true, {200, 100, 150}, 110}, {false, {300, 200, 250}, 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rightward ? "align" : "align all");
        GameMaps* map = openMap();
        std::vector<MapObj*> pieces;
        const float xs[] = {300, 100, 200};
        const float ys[] = {130, 110, 150};
        for (int i = 0; i < 3; ++i) {
            map->createBarrier("barrier_5_1.png", eng::Vec2(0, 0), 5, 2);
            pieces.push_back(map->getSelectedPiece());
            pieces.back()->setPosition(xs[i], ys[i]);
        }
        // The expected positions rest on this width, so a changed image stops the test here rather
        // than in a puzzling mismatch further down.
        ASSERT_EQ(pieces[1]->getContentSize().width, 50);
        // Collecting has to be switched on before the rectangle is drawn; the drawn rectangle ends
        // it again at touch end.
        map->multiselectOperation();
        drawRegion(map, eng::Vec2(50, 400), eng::Vec2(400, 20));
        ASSERT_EQ(map->getRegionPieces().size(), 3u);
        c.rightward ? map->alignOperation() : map->alignAllOperation();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pieces[i]->getPositionX(), c.expected[i]) << i;
            EXPECT_EQ(pieces[i]->getPositionY(), c.y) << i;
        }
        // Three pieces are enough to align, so the notice about too few must not appear.
        EXPECT_EQ(map->getChildByTag(GameMaps::kNoticeTag), nullptr);
        freshCase();
    }
}

TEST_F(GameMapsTest, AligningFewerThanTwoShowsTheNoticeForTwoSeconds) {
    GameMaps* map = openMap();
    map->createBarrier("barrier_5_1.png", eng::Vec2(0, 0), 5, 2);
    MapObj* piece = map->getSelectedPiece();
    piece->setPosition(300, 200);
    // The notice is a child of the map, so it has to make up for the scroll of -200 to start at
    // the screen's origin; the world position checked below would otherwise be off by 200.
    map->moveMaps(eng::Vec2(-200, 0));  // the notice covers the screen, wherever the map is
    map->multiselectOperation();
    drawRegion(map, eng::Vec2(50, 400), eng::Vec2(400, 20));
    ASSERT_EQ(map->getRegionPieces().size(), 1u);
    map->alignOperation();
    auto* notice = dynamic_cast<eng::LayerColor*>(map->getChildByTag(GameMaps::kNoticeTag));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getLocalZOrder(), 1000);
    EXPECT_EQ(notice->getContentSize(), eng::Size(1136, 640));
    EXPECT_EQ(notice->convertToWorldSpace(eng::Vec2::ZERO), eng::Vec2::ZERO);
    EXPECT_NE(childOf<eng::Label>(notice), nullptr);
    EXPECT_EQ(piece->getPosition(), eng::Vec2(300, 200));
    // The two checks bracket the time: the notice is still there after 1.9 seconds and gone within
    // the next 0.2.
    advance(1.9);
    EXPECT_NE(map->getChildByTag(GameMaps::kNoticeTag), nullptr);
    EXPECT_TRUE(advanceUntil([&] { return map->getChildByTag(GameMaps::kNoticeTag) == nullptr; }, 0.2));
}

TEST_F(GameMapsTest, PastingAddsATintedCopyOfEachCollectedPiece) {
    GameMaps* map = openMap();
    map->pasteMapObj();
    EXPECT_TRUE(map->getMapPieces().empty()) << "nothing collected, nothing pasted";

    map->createBarrier("barrier_1_1.png", eng::Vec2(0, 0), 1, 2);
    MapObj* barrier = map->getSelectedPiece();
    barrier->setPosition(200, 200);
    map->createBarrier("ground_2_1.png", eng::Vec2(0, 0), 2, 1);
    MapObj* ground = map->getSelectedPiece();
    ground->setPosition(300, 250);
    map->multiselectOperation();
    drawRegion(map, eng::Vec2(50, 400), eng::Vec2(500, 20));
    ASSERT_EQ(map->getRegionPieces().size(), 2u);
    // Copying remembers the collected pieces and pasting makes the new ones. Afterwards the
    // collection is empty and the copies are listed as pasted instead.
    map->copyMapObj();
    map->pasteMapObj();
    ASSERT_EQ(map->getMapPieces().size(), 4u);
    ASSERT_EQ(map->getPastedPieces().size(), 2u);
    EXPECT_TRUE(map->getRegionPieces().empty());
    struct Expected {
        MapObj* source;
        // The glow is the second frame of the same kind and id, so the copy of barrier_1_1.png
        // shows barrier_1_2.png as a child.
        const char* glow;
    } expected[] = {{barrier, "barrier_1_2.png"}, {ground, "ground_2_2.png"}};
    for (size_t i = 0; i < 2; ++i) {
        MapObj* copy = map->getPastedPieces()[i];
        // Copies are appended after the two sources in the order of collection, so copy i is piece
        // 2 + i.
        EXPECT_EQ(copy, map->getMapPieces()[2 + i]);
        const MapObj* source = expected[i].source;
        EXPECT_EQ(copy->getParent(), map);
        // The offset keeps a copy from hiding its source: the barrier at (200, 200) is copied to
        // (150, 150), the ground at (300, 250) to (250, 200).
        EXPECT_EQ(copy->getPosition(), source->getPosition() - eng::Vec2(50, 50));
        EXPECT_EQ(copy->getColor(), eng::Color3B(0, 100, 0));
        EXPECT_EQ(copy->getTag(), source->getTag());
        EXPECT_EQ(copy->getType(), source->getType());
        EXPECT_EQ(copy->getImageID(), source->getImageID());
        EXPECT_EQ(copy->getFileName(), source->getFileName());
        EXPECT_NE(frameChild(copy, expected[i].glow), nullptr) << expected[i].glow;
    }
    // Pasting alone does not count as a change; only dragging does.
    EXPECT_FALSE(map->getIsChanged());
    // A touch away from every piece gives the copies their resting colour.
    EXPECT_FALSE(map->touchBegan(eng::Vec2(1000, 600), nullptr));
    EXPECT_TRUE(map->getPastedPieces().empty());
    EXPECT_EQ(map->getMapPieces()[2]->getColor(), eng::Color3B(0, 0, 0));
}

TEST_F(GameMapsTest, ACopyDragLaysACopyEveryBeatWidth) {
    // Runs once unscrolled and once with the layer 300 to the left, as the number of copies and
    // their spacing must not depend on the scroll.
    for (float layerX : {0.0f, -300.0f}) {
        SCOPED_TRACE(layerX);
        GameMaps* map = openMap();
        map->setPositionX(layerX);
        map->createBarrier("ground_1_1.png", eng::Vec2(0, 100), 1, 1);
        MapObj* source = map->getSelectedPiece();
        map->copyOperation();
        const eng::Rect box = source->getBoundingBox();
        // The point is in the layer's own coordinates and is passed without adding the scroll,
        // which is how touchBegan() takes it.
        ASSERT_TRUE(map->touchBegan(eng::Vec2(box.getMidX(), box.getMidY()), nullptr));
        const float w = map->getBeatWidth();
        ASSERT_EQ(w, 71);
        // The finger moves steadily 3.5 beat widths to the right, a point a frame.
        for (float moved = 1; moved <= 3.5f * w; moved += 1) {
            map->moveMaps(eng::Vec2(-moved, 0), eng::Vec2(500 + moved, 300), nullptr);
        }
        EXPECT_EQ(map->getMapPieces().size(), 4u);
        EXPECT_EQ(map->getCopyCount(), 4);
        EXPECT_TRUE(map->getIsChanged());
        const std::vector<MapObj*>& pieces = map->getMapPieces();
        for (size_t i = 1; i < pieces.size(); ++i) {
            // Each copy starts where the one before it ends, measured by the piece's own width, so
            // the ground runs on without gaps or overlaps.
            EXPECT_EQ(pieces[i]->getPositionX(), pieces[i - 1]->getPositionX() + pieces[i - 1]->getContentSize().width);
            EXPECT_EQ(pieces[i]->getType(), 1);
            EXPECT_EQ(pieces[i]->getFileName(), "ground_1_1.png");
        }
        map->onTouchEnd(eng::Vec2(500, 300));
        // Copy mode lasts for one drag; the count starts again from 0 for the next.
        EXPECT_EQ(map->getCopyCount(), 0);
        EXPECT_FALSE(map->getIsCopyMode());
        freshCase();
    }
}

TEST_F(GameMapsTest, ABatchFillLaysTheRectanglesCellsWithTheLastPiece) {
    GameMaps* map = openMap();
    // The fill is switched on for one rectangle only, and even a rectangle that lays nothing uses
    // it up, so it has to be switched on again below.
    map->setIsBatcAddMapBlock();
    drawRegion(map, eng::Vec2(100, 300), eng::Vec2(180, 220));
    EXPECT_TRUE(map->getMapPieces().empty()) << "no piece made yet: nothing to fill with";
    EXPECT_FALSE(map->getIsBatchAdd()) << "a drawn rectangle uses the fill up";

    map->createBarrier("barrier_2_1.png", eng::Vec2(0, 450), 2, 2);
    ASSERT_EQ(map->getMapPieces().size(), 1u);
    map->setIsBatcAddMapBlock();
    // The rectangle from (100, 300), 100 wide and 60 high: columns 3 to 6, rows 6 to 8.
    drawRegion(map, eng::Vec2(100, 300), eng::Vec2(180, 220), false);
    ASSERT_NE(map->getRegionFrame(), nullptr);
    // The frame's far corner lies 20 to the right of and 20 above the finger: the width is 180 +
    // 20 - 100 = 100 and the height is 300 - (220 + 20) = 60.
    EXPECT_EQ(map->getRegionFrame()->getContentSize(), eng::Size(100, 60));
    map->onTouchEnd(eng::Vec2(180, 220));
    EXPECT_EQ(map->getRegionFrame(), nullptr);
    EXPECT_FALSE(map->getIsBatchAdd());
    std::vector<eng::Vec2> expected;
    // Filling goes column by column and upward within each. x runs from 3 * 35.5 - 17.75 = 88.75
    // to 195.25 and y from 6 * 35.5 + 17.75 = 230.75 to 301.75: four columns of three rows, 12
    // pieces after the first.
    for (int i = 3; i < 7; ++i) {
        for (int j = 6; j < 9; ++j) expected.push_back(eng::Vec2(i * 35.5f - 17.75f, j * 35.5f + 17.75f));
    }
    const std::vector<MapObj*>& pieces = map->getMapPieces();
    ASSERT_EQ(pieces.size(), 1 + expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const MapObj* piece = pieces[1 + k];
        EXPECT_EQ(piece->getPosition(), expected[k]) << k;
        EXPECT_EQ(piece->getType(), 2);
        EXPECT_EQ(piece->getImageID(), 2);
        EXPECT_EQ(piece->getLocalZOrder(), 0);
        EXPECT_NE(piece->getTag(), 2) << "filled pieces carry no tag";
        EXPECT_EQ(piece->getChildByTag(GameMaps::kSelectionTag), nullptr);
    }
    // The next rectangle is only drawn.
    drawRegion(map, eng::Vec2(100, 600), eng::Vec2(180, 520));
    EXPECT_EQ(map->getMapPieces().size(), 1 + expected.size());
}

TEST_F(GameMapsTest, CollectingTakesPiecesStrictlyInsideTheRectangle) {
    GameMaps* map = openMap();
    // Each point tests one edge of the rectangle. (349, 121) is just inside the right and lower
    // edges, (350, 200) lies on the right edge, (200, 120) on the lower edge, and (200, 401) is
    // just above the top.
    const eng::Vec2 at[] = {{100, 200}, {349, 121}, {350, 200}, {200, 120}, {200, 401}};
    for (const eng::Vec2& p : at) {
        map->createBarrier("barrier_1_1.png", eng::Vec2(0, 0), 1, 2);
        map->getSelectedPiece()->setPosition(p);
    }
    map->multiselectOperation();
    // From (50, 400) to the finger at (330, 100): x in (50, 350), y in (120, 400).
    drawRegion(map, eng::Vec2(50, 400), eng::Vec2(330, 100), false);
    const std::vector<MapObj*>& pieces = map->getMapPieces();
    std::vector<MapObj*> inside = {pieces[0], pieces[1]};
    EXPECT_EQ(map->getRegionPieces(), inside);
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The collection, isExist() and the selection mark on the piece must agree, so all three
        // are checked for each piece.
        EXPECT_EQ(map->isExist(pieces[i]), i < 2) << i;
        EXPECT_EQ(pieces[i]->getChildByTag(GameMaps::kSelectionTag) != nullptr, i < 2) << i;
    }
    // Shrinking the rectangle lets the piece at 349 go.
    map->moveMaps(eng::Vec2::ZERO, eng::Vec2(300, 100), nullptr);
    EXPECT_EQ(map->getRegionPieces(), std::vector<MapObj*>{pieces[0]});
    EXPECT_EQ(pieces[1]->getChildByTag(GameMaps::kSelectionTag), nullptr);
    map->onTouchEnd(eng::Vec2(300, 100));
    // The touch end leaves collecting mode but keeps the pieces, so that aligning, copying,
    // deleting or marking can still act on them.
    EXPECT_FALSE(map->getIsMultiselect());
    EXPECT_EQ(map->getRegionPieces().size(), 1u) << "kept until a touch away";
    EXPECT_FALSE(map->touchBegan(eng::Vec2(1000, 600), nullptr));
    EXPECT_TRUE(map->getRegionPieces().empty());
}

TEST_F(GameMapsTest, DeletingTheSelectedTouchedAndCollectedPieces) {
    GameMaps* map = openMap();
    std::vector<MapObj*> made;
    const eng::Vec2 at[] = {{100, 200}, {300, 200}, {500, 200}, {700, 200}, {900, 500}};
    for (const eng::Vec2& p : at) {
        map->createBarrier("barrier_1_1.png", eng::Vec2(0, 0), 1, 2);
        made.push_back(map->getSelectedPiece());
        made.back()->setPosition(p);
    }
    // The piece made last is the selected one. The call removes it and also switches on delete
    // mode, in which each touched piece goes.
    map->deleteSprite(true);  // the selected piece goes at once
    EXPECT_EQ(made[4]->getParent(), nullptr);
    EXPECT_EQ(map->getMapPieces().size(), 4u);
    EXPECT_TRUE(map->touchBegan(made[0]->getPosition(), nullptr));
    EXPECT_EQ(made[0]->getParent(), nullptr) << "delete mode: the touched piece goes";
    EXPECT_EQ(map->getSelectedPiece(), nullptr);
    map->onTouchEnd(made[0]->getPosition());
    // Delete mode outlasts the touch, so several pieces can be removed one after another; only a
    // touch that hits no piece ends it.
    EXPECT_TRUE(map->getIsDeleteMode());
    EXPECT_FALSE(map->touchBegan(eng::Vec2(1000, 600), nullptr));
    EXPECT_FALSE(map->getIsDeleteMode()) << "a touch away ends delete mode";
    EXPECT_TRUE(map->touchBegan(made[1]->getPosition(), nullptr));
    EXPECT_EQ(made[1]->getParent(), map) << "now a touch selects";
    // onTouchEnd() takes a screen point, so the layer's position is added, whereas touchBegan()
    // above got the piece's own position.
    map->onTouchEnd(made[1]->getPosition() + map->getPosition());

    map->multiselectOperation();
    drawRegion(map, eng::Vec2(200, 400), eng::Vec2(800, 20));
    ASSERT_EQ(map->getRegionPieces().size(), 3u);
    // Removes the three collected pieces, at x 300, 500 and 700. The first of them is also the
    // selected one, so the selection has to be cleared with it or it would point to a removed
    // piece.
    map->deleteSprite(false);
    EXPECT_TRUE(map->getMapPieces().empty());
    EXPECT_TRUE(map->getRegionPieces().empty());
    EXPECT_EQ(map->getSelectedPiece(), nullptr);
    EXPECT_FALSE(map->getIsChanged());
}

// Three grounds are set up: one collected by the rectangle, one selected by touch, and one that is
// neither. A mark has to reach the first two and leave the third alone.
TEST_F(GameMapsTest, GroundAndWallMarksLabelEveryChosenPieceOnce) {
    GameMaps* map = openMap();
    map->createBarrier("ground_1_1.png", eng::Vec2(0, 0), 1, 1);
    MapObj* collected = map->getSelectedPiece();
    collected->setPosition(100, 200);
    map->createBarrier("ground_1_1.png", eng::Vec2(0, 0), 1, 1);
    MapObj* selected = map->getSelectedPiece();
    selected->setPosition(600, 300);
    map->multiselectOperation();
    map->createBarrier("ground_1_1.png", eng::Vec2(0, 0), 1, 1);  // selected, then dropped by the next touch
    map->getSelectedPiece()->setPosition(900, 500);
    drawRegion(map, eng::Vec2(50, 400), eng::Vec2(300, 20));
    ASSERT_EQ(map->getRegionPieces(), std::vector<MapObj*>{collected});
    // Dragging the piece to where it already is serves only to select it. The touch hits a piece,
    // so the collection is kept; a touch on empty space would have cleared it.
    dragPiece(map, selected, selected->getPosition());
    ASSERT_EQ(map->getSelectedPiece(), selected);
    // The second round shows that marking does not toggle: the flags stay set and no further label
    // is added.
    for (int twice = 0; twice < 2; ++twice) {
        map->setGorundAttribute();
        map->setWallAttribute();
    }
    for (MapObj* piece : {collected, selected}) {
        EXPECT_TRUE(piece->getIsGround());
        EXPECT_TRUE(piece->getIsWall());
        int labels = 0;
        // The comparison adds 1 for each label child. Counting them all catches a duplicate, which
        // a lookup by tag would miss.
        for (eng::Node* child : piece->getChildren()) labels += dynamic_cast<eng::Label*>(child) != nullptr;
        EXPECT_EQ(labels, 2);
        auto* ground = dynamic_cast<eng::Label*>(piece->getChildByTag(GameMaps::kGroundLabelTag));
        auto* wall = dynamic_cast<eng::Label*>(piece->getChildByTag(GameMaps::kWallLabelTag));
        ASSERT_TRUE(ground && wall);
        EXPECT_EQ(ground->getString(), "表");
        EXPECT_EQ(wall->getString(), "墙");
    }
    // The third ground was made last but lost its selection when the rectangle was drawn, so it
    // must stay unmarked.
    EXPECT_FALSE(map->getMapPieces()[2]->getIsGround());
}

TEST_F(GameMapsTest, OnlyDragsLeaveTheSegmentUnsaved) {
    GameMaps* map = openMap();
    map->createBarrier("ground_1_1.png", eng::Vec2(0, 0), 1, 1);
    map->rotateNode();
    map->setGorundAttribute();
    map->copyMapObj();
    EXPECT_FALSE(map->getIsChanged()) << "making, rotating and marking";
    // Nothing has been dragged yet, so even a different segment may be shown without asking to
    // save.
    EXPECT_FALSE(map->getIsSave(0, 400));
    dragPiece(map, map->getSelectedPiece(), eng::Vec2(300, 300));
    EXPECT_TRUE(map->getIsChanged()) << "a dragged piece";
    EXPECT_TRUE(map->getIsSave(0, 400)) << "another segment asks to save first";
    // Switching does not save by itself: it drops the pieces and clears the unsaved state, so a
    // caller has to ask getIsSave() beforehand.
    EXPECT_TRUE(map->initMusicNote(201, 400));
    EXPECT_FALSE(map->getIsChanged()) << "switching segment";
    EXPECT_TRUE(map->getMapPieces().empty());
    EXPECT_EQ(map->getSegmentEndBeat(), 400);
    // Asking for the segment already shown returns false; callers that may be on that segment have
    // to check first, or take false as no switch.
    EXPECT_FALSE(map->initMusicNote(201, 400)) << "the note layer refuses the segment on screen";
}

}  // namespace
