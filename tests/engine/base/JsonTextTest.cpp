#include "engine/base/JsonText.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "engine/base/Log.h"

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

// Each member read as every type: the value where the type matches, else the default, with a
// log line naming the file and the member only when the member is there and of another type.
TEST(JsonTextTest, TypedReadsGiveTheDefaultForAnotherTypeAndSaySo) {
    Json::Value doc;
    ASSERT_TRUE(eng::parseJson(R"({"s": "text", "i": 7, "f": 2.5, "b": true, "a": [1], "o": {"k": 1},
                                   "n": null, "big": 1e300, "neg": -1e300})", doc));
    struct Case {
        const char* key;
        std::string asString;
        int asInt;
        float asFloat;
        bool asBool;
        bool isObject, isArray;
        int wrongTypeLines;  // of the six reads
    };
    const Case cases[] = {
        {"s", "text", -1, -1.0f, false, false, false, 5},
        {"i", "-", 7, 7.0f, true, false, false, 3},  // a number is also a bool (non-zero)
        {"f", "-", 2, 2.5f, true, false, false, 3},
        {"b", "-", -1, -1.0f, true, false, false, 5},
        {"a", "-", -1, -1.0f, false, false, true, 5},
        {"o", "-", -1, -1.0f, false, true, false, 5},
        {"n", "-", -1, -1.0f, false, false, false, 0},  // null reads as missing
        {"missing", "-", -1, -1.0f, false, false, false, 0},
        // clamped into int; past a float's range, the default and a line
        {"big", "-", 2147483647, -1.0f, true, false, false, 4},
        {"neg", "-", -2147483647 - 1, -1.0f, true, false, false, 4},
    };
    const eng::JsonReads reads("cfg/test.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        eng::LogCapture log;
        EXPECT_EQ(reads.getString(doc, c.key, "-"), c.asString);
        EXPECT_EQ(reads.getInt(doc, c.key, -1), c.asInt);
        EXPECT_EQ(reads.getFloat(doc, c.key, -1), c.asFloat);
        EXPECT_EQ(reads.getBool(doc, c.key, false), c.asBool);
        EXPECT_EQ(reads.getObject(doc, c.key).isObject(), c.isObject);
        EXPECT_EQ(reads.getArray(doc, c.key).isArray(), c.isArray);
        EXPECT_EQ(static_cast<int>(log.lines().size()), c.wrongTypeLines);
        for (const std::string& line : log.lines()) {
            EXPECT_NE(line.find("cfg/test.json"), std::string::npos) << line;
            EXPECT_NE(line.find(std::string("\"") + c.key + "\""), std::string::npos) << line;
        }
    }
    // Members of what is no object are missing, never an exception.
    eng::LogCapture log;
    for (const Json::Value& notAnObject : {doc["a"], doc["s"], doc["i"], doc["n"]}) {
        EXPECT_TRUE(eng::JsonReads::member(notAnObject, "k").isNull());
        EXPECT_EQ(reads.getInt(notAnObject, "k", 3), 3);
    }
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(reads.isObject(doc["a"], "a node"));
    EXPECT_TRUE(log.contains("\"cfg/test.json\": a node is an array, not an object: skipped"));
}

}  // namespace
