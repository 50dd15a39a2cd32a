/*
 * Types into an EditBox through its simulated keyboard and checks the text kept and the order in
 * which its delegate is told.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "tests/support/Harness.h"

namespace {

using eng::ui::EditBox;

// Writes each callback down as a word, in order of arrival.
struct Recorder : eng::ui::EditBoxDelegate {
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { calls.push_back("text " + text); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
    std::vector<std::string> calls;
};

class EditBoxTest : public testing_support::Harness {};

TEST_F(EditBoxTest, ATapOpensTheKeyboardAndTypingKeepsTheLengthLimit) {
    runScene(eng::Scene::create());
    EditBox* box = EditBox::create(eng::Size(600, 60), "res/engine/sample_image.png");
    ASSERT_NE(box, nullptr);
    Recorder recorder;
    box->setDelegate(&recorder);
    box->setMaxLength(4);
    box->setPlaceHolder("path");
    box->setPosition(300, 240);
    runningScene()->addChild(box);
    EXPECT_EQ(box->getContentSize(), eng::Size(600, 60));

    tap({300, 240});
    EXPECT_TRUE(box->isEditing());
    box->typeText("ab");
    // The limit counts characters, not bytes: "ab" leaves room for two, which take three bytes
    // each in UTF-8, and "xyz" is cut off. The delegate hears of it once, with the text already
    // cut.
    box->typeText("\xe4\xb8\xad\xe6\x96\x87xyz");  // two Chinese characters fill the limit
    box->pressReturn();
    EXPECT_EQ(box->getText(), "ab\xe4\xb8\xad\xe6\x96\x87");
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "text ab", "text ab\xe4\xb8\xad\xe6\x96\x87",
                                                        "return", "end"}));
    // One whole character goes, all three bytes of it, even though editing has ended.
    box->deleteBackward();
    EXPECT_EQ(box->getText(), "ab\xe4\xb8\xad");
}

}  // namespace
