// Enciphered files of every shape the reader meets: the text as written, broken into lines,
// with whitespace around it, cut short, or not Base64 at all. Each reads as it always has.
#include <gtest/gtest.h>

#include <string>

#include "core/data/EncryptUtil.h"
#include "engine/base/Log.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

class EncipheredShapesTest : public Harness {};

// Cuts the text into pieces of width characters and puts the separator between them, not before
// the first or after the last. A width of 0 would loop forever.
std::string everyChars(const std::string& text, size_t width, const std::string& between) {
    std::string out;
    for (size_t at = 0; at < text.size(); at += width) {
        if (at > 0) out += between;
        out += text.substr(at, width);
    }
    return out;
}

TEST_F(EncipheredShapesTest, ReadAsBefore) {
    const std::string plain = "{\"gold\":250,\"name\":\"runner\",\"levels\":[1,2]}";  // 43 bytes: 3 blocks
    // Reading gives back whole blocks, so the 43 bytes come back as 48 with five zeros at the end.
    const std::string padded = plain + std::string(48 - plain.size(), '\0');
    const std::string text =
        EncryptUtil::encipher(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
    // 48 bytes make 64 Base64 characters with no padding sign; the cut positions below rely on
    // this length.
    ASSERT_EQ(text.size(), 64u);
    std::string inner = text;
    inner[20] = '=';
    std::string formFeed = text;
    // Position 32 lies between two groups of four, so the form feed itself is the only thing wrong
    // with the text.
    formFeed.insert(32, "\f");
    // The 48 characters of the cut text decode to 36 bytes: two blocks are kept, and the 4 bytes
    // left over are logged and dropped. 63 characters do not fill their last group, so nothing is
    // read. Four characters give 3 bytes, which is valid Base64 but not one whole block.
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;  // what the data holds; "" for null data
        const char* logged;
    } cases[] = {
        {"as written", text, padded, nullptr},
        {"in lines of 16 with CR LF", everyChars(text, 16, "\r\n"), padded, nullptr},
        {"a line feed at the end", text + "\n", padded, nullptr},
        {"spaces, tabs and line breaks around and inside", " \t" + everyChars(text, 4, " ") + "\r\n", padded, nullptr},
        {"cut after two blocks and a bit", text.substr(0, 48), padded.substr(0, 32), "not whole blocks"},
        {"cut inside a group of four", text.substr(0, 63), "", "not valid Base64"},
        {"padding inside the text", inner, "", "not valid Base64"},
        {"a form feed is not skipped", formFeed, "", "not valid Base64"},
        {"whitespace only", "\r\n \t\r\n", "", nullptr},
        {"one group, no whole block", text.substr(0, 4), "", "not whole blocks"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one case's log lines from satisfying the next.
        eng::LogCapture log;
        const std::string path = writeWritable("shape.dt", c.file);
        const eng::Data data = EncryptUtil::getFileData(path, true);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize()), c.bytes) << c.name;
        // A result without bytes must be null data. Whitespace alone gives that too, but without a
        // log line.
        EXPECT_EQ(data.isNull(), c.bytes.empty()) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.name;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.name;
        }
        // Deciphering the same text from memory must agree with reading it through a file, partial
        // results included.
        const eng::Data fromText = EncryptUtil::decipher(c.file);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(fromText.getBytes()), fromText.getSize()), c.bytes)
            << c.name << ": in memory";
    }
}

}  // namespace
