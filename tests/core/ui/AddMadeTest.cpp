/*
 * Checks addMade, which attaches a newly made screen to its parent or, when the screen is null,
 * logs that and calls back so the opener can take input again. One table of cases runs both
 * outcomes.
 */
#include <gtest/gtest.h>

#include "core/ui/AddMade.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "tests/support/Harness.h"

namespace {

using AddMadeTest = testing_support::Harness;

TEST_F(AddMadeTest, AScreenThatWasMadeIsAddedAndOneThatWasNotGivesInputBack) {
    // A tag of -1 stands for "no tag", which is why the lookup by tag is checked only from 0
    // upwards.
    struct Case {
        const char* what;
        bool made;
        int tag;
    } cases[] = {
        {"made, untagged", true, -1},
        {"made, tagged", true, 9999},
        {"not made", false, 9999},
    };
    for (const Case& c : cases) {
        eng::Node* parent = eng::Node::create();
        eng::Node* screen = c.made ? eng::Node::create() : nullptr;
        // A counter and not a flag, so that giving input back twice would fail as well.
        int givenBack = 0;
        eng::LogCapture log;
        const bool added = addMade(parent, screen, 10, c.tag, "Opener", [&] { ++givenBack; });
        EXPECT_EQ(added, c.made) << c.what;
        EXPECT_EQ(givenBack, c.made ? 0 : 1) << c.what;
        EXPECT_EQ(parent->getChildrenCount(), c.made ? 1u : 0u) << c.what;
        EXPECT_EQ(log.contains("Opener: a screen could not be made"), !c.made) << c.what;
        if (!c.made) continue;
        EXPECT_EQ(screen->getParent(), parent) << c.what;
        EXPECT_EQ(screen->getLocalZOrder(), 10) << c.what;
        if (c.tag >= 0) {
            EXPECT_EQ(parent->getChildByTag(c.tag), screen) << c.what;
        }
    }
    // Nothing to give back is allowed.
    eng::LogCapture log;
    // An empty callback must be skipped, not called, while the failure is still returned and
    // logged.
    EXPECT_FALSE(addMade(eng::Node::create(), nullptr, 0, -1, "Opener", {}));
    EXPECT_TRUE(log.contains("nothing is opened"));
}

}  // namespace
