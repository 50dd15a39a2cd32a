/*
 * Covers the enciphered file format and the helpers that read and write it: lengths, round trips,
 * damaged or missing files, and replacement on disk. Text is padded with zeros to whole 16-byte
 * blocks, enciphered and stored as Base64, so raw data comes back longer than what was written
 * until dataToString cuts it at the first zero. The loaders take two flags, the first choosing
 * between assets and the writable directory, the second saying whether the file is enciphered. The
 * last tests check the two string helpers on their own.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/data/EncryptUtil.h"
#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

class EncryptUtilTest : public Harness {
protected:
    // Writes into the writable directory and returns the full path. A second call with the same
    // name replaces the file, which several tests use.
    std::string writeEnciphered(const std::string& name, const std::string& plain) {
        std::string path = EncryptUtil::fullPathForFilename(name, false);
        EXPECT_TRUE(EncryptUtil::writeToFile(eng::Data::fromString(plain), path, true));
        return path;
    }
};

TEST_F(EncryptUtilTest, EncipheredLengthFollowsTheZeroPadding) {
    // Base64 turns 3 bytes into 4 characters and rounds up: 1 to 16 plain bytes make one block and
    // 24 characters, 17 to 32 make two blocks and 44, and 33 make three blocks and 64.
    struct Case {
        size_t plainBytes;
        size_t fileChars;
        size_t decipheredBytes;
    } cases[] = {
        {1, 24, 16}, {15, 24, 16}, {16, 24, 16},  // a full block gets no extra block
        {17, 44, 32}, {32, 44, 32}, {33, 64, 48},
    };
    for (const auto& c : cases) {
        std::string plain(c.plainBytes, 'x');
        std::string path = writeEnciphered("file.dt", plain);
        std::string text = readFile(path);
        EXPECT_EQ(text.size(), c.fileChars) << c.plainBytes;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);

        eng::Data back = EncryptUtil::getFileData(path, true);
        // Has to hold before the next lines, which work out the expected padding from this size.
        ASSERT_EQ(back.getSize(), c.decipheredBytes) << c.plainBytes;
        std::string raw(reinterpret_cast<const char*>(back.getBytes()), back.getSize());
        // The raw data keeps its padding: 17 bytes of text come back followed by 15 zeros.
        EXPECT_EQ(raw, plain + std::string(c.decipheredBytes - c.plainBytes, '\0'));
        EXPECT_EQ(StringUtil::dataToString(back), plain);
    }
}

TEST_F(EncryptUtilTest, RoundTripsTextAndJson) {
    std::string text = "ID,Name\r\n1,\"quoted, with comma\"\r\n中文,ok\r\n";
    std::string path = writeEnciphered("table.csv", text);
    // Reads the file just written by its name alone, from the writable directory and enciphered.
    Csv csv = EncryptUtil::loadCsv("table.csv", false, true);
    EXPECT_EQ(csv.text, text);
    ASSERT_EQ(csv.rows.size(), 3u);
    EXPECT_EQ(csv[1]["Name"], "quoted, with comma");

    Json::Value doc(Json::objectValue);
    doc["gold"] = 250;
    doc["user"]["name"] = "runner";
    ASSERT_TRUE(EncryptUtil::writeJsonToFile(doc, "save.dt", true));
    Json::Value back = EncryptUtil::loadJson("save.dt", false, true);
    EXPECT_EQ(back, doc);
    EXPECT_NE(readFile(writableDir() + "save.dt").find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              0u) << "the file is Base64 text only";
}

// A zero byte with text after it cuts a table: the rows before it are read, as always, and one
// line names the file and what went. The zero padding of an enciphered file cuts nothing.
TEST_F(EncryptUtilTest, AZeroByteThatCutsATextIsLoggedAndPaddingIsNot) {
    // The length is passed explicitly because the literal contains a zero byte. The header takes
    // 11 bytes and the first row 7, so the zero sits at byte 18, and 33 - 18 leaves 15 bytes
    // counting the zero itself.
    writeFixture("csv/texts.csv", std::string("TID,EN,CN\r\nA,a,a\r\n\0B,b,b\r\nC,c,c\r\n", 33));
    writeEnciphered("padded.csv", "TID,EN\r\nA,a\r\n");  // 14 bytes: two of padding
    // Six bytes of JSON and three zeros. Nothing but zeros follows the text, so nothing is lost
    // and nothing should be logged.
    writeFixture("trailing.json", std::string("[1, 2]\0\0\0", 9));
    {
        // Captured in its own block, so that this expected line is not in the capture below, which
        // must stay empty.
        eng::LogCapture log;
        Csv table = EncryptUtil::loadCsv("texts.csv", true, false);
        EXPECT_EQ(table.rows.size(), 2u) << "the header and the row before the zero";
        EXPECT_TRUE(log.contains("texts.csv: a zero byte at byte 18 ends the text: the 15 bytes from there on (2 lines) "
                                 "are dropped"));
    }
    eng::LogCapture log;
    EXPECT_EQ(EncryptUtil::loadCsv("padded.csv", false, true).rows.size(), 2u);
    EXPECT_EQ(EncryptUtil::loadJson("trailing.json", true, false).size(), 2u);
    // The streamed front() is evaluated only when the check fails, and then there is a first line
    // to show.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Text without bytes makes no block at all, not one block of padding. The file exists with length
// 0, reads as null data, and the loaders treat it like a missing one: the number 0 for JSON and no
// rows for a table.
TEST_F(EncryptUtilTest, EmptyPlaintextGivesEmptyFileWhichReadsAsNull) {
    std::string path = writeEnciphered("empty.dt", "");
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(path));
    EXPECT_EQ(readFile(path), "");
    EXPECT_TRUE(EncryptUtil::getFileData(path, true).isNull());
    EXPECT_EQ(EncryptUtil::loadJson("empty.dt", false, true), Json::Value(0));
    EXPECT_TRUE(EncryptUtil::loadCsv("empty.dt", false, true).rows.empty());
}

TEST_F(EncryptUtilTest, GarbageInputGivesEmptyOrPartialResult) {
    eng::LogCapture log;
    // The bytes column is what survives. Twenty bytes hold one block of 16, which is still
    // deciphered although its content means nothing, and the last 4 are dropped.
    struct Case {
        const char* name;
        std::string text;
        size_t bytes;
    } cases[] = {
        {"not base64", "!!!! this is not base64 ####", 0},
        {"wrong length", "QUJD", 0},                          // 3 bytes: no whole block
        {"a block and a bit", eng::base64::encode(std::string(20, 'k')), 16},
    };
    // The cases share one file name, so each one overwrites the damaged file before it.
    for (const auto& c : cases) {
        std::string path = writeWritable("bad.dt", c.text);
        eng::Data data = EncryptUtil::getFileData(path, true);
        EXPECT_EQ(data.getSize(), c.bytes) << c.name;
    }
    EXPECT_TRUE(log.contains("not valid Base64"));
}

TEST_F(EncryptUtilTest, MissingFilesGiveTheDocumentedFallbacks) {
    Json::Value missing = EncryptUtil::loadJson("nowhere.json", true, false);
    // The fallback is the integer 0 and not a JSON null, so a caller that tests isNull() will not
    // notice a missing file.
    EXPECT_TRUE(missing.isInt());
    EXPECT_EQ(missing.asInt(), 0);
    EXPECT_FALSE(missing.isNull());
    EXPECT_TRUE(EncryptUtil::getFileData(writableDir() + "nowhere", false).isNull());
    Csv none = EncryptUtil::loadCsv("nowhere.csv", true, false);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_TRUE(none.header.empty());
    // A missing table is not a parse error. An empty error string therefore does not show that the
    // file was there.
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(EncryptUtil::isFileExistWritablePath("nowhere"));
}

TEST_F(EncryptUtilTest, JsonAlwaysGoesToTheWritableDirectory) {
    // The same name exists in both places with different content, so the value read back tells
    // which one the flag chose.
    writeFixture("json/config.json", "{\"from\": \"asset\"}");
    Json::Value doc;
    doc["from"] = "writable";
    ASSERT_TRUE(EncryptUtil::writeJsonToFile(doc, "config.json", false));
    EXPECT_EQ(EncryptUtil::loadJson("config.json", true, false)["from"].asString(), "asset");
    EXPECT_EQ(EncryptUtil::loadJson("config.json", false, false)["from"].asString(), "writable");
    EXPECT_EQ(EncryptUtil::fullPathForFilename("config.json", false), writableDir() + "config.json");
    EXPECT_TRUE(EncryptUtil::isFileExistWritablePath("config.json"));
}

TEST_F(EncryptUtilTest, ReplaceIsAtomicAndAFailedWriteKeepsTheOldFile) {
    std::string path = writeEnciphered("userdata.dt", "first");
    writeEnciphered("userdata.dt", "second");
    // After two writes the directory holds just the one file, so replacing it leaves no temporary
    // file behind.
    EXPECT_EQ(eng::FileUtils::getInstance()->listFiles(writableDir()), std::vector<std::string>{"userdata.dt"});

    eng::LogCapture log;
    // The parent directory does not exist. The write must report false rather than create it.
    EXPECT_FALSE(EncryptUtil::writeToFile(eng::Data::fromString("x"), writableDir() + "missing/dir/f", true));
    // A directory where the file should be cannot be replaced; it stays as it was.
    std::string blocked = writableDir() + "blocked";
    ::mkdir(blocked.c_str(), 0755);
    // Here the directory in the way exists already, so the write can fail only when it comes to
    // put the file in place.
    EXPECT_FALSE(EncryptUtil::writeToFile(eng::Data::fromString("x"), blocked, false));
    EXPECT_TRUE(eng::FileUtils::getInstance()->isDirectoryExist(blocked));
    // Neither failure may touch the earlier file, and the listing below shows that they left no
    // partial files either.
    EXPECT_EQ(StringUtil::dataToString(EncryptUtil::getFileData(path, true)), "second");
    EXPECT_EQ(eng::FileUtils::getInstance()->listFiles(writableDir()),
              (std::vector<std::string>{"blocked", "userdata.dt"}));
}

TEST(StringUtilTest, ReplaceNeverSearchesReplacedText) {
    // In the first case from is a backslash and an n, two characters, and to is a real line feed.
    // In the second the replacement contains the searched text: "aaa" must become six letters,
    // where searching the result again would never end.
    struct Case {
        std::string text, from, to, expected;
    } cases[] = {
        {"a\\nb\\nc", "\\n", "\n", "a\nb\nc"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abab", "ab", "b", "bb"},
        {"none", "x", "y", "none"},
    };
    // Copies each case, because stringReplace changes its first argument in place.
    for (auto c : cases) {
        StringUtil::stringReplace(c.text, c.from, c.to);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(StringUtilTest, DataToStringStopsAtTheFirstZero) {
    // The zero sits in the middle, so the "c" after it must be lost: text read this way can't
    // contain a zero byte.
    const unsigned char bytes[] = {'a', 'b', 0, 'c'};
    eng::Data data;
    data.copy(bytes, sizeof bytes);
    EXPECT_EQ(StringUtil::dataToString(data), "ab");
    EXPECT_EQ(StringUtil::dataToString(eng::Data::fromString("abc")), "abc");
    // Null data gives an empty string, so callers need no check of their own before converting.
    EXPECT_EQ(StringUtil::dataToString(eng::Data()), "");
}

}  // namespace
