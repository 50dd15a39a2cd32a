/*
 * Checks that an object autoreleased from a destructor, while the pool itself is being destroyed,
 * is neither lost nor freed early but waits in the next pool.
 */
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

// Counts the living instances; one that goes autoreleases its successor, as a destructor that
// creates does.
class Tracked : public eng::Ref {
public:
    Tracked(int* alive, Tracked* successor) : alive_(alive), successor_(successor) { ++*alive_; }
    ~Tracked() override {
        --*alive_;
        if (successor_) successor_->autorelease();
    }

private:
    // Not owned: the counter must outlive every instance, so the test clears the pool while its
    // local `alive` still exists.
    int* alive_;
    Tracked* successor_;
};

class AutoreleasePoolTest : public Harness {};

TEST_F(AutoreleasePoolTest, DestroyingThePoolReleasesItsObjectsAndWhatTheyAutoreleaseWaitsInTheNext) {
    int alive = 0;
    auto* successor = new Tracked(&alive, nullptr);
    (new Tracked(&alive, successor))->autorelease();
    eng::AutoreleasePool::destroyInstance();
    // Only the successor is left: destroying the old pool freed the first object, whose destructor
    // autoreleased it.
    EXPECT_EQ(alive, 1);
    auto* pool = eng::AutoreleasePool::getInstance();
    EXPECT_TRUE(pool->contains(successor));
    EXPECT_EQ(pool->size(), 1u);
    pool->clear();
    EXPECT_EQ(alive, 0);
}

}  // namespace
