#include "engine/base/JsonText.h"

#include <gtest/gtest.h>
#include <json/json.h>

namespace {

TEST(JsonTextTest, ReadsJsonWithCommentsAndRefusesWhatIsNot) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"{\"a\": 1}", true},
        {"// cloud config\n{\"a\": 1 /* one */}", true},
        {"[1, 2]", true},
        {"{\"a\": ", false},
        {"not json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Json::Value value;
        EXPECT_EQ(eng::parseJson(c.text, value), c.ok);
    }
    Json::Value value;
    ASSERT_TRUE(eng::parseJson("// note\n{\"a\": 1}", value));
    EXPECT_EQ(value["a"].asInt(), 1);
}

}  // namespace
