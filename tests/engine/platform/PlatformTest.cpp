#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/base/Base64.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/NotificationCenter.h"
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
    EXPECT_EQ(files->listFiles(writableDir()), std::vector<std::string>{"save.txt"});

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
    eng::UserDefault::destroyInstance();

    settings = eng::UserDefault::getInstance();
    EXPECT_FALSE(settings->getBoolForKey("IS_SOUND_ON", true));
    EXPECT_EQ(settings->getIntegerForKey("IN_GAME_NUMS"), 3);
    EXPECT_EQ(settings->getStringForKey("LAST_NOTICE_TIME"), "1773482400");
    EXPECT_DOUBLE_EQ(settings->getDoubleForKey("T"), 0.25);
    // A value of another type answers the default.
    EXPECT_EQ(settings->getIntegerForKey("LAST_NOTICE_TIME", 7), 7);
}

TEST_F(PlatformTest, UnreadableSettingsFileIsKeptAsideAndDefaultsUsed) {
    writeWritable(eng::UserDefault::kFileName, "{ not json");
    eng::LogCapture log;
    auto* settings = eng::UserDefault::getInstance();
    EXPECT_EQ(settings->getIntegerForKey("IN_GAME_NUMS", 0), 0);
    EXPECT_TRUE(log.contains("unreadable"));
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(writableDir() + "UserDefault.json.bad"));
}

TEST(Base64Test, RoundTripsAndRejectsGarbage) {
    struct Case {
        std::string plain, encoded;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(eng::base64::encode(c.plain), c.encoded);
        std::vector<unsigned char> out;
        ASSERT_TRUE(eng::base64::decode(c.encoded, out)) << c.encoded;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.plain);
    }
    std::vector<unsigned char> out;
    EXPECT_FALSE(eng::base64::decode("Zm9", out));
    EXPECT_FALSE(eng::base64::decode("Z=9v", out));
    EXPECT_FALSE(eng::base64::decode("Zm9v!!!!", out));
    EXPECT_TRUE(out.empty());
}

TEST_F(PlatformTest, ClockCalendarFollowsTheSetOffset) {
    eng::Clock::setFixed(kStartTime);
    auto date = eng::Clock::today();
    EXPECT_EQ(date.year, 2026);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 14);
    EXPECT_EQ(date.hour, 10);
    EXPECT_TRUE(eng::Clock::sameDay(eng::Clock::seconds(), eng::Clock::seconds() + 13 * 3600));
    EXPECT_FALSE(eng::Clock::sameDay(eng::Clock::seconds(), eng::Clock::seconds() + 14 * 3600));
    eng::Clock::setUtcOffset(-11 * 3600);  // the same instant is still the 13th
    EXPECT_EQ(eng::Clock::today().day, 13);
}

TEST_F(PlatformTest, RandomIsRepeatableForASeed) {
    eng::Random::seed(7);
    int a = eng::Random::range(0, 1000);
    double b = eng::Random::real01();
    eng::Random::seed(7);
    EXPECT_EQ(eng::Random::range(0, 1000), a);
    EXPECT_EQ(eng::Random::real01(), b);
    for (int i = 0; i < 200; ++i) {
        int v = eng::Random::range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 4);
    }
}

TEST_F(PlatformTest, NotificationObserverMayRemoveItselfAndOthersWhilePosted) {
    auto* center = eng::NotificationCenter::getInstance();
    int a = 0, b = 0, c = 0;
    int targetA, targetB, targetC;
    center->addObserver(&targetA, [&](eng::Ref*) {
        ++a;
        center->removeAllObservers(&targetA);
        center->removeObserver(&targetB, "updateMoney");
        center->addObserver(&targetC, [&](eng::Ref*) { ++c; }, "updateMoney");
    }, "updateMoney");
    center->addObserver(&targetB, [&](eng::Ref*) { ++b; }, "updateMoney");
    center->postNotification("updateMoney");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);  // added during the post
    center->postNotification("updateMoney");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 1);
}

TEST_F(PlatformTest, NotificationCarriesItsObject) {
    auto* center = eng::NotificationCenter::getInstance();
    int seen = -2;
    int target;
    center->addObserver(&target, [&](eng::Ref* object) {
        seen = static_cast<eng::Integer*>(object)->getValue();
    }, "unlockLevel");
    center->postNotification("unlockLevel", eng::Integer::create(-1));
    EXPECT_EQ(seen, -1);
    eng::AutoreleasePool::getInstance()->clear();
}

}  // namespace
