/*
 * Checks which observers a post reaches when callbacks change the list of observers while it is
 * being walked, and that the object given to a post arrives in the callback.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/scene/NotificationCenter.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;
class NotificationCenterTest : public Harness {};

TEST_F(NotificationCenterTest, AnObserverMayRemoveItselfAndOthersWhilePosted) {
    auto* center = eng::NotificationCenter::getInstance();
    int a = 0, b = 0, c = 0;
    // Only the addresses matter, as the identity of each observer; the values are never read.
    int targetA, targetB, targetC;
    center->addObserver(&targetA, [&](eng::Ref*) {
        ++a;
        center->removeAllObservers(&targetA);
        center->removeObserver(&targetB, "scoreChanged");
        // Runs once, because this observer has just removed itself, so the second post finds a
        // single observer for targetC and c ends at 1.
        center->addObserver(&targetC, [&](eng::Ref*) { ++c; }, "scoreChanged");
    }, "scoreChanged");
    center->addObserver(&targetB, [&](eng::Ref*) { ++b; }, "scoreChanged");
    center->postNotification("scoreChanged");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);  // added during the post
    center->postNotification("scoreChanged");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 1);
}

TEST_F(NotificationCenterTest, ANotificationCarriesItsObject) {
    auto* center = eng::NotificationCenter::getInstance();
    // Starts at a value other than the posted -1, so a callback that never ran would show.
    int seen = -2;
    int target;
    center->addObserver(&target, [&](eng::Ref* object) {
        seen = static_cast<eng::Integer*>(object)->getValue();
    }, "levelOpened");
    center->postNotification("levelOpened", eng::Integer::create(-1));
    EXPECT_EQ(seen, -1);
    eng::AutoreleasePool::getInstance()->clear();
}

}  // namespace
