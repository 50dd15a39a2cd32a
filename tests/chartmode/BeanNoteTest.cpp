/*
 * Checks a chart note as plain data: what creation stores, what a lane rewrite leaves alone and
 * what a reset between runs clears. Each test makes its notes through create and ends by clearing
 * the autorelease pool, so no note may be used after that call.
 */
#include "chartmode/BeanNote.h"

#include <gtest/gtest.h>

#include "engine/base/Ref.h"

namespace {

TEST(BeanNoteTest, CreationStoresTheArgumentsAndAFreshRunState) {
    // The fourth argument, 3, feeds both the lane and the column. The fractions are exact in
    // binary, so comparing floats for equality holds.
    BeanNote* note = BeanNote::create(7, 14, 2, 3, 96.5f, 13.75f, 24.25f);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getID(), 7);
    EXPECT_EQ(note->getBeat(), 14);
    EXPECT_EQ(note->getCategory(), 2);
    EXPECT_EQ(note->getWay(), 3);
    EXPECT_EQ(note->getColumn(), 3);
    EXPECT_EQ(note->getBpm(), 96.5f);
    EXPECT_EQ(note->tickExact, 13.75f);
    EXPECT_EQ(note->endTickExact, 24.25f);
    EXPECT_EQ(note->getIsNeedTouch(), 1);
    EXPECT_EQ(note->touchId, -1);
    EXPECT_EQ(note->noteState, 0);
    EXPECT_EQ(note->startDelay, 0);
    EXPECT_FALSE(note->isHoldHead || note->isHoldTail || note->isSegmentStart);
    EXPECT_EQ(note->startPos, eng::Vec2(0, 0));
    EXPECT_EQ(note->endPos, eng::Vec2(0, 0));
    EXPECT_EQ(note->yOffset, 0);
    EXPECT_EQ(note->groupLast, nullptr);
    EXPECT_EQ(note->nextGroupFirst, nullptr);
    EXPECT_TRUE(note->getEffectNames().empty());
    EXPECT_EQ(note->getEffectBgmName(), "");
    EXPECT_EQ(note->getEndBeat(), 0);
    // A second init with other values must still succeed and leave the ID at 7, not -5.
    EXPECT_TRUE(note->init(-5, 0, 99, 1)) << "init ignores its arguments";
    EXPECT_EQ(note->getID(), 7);
    eng::AutoreleasePool::getInstance()->clear();
}

TEST(BeanNoteTest, LaneRewritesLeaveTheColumn) {
    BeanNote* note = BeanNote::create(0, 0, 1, 2, 0, 0, 0);
    // Two rewrites, 2 to 1 to 0, show that the column keeps the created lane and not merely the
    // previous one.
    note->setWay(1);
    note->setWay(0);
    EXPECT_EQ(note->getWay(), 0);
    EXPECT_EQ(note->getColumn(), 2);
    eng::AutoreleasePool::getInstance()->clear();
}

TEST(BeanNoteTest, ResetRunStateAfterARun) {
    BeanNote* first = BeanNote::create(0, 4, 2, 0, 0, 4, 12);
    BeanNote* other = BeanNote::create(1, 16, 1, 0, 0, 16, 0);
    first->noteState = 1;
    first->touchId = 3;
    first->yOffset = 40;
    first->groupLast = other;
    first->isSegmentStart = true;
    first->shape = 5;
    first->resetRunState();
    EXPECT_EQ(first->noteState, 0);
    EXPECT_EQ(first->touchId, -1);
    EXPECT_EQ(first->yOffset, 0);
    EXPECT_EQ(first->groupLast, nullptr);
    EXPECT_FALSE(first->isSegmentStart);
    EXPECT_EQ(first->shape, 5) << "the next spawner recomputes the shape";
    eng::AutoreleasePool::getInstance()->clear();
}

}  // namespace
