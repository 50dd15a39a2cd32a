// Full paths are looked up once and remembered; every way the project writes, removes or moves
// a file, and every change of where to look, makes the next lookup see the disk as it is.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

#include "core/data/EncryptUtil.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/Harness.h"

namespace {

class FileLookupTest : public testing_support::Harness {
protected:
    eng::FileUtils* files() const { return eng::FileUtils::getInstance(); }
};

// Folders given relative to the working directory are kept absolute: a full path made from
// them is read as it is, never looked up again under the roots.
TEST_F(FileLookupTest, RelativeRootsAndWritableFolderAreStoredAbsolute) {
    // The working directory belongs to the whole process, and a failed ASSERT returns early. The
    // destructor runs on that path too, so later tests do not start from another folder.
    struct BackHome {  // the working directory again, whatever fails
        char cwd[4096];
        ~BackHome() { EXPECT_EQ(::chdir(cwd), 0); }
    } home{};
    ASSERT_NE(::getcwd(home.cwd, sizeof home.cwd), nullptr);
    // From here on the relative names below mean folders inside writableDir().
    ASSERT_EQ(::chdir(writableDir().c_str()), 0);
    writeWritable("assets/csv/table.txt", "asset");
    writeWritable("over/res/top.txt", "top");
    files()->createDirectory(writableDir() + "player");
    files()->setDefaultResourceRootPath("./assets");
    files()->addResourceRootPath("over");
    files()->setWritablePath("player");
    // The stored forms are absolute and end in a slash, and the leading "./" of "./assets" is
    // gone. The line below that adds "save.dt" to the writable path relies on that slash.
    EXPECT_EQ(files()->getWritablePath(), writableDir() + "player/");
    EXPECT_EQ(files()->getDefaultResourceRootPath(), writableDir() + "assets/");
    EXPECT_EQ(files()->fullPathForFilename("table.txt"), writableDir() + "assets/csv/table.txt");
    EXPECT_EQ(files()->getStringFromFile(files()->fullPathForFilename("top.txt")), "top");
    const std::string save = files()->getWritablePath() + "save.dt";
    ASSERT_TRUE(files()->writeStringToFile("gold 500", save));
    EXPECT_EQ(files()->getStringFromFile(save), "gold 500");
    // Had "player/" been stored as given, the save path would now point under "/" and the read
    // would fail.
    ASSERT_EQ(::chdir("/"), 0);
    EXPECT_EQ(files()->getStringFromFile(save), "gold 500") << "still found from another working directory";
}

TEST_F(FileLookupTest, AFileWrittenAfterALookupIsFoundAtItsNewPlace) {
    // "csv" is searched before "res": a copy written under it wins from then on.
    struct Case {
        const char* writer;
        std::function<void(const std::string& path)> write;
    } cases[] = {
        {"FileUtils::writeStringToFile", [&](const std::string& path) { files()->writeStringToFile("new", path); }},
        {"FileUtils::writeDataToFile",
         [&](const std::string& path) { files()->writeDataToFile(eng::Data::fromString("new"), path); }},
        {"EncryptUtil::writeToFile",
         [](const std::string& path) { EncryptUtil::writeToFile(eng::Data::fromString("new"), path, false); }},
        {"the harness's fixtures", [&](const std::string&) { writeFixture("csv/table.txt", "new"); }},
    };
    // Each pass sets up the same start: the old file under "res" and none under "csv". The copy
    // left by the pass before must be removed, or it would win the first lookup; on the first pass
    // there may be nothing to remove, so the result is not checked. The folder is made beforehand
    // so that each writer has somewhere to write.
    for (const Case& c : cases) {
        const std::string old = writeFixture("res/table.txt", "old");
        const std::string earlier = fixtureDir() + "csv/table.txt";
        files()->removeFile(earlier);
        files()->createDirectory(fixtureDir() + "csv");
        // This lookup is needed for the test to mean anything: it makes the old path the
        // remembered one, which the write below must then displace.
        EXPECT_EQ(files()->fullPathForFilename("table.txt"), old) << c.writer;
        EXPECT_EQ(files()->getStringFromFile("table.txt"), "old") << c.writer;
        c.write(earlier);
        EXPECT_EQ(files()->fullPathForFilename("table.txt"), earlier) << c.writer;
        EXPECT_EQ(files()->getStringFromFile("table.txt"), "new") << c.writer;
    }
}

TEST_F(FileLookupTest, SavedSettingsAreFoundOnceWritten) {
    const std::string fixture = writeFixture("res/" + std::string(eng::UserDefault::kFileName), "{}");
    // The writable folder goes to the front of the search paths, but it holds no settings file
    // yet, so the fixture is still the one found.
    files()->addSearchPath(writableDir(), true);
    EXPECT_EQ(files()->fullPathForFilename(eng::UserDefault::kFileName), fixture);
    eng::UserDefault::getInstance()->setIntegerForKey("IN_GAME_NUMS", 3);
    // After the flush the settings file exists in the folder searched first, so the same name must
    // now lead there and not to the remembered fixture.
    eng::UserDefault::getInstance()->flush();
    EXPECT_EQ(files()->fullPathForFilename(eng::UserDefault::kFileName),
              writableDir() + eng::UserDefault::kFileName);
}

// One file name is followed through a chain of changes, each step starting from the state the last
// one left, so the order matters. A lookup before each change leaves an answer that would be wrong
// after it.
TEST_F(FileLookupTest, RemovingRenamingAndNewPlacesToLookAreSeen) {
    const std::string inRes = writeFixture("res/moved.txt", "res");
    const std::string inCsv = writeFixture("csv/moved.txt", "csv");
    EXPECT_EQ(files()->fullPathForFilename("moved.txt"), inCsv);

    ASSERT_TRUE(files()->removeFile(inCsv));
    EXPECT_EQ(files()->fullPathForFilename("moved.txt"), inRes) << "removed";

    ASSERT_TRUE(files()->createDirectory(fixtureDir() + "json"));
    // The file leaves "res" for "json", so no copy remains at the remembered place.
    ASSERT_TRUE(files()->renameFile(inRes, fixtureDir() + "json/moved.txt"));
    EXPECT_EQ(files()->fullPathForFilename("moved.txt"), fixtureDir() + "json/moved.txt") << "renamed";

    // Only "res" is searched now and the file lies in "json", so the lookup finds nothing and
    // gives an empty string. That miss must not be remembered either: adding "json" below finds
    // the file again.
    files()->setSearchPaths({"res"});
    EXPECT_EQ(files()->fullPathForFilename("moved.txt"), "") << "search paths replaced";
    files()->addSearchPath("json");
    EXPECT_EQ(files()->fullPathForFilename("moved.txt"), fixtureDir() + "json/moved.txt") << "search path added";

    const std::string other = writeWritable("root/json/moved.txt", "other root");
    // Both roots now hold json/moved.txt, and the added root wins over the fixture folder.
    files()->addResourceRootPath(writableDir() + "root");
    EXPECT_EQ(files()->fullPathForFilename("moved.txt"), other) << "root added";

    // default.txt exists only under these two folders, so the path found tells which one is the
    // default root.
    const std::string inA = writeWritable("a/json/default.txt", "a");
    const std::string inB = writeWritable("b/json/default.txt", "b");
    files()->setDefaultResourceRootPath(writableDir() + "a");
    EXPECT_EQ(files()->fullPathForFilename("default.txt"), inA);
    files()->setDefaultResourceRootPath(writableDir() + "b");
    EXPECT_EQ(files()->fullPathForFilename("default.txt"), inB) << "default root changed";
}

}  // namespace
