/*
 * Exercises file lookup, file writing and stored settings through two process-wide singletons,
 * FileUtils and UserDefault, on real files. Tests put files in place with the harness helpers,
 * call the singleton, then compare its answer or the bytes on disk. The settings tests destroy the
 * UserDefault instance so that the next getInstance has to load from the file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;
class PlatformTest : public Harness {};

TEST_F(PlatformTest, SearchPathsAreTriedInOrderThenTheRoot) {
    writeFixture("res/only-in-res.txt", "res");
    writeFixture("res/common/both.txt", "common");
    writeFixture("res/both.txt", "res");
    writeFixture("top.txt", "root");
    auto* files = eng::FileUtils::getInstance();
    EXPECT_EQ(files->getStringFromFile("both.txt"), "res");  // "res" comes before "res/common"
    EXPECT_EQ(files->getStringFromFile("only-in-res.txt"), "res");
    EXPECT_EQ(files->getStringFromFile("top.txt"), "root");
    // A failed lookup is reported by value: an empty path here, null data below.
    EXPECT_EQ(files->fullPathForFilename("nowhere.txt"), "");
    EXPECT_TRUE(files->getDataFromFile("nowhere.txt").isNull());
}

TEST_F(PlatformTest, EmptyFileReadsAsNullData) {
    std::string path = writeWritable("empty.txt", "");
    EXPECT_TRUE(eng::FileUtils::getInstance()->getDataFromFile(path).isNull());
}

TEST_F(PlatformTest, WritablePathAlwaysEndsInSlash) {
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath("/tmp/somewhere");
    EXPECT_EQ(files->getWritablePath(), "/tmp/somewhere/");
}

TEST_F(PlatformTest, AtomicWriteLeavesNoTemporaryAndKeepsOldFileOnFailure) {
    auto* files = eng::FileUtils::getInstance();
    std::string path = writableDir() + "save.txt";
    ASSERT_TRUE(files->writeStringToFile("first", path));
    ASSERT_TRUE(files->writeStringToFile("second", path));
    EXPECT_EQ(readFile(path), "second");
    // A single name in the listing shows that neither write left a second file beside its target.
    EXPECT_EQ(files->listFiles(writableDir()), std::vector<std::string>{"save.txt"});

    // Mode 0500 forbids new entries in the folder but would still let save.txt be overwritten in
    // place, so the expected failure shows that writing needs a new entry. Write permission comes
    // back before the later steps.
    if (::geteuid() != 0) {  // root writes through read-only folders
        ::chmod(writableDir().c_str(), 0500);
        EXPECT_FALSE(files->writeStringToFile("third", path));
        ::chmod(writableDir().c_str(), 0700);
        EXPECT_EQ(readFile(path), "second");
    }
    EXPECT_FALSE(files->writeStringToFile("x", writableDir() + "no/such/dir/file.txt"));
    EXPECT_EQ(files->listFiles(writableDir()), std::vector<std::string>{"save.txt"});
}

TEST_F(PlatformTest, UserDefaultKeepsTypedValuesAcrossReload) {
    auto* settings = eng::UserDefault::getInstance();
    EXPECT_TRUE(settings->getBoolForKey("IS_SOUND_ON", true));
    settings->setBoolForKey("IS_SOUND_ON", false);
    settings->setIntegerForKey("IN_GAME_NUMS", 3);
    settings->setStringForKey("LAST_NOTICE_TIME", "1773482400");
    settings->setDoubleForKey("T", 0.25);
    // Nothing flushes explicitly, so the values must have reached the disk once the instance is
    // gone. The old pointer is dead and has to be fetched again.
    eng::UserDefault::destroyInstance();

    settings = eng::UserDefault::getInstance();
    // The default is the opposite of the stored value, so a lost key would show.
    EXPECT_FALSE(settings->getBoolForKey("IS_SOUND_ON", true));
    EXPECT_EQ(settings->getIntegerForKey("IN_GAME_NUMS"), 3);
    EXPECT_EQ(settings->getStringForKey("LAST_NOTICE_TIME"), "1773482400");
    EXPECT_DOUBLE_EQ(settings->getDoubleForKey("T"), 0.25);
    // A value of another type answers the default.
    EXPECT_EQ(settings->getIntegerForKey("LAST_NOTICE_TIME", 7), 7);
}

TEST_F(PlatformTest, UnreadableSettingsFileIsKeptAsideAndDefaultsUsed) {
    // Each unreadable file under its own name: the second does not replace the first.
    for (const char* text : {"{ not json", "[1, 2"}) {
        // Dropped before the bad text is written, since getInstance would hand back a live
        // instance without loading the file.
        eng::UserDefault::destroyInstance();
        writeWritable(eng::UserDefault::kFileName, text);
        eng::LogCapture log;
        auto* settings = eng::UserDefault::getInstance();
        EXPECT_EQ(settings->getIntegerForKey("IN_GAME_NUMS", 0), 0);
        EXPECT_TRUE(log.contains("unreadable"));
    }
    EXPECT_EQ(readFile(writableDir() + "UserDefault.json.bad-1"), "{ not json");
    EXPECT_EQ(readFile(writableDir() + "UserDefault.json.bad-2"), "[1, 2");
}

}  // namespace
