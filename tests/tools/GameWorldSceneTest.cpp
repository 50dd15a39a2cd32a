// The level editor scene: the picker, the editor's widgets, the tool buttons, the keys and the
// wheel, and the faults mended in them.
#include <gtest/gtest.h>

#include "tests/tools/EditorFixture.h"
#include "tools/GameMaps.h"

namespace {

using Key = eng::EventKeyboard::KeyCode;

class GameWorldSceneTest : public testing_support::EditorFixture {};

TEST_F(GameWorldSceneTest, Smoke) {
    ASSERT_NE(openEditor(), nullptr);
    EXPECT_TRUE(editor->getIsPickerShown());
    choose(7);
    EXPECT_FALSE(editor->getIsPickerShown());
    ASSERT_NE(editor->getMapLayer(), nullptr);
    EXPECT_NE(editor->getSegmentListView(), nullptr);
    EXPECT_EQ(editor->getGroundListView()->getItems().size(), 7u);
}

}  // namespace
