// The monkey's printed steps read back through the script parser as the same steps, and its
// weights option.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "desktop/HostScript.h"
#include "desktop/Monkey.h"

namespace {

using host::ScriptStep;

// Each step is printed and parsed alone, then compared field by field. The node is not among the
// compared fields, because it leaves scriptLine only as a remark behind the tap. The exact text of
// that one line is pinned at the end instead.
TEST(MonkeyTest, PrintedStepsReadBackAsTheSameSteps) {
    auto step = [](ScriptStep::Kind kind, double time, float x = 0, float y = 0, const char* key = "") {
        ScriptStep s;
        s.kind = kind;
        s.time = time;
        s.x = x;
        s.y = y;
        s.key = key;
        return s;
    };
    ScriptStep aimed = step(ScriptStep::Kind::Tap, 12.35, 1046, 70);
    aimed.node = "b_lottery";  // a comment on the line, not a node tap
    const ScriptStep steps[] = {
        aimed,
        step(ScriptStep::Kind::Tap, 1.0 / 60, 0.25f, 639.99f),
        step(ScriptStep::Kind::Press, 100.0 / 60, 26.26f, 144.03f),
        step(ScriptStep::Kind::Move, 101.0 / 60, 67.82f, 158.55f),
        step(ScriptStep::Kind::Release, 102.0 / 60),
        step(ScriptStep::Kind::Key, 3599.0 / 60, 0, 0, "back"),
        step(ScriptStep::Kind::Background, 7200.0 / 60),
        step(ScriptStep::Kind::Foreground, 7260.0 / 60),
        step(ScriptStep::Kind::Autoplay, 20, 0, 0, "on"),
        step(ScriptStep::Kind::Autoplay, 20, 0, 0, "off"),
    };
    // The printed time has four decimals, so it cannot equal the original double. For 1.0 / 60 the
    // line holds 0.0167, which times 60 is 1.002 and rounds to frame 1 again; 3599.0 / 60 becomes
    // 59.9833 and still rounds to 3599.
    for (const ScriptStep& original : steps) {
        const std::string line = host::scriptLine(original);
        host::Script read;
        std::string error;
        ASSERT_TRUE(host::parseScript(line + "\n", read, error)) << line << ": " << error;
        ASSERT_EQ(read.steps.size(), 1u) << line;
        const ScriptStep& back = read.steps[0];
        EXPECT_EQ(back.kind, original.kind) << line;
        // The same frame: the host rounds a step's time to frames.
        EXPECT_EQ(std::lround(back.time * 60), std::lround(original.time * 60)) << line;
        EXPECT_FLOAT_EQ(back.x, original.x) << line;
        EXPECT_FLOAT_EQ(back.y, original.y) << line;
        EXPECT_EQ(back.key, original.key) << line;
    }
    EXPECT_EQ(host::scriptLine(aimed), "at 12.3500 tap 1046 70  # b_lottery");
}

TEST(MonkeyTest, WeightsOptionSetsTheNamedWeightsAndRefusesBadOnes) {
    host::MonkeyWeights weights;
    std::string error;
    ASSERT_TRUE(host::parseMonkeyWeights("widget=10,back=0,autoplay=100", weights, error)) << error;
    EXPECT_EQ(weights.widget, 10);
    EXPECT_EQ(weights.back, 0);
    EXPECT_EQ(weights.autoplay, 100);
    // Compared with a freshly built MonkeyWeights and not with a number, so changing a default
    // does not break this check.
    EXPECT_EQ(weights.drag, host::MonkeyWeights().drag) << "the others keep their defaults";

    // In order: no value, a negative one, a fraction, autoplay one above the 100 accepted earlier,
    // an unknown name, and six weights all at zero. A single zero is legal, as back=0 showed; it
    // is the list with those six at zero that is refused.
    for (const char* bad : {"widget", "widget=-1", "widget=1.5", "autoplay=101", "tap=3",
                            "widget=0,point=0,drag=0,back=0,pause=0,background=0"}) {
        host::MonkeyWeights untouched;
        EXPECT_FALSE(host::parseMonkeyWeights(bad, untouched, error)) << bad;
        EXPECT_NE(error.find("--monkey-weights"), std::string::npos) << bad << ": " << error;
    }
}

}  // namespace
