// The desktop host end to end: the real `blenvik` program run on the sample assets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include <json/reader.h>

#include "desktop/Host.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

// What one run of the program left behind: its exit code, and its standard output and error merged
// in the order they were written.
struct HostRun {
    // Stays -1 when the program could not be started. A normal exit gives 0 to 255, so -1 cannot
    // pass for a result.
    int code = -1;
    std::string output;
};

// The host is built beside the test programs' folder: <build>/blenvik and <build>/tests/.
std::string hostPath() {
    char self[4096];
    // readlink does not end the text with a null, so the string is built from the returned length.
    // A failure gives -1, answered with an empty path that SetUp's access check then refuses.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string path(self, static_cast<size_t>(n));
    // Two cuts at the last slash: /b/tests/host_test becomes /b/tests, then /b, and the program's
    // name is put after it.
    path = path.substr(0, path.rfind('/'));  // <build>/tests
    return path.substr(0, path.rfind('/')) + "/blenvik";
}

class HostTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        host = hostPath();
        // A fatal failure in SetUp keeps the test's body from running, so a host that was not
        // built gives this one message instead of a failure for each check.
        ASSERT_EQ(::access(host.c_str(), X_OK), 0) << "build the blenvik target first: " << host;
    }

    // Runs the host through the shell and waits for its end. The environment text goes unquoted in
    // front of the command, so it may be an assignment such as XDG_DATA_HOME='...' or a whole "cd
    // ... &&". The arguments are not quoted either: callers put quotes around their paths.
    HostRun run(const std::string& arguments, const std::string& environment = "") {
        std::string command = environment + " '" + host + "' " + arguments + " 2>&1";
        HostRun result;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return result;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
        // pclose waits for the child, so it comes after the read loop has seen the end of the
        // output. Its status is encoded and holds an exit code only when WIFEXITED says so.
        int status = ::pclose(pipe);
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    // The options most runs share: the test's own writable folder, into which relative screenshot
    // names are saved, and a fixed seed that makes runs repeatable. The trailing space lets
    // callers append further options directly.
    std::string own() const { return "--writable '" + writableDir() + "' --seed 7 "; }

    std::string host;
};

// The stamp (seconds) of the first output line holding `what`; -1 when none.
double stampOf(const std::string& output, const std::string& what) {
    // A plain substring search that takes the first hit. "scene GameMapsLayer" would also match
    // "scene GameMapsLayer2", so callers add a newline where the name has to end there.
    size_t at = output.find(what);
    // No real stamp is negative, so a missing line also fails the callers' checks for a time or
    // for a later moment.
    if (at == std::string::npos) return -1;
    size_t lineStart = output.rfind('\n', at);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    // stod reads the number at the start of the line and stops at the first character that does
    // not belong to it: "6.033 s  scene GameStartLayer" gives 6.033. A line that does not start
    // with a number makes it throw.
    return std::stod(output.substr(lineStart, at - lineStart));
}

TEST_F(HostTest, BootsToTheTitleScreenAndPhotographsIt) {
    // The picture is taken at 6.5 s, between the title's arrival at 6.033 and the end of the run
    // at 7.
    HostRun r = run(own() + "--seconds 7 --screenshot 6.5:title.png");
    ASSERT_EQ(r.code, 0) << r.output;
    // Stamps fall on frames of 1/60 s. The launch scene shows at the first frame, the notice one
    // second later, the fade four seconds after that, and the title after one more second and a
    // frame. The tolerance of 1e-3 is far below a frame, so a shift by a single frame fails.
    EXPECT_NEAR(stampOf(r.output, "scene LaunchScene"), 0.017, 1e-3) << r.output;
    EXPECT_NEAR(stampOf(r.output, "scene GameHeadphoneLayer"), 1.017, 1e-3);
    EXPECT_NEAR(stampOf(r.output, "scene fade to GameStartLayer"), 5.017, 1e-3);
    EXPECT_NEAR(stampOf(r.output, "scene GameStartLayer"), 6.033, 1e-3);

    auto* shot = new eng::Image();
    ASSERT_TRUE(shot->initWithImageFile(writableDir() + "title.png")) << r.output;
    EXPECT_EQ(shot->getWidth(), 1136);
    EXPECT_EQ(shot->getHeight(), 640);
    // Rows from the top: the title's background, and its name plate above the middle.
    EXPECT_EQ(shot->getPixel(100, 600), eng::Color4B(0x2a, 0x1f, 0x4a, 255));
    EXPECT_EQ(shot->getPixel(300, 200), eng::Color4B(0xff, 0x6f, 0xa8, 255));
    shot->release();
}

TEST_F(HostTest, ScreenshotsHaveTheFramesPixels) {
    // The design's 1136 points of width scaled to the frame: half the pixels, the same picture.
    struct Case {
        std::string frame;
        int width, height;
        // Worked from the plate's pixel (300, 200) in the 1136 x 640 picture. At half size it is
        // (150, 100). At 852 high there are 212 extra points, half of them above the title, so 200
        // becomes 306.
        int plateX, plateY;  // a pixel of the title's name plate, in the frame's pixels
    } cases[] = {
        {"568x320", 568, 320, 150, 100},
        {"1136x852", 1136, 852, 300, 306},  // taller: 852 points high, the title centred in them
    };
    for (const Case& c : cases) {
        HostRun r = run(own() + "--seconds 7 --frame " + c.frame + " --screenshot 6.5:shot.png");
        ASSERT_EQ(r.code, 0) << r.output;
        auto* shot = new eng::Image();
        ASSERT_TRUE(shot->initWithImageFile(writableDir() + "shot.png")) << r.output;
        EXPECT_EQ(shot->getWidth(), c.width) << c.frame;
        EXPECT_EQ(shot->getHeight(), c.height) << c.frame;
        // A point near the lower left, scaled with the frame so that it stays on the background:
        // (56, 300) in the small frame and (113, 799) in the tall one.
        EXPECT_EQ(shot->getPixel(c.width / 10, c.height - c.height / 16), eng::Color4B(0x2a, 0x1f, 0x4a, 255))
            << c.frame;
        EXPECT_EQ(shot->getPixel(c.plateX, c.plateY), eng::Color4B(0xff, 0x6f, 0xa8, 255)) << c.frame;
        shot->release();
    }
}

TEST_F(HostTest, StartLineNamesEveryAssetFolderInSearchOrder) {
    // The extra folder needs something the host accepts as assets: an empty folder is refused as
    // bad usage before the run starts.
    writeWritable("over/csv/texts.csv", "TID,en\n");
    const std::string sample = BLENVIK_ASSETS_DIR "/";
    // Folders given later are searched first, so "over" can replace files of the sample. The start
    // line names them in search order, the reverse of the command line, and puts a slash after the
    // one given without it.
    HostRun r = run(own() + "--seconds 0.1 --assets '" + sample + "' --assets '" + writableDir() + "over'");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("blenvik: assets " + writableDir() + "over/ then " + sample + ", writable " +
                            writableDir()),
              std::string::npos)
        << r.output;
    // Without --assets the default folders apply, with the generated one searched first.
    HostRun byDefault = run(own() + "--seconds 0.1");
    EXPECT_NE(byDefault.output.find("assets-generated/ then "), std::string::npos) << byDefault.output;
}

TEST_F(HostTest, ScriptedTapLeavesTheTitleForTheMenu) {
    writeWritable("walk.txt",
                  "# boot, then start\n"
                  "at 6.9 tap 568 320   # after the title's opening\n");
    // --until ends the run as soon as the menu shows and makes reaching it the condition for exit
    // code 0; --seconds is then the limit it must be reached within.
    HostRun r = run(own() + "--seconds 10 --until GameMenuScene --script '" + writableDir() + "walk.txt'");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("tap 568 320"), std::string::npos);
    // The tap at 6.9 starts the fade about one frame later, and the menu itself follows after a
    // fade of a second. The tolerance is a little over one frame here.
    EXPECT_NEAR(stampOf(r.output, "scene fade to GameMenuScene"), 6.917, 2e-2) << r.output;
    EXPECT_GT(stampOf(r.output, "scene GameMenuScene"), 7.9);
}

TEST_F(HostTest, TimeAwayInTheBackgroundDoesNotMoveTheBoot) {
    writeWritable("away.txt", "at 2 background\nat 12 foreground\n");
    // The printed clock runs on while the app is in the background, so the limit has to cover the
    // ten seconds away as well: 6.033 + 10 = 16.033.
    HostRun r = run(own() + "--seconds 20 --until GameStartLayer --script '" + writableDir() + "away.txt'");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("background"), std::string::npos);
    // Ten seconds away hold the notice's 4 s: the title comes ten seconds later than usual.
    EXPECT_NEAR(stampOf(r.output, "scene GameStartLayer"), 16.033, 1e-3) << r.output;
}

TEST_F(HostTest, WritableDirectoryDefaultsToTheUsersDataFolder) {
    // No --writable here, so the host works out the folder itself. Pointing XDG_DATA_HOME into the
    // test's folder keeps these runs away from the real data of whoever runs the tests.
    const std::string env = "XDG_DATA_HOME='" + writableDir() + "xdg'";
    HostRun first = run("--seconds 0.1", env);
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_NE(first.output.find("writable " + writableDir() + "xdg/blenvik/"), std::string::npos) << first.output;
    // The second launch is made only for its effect on the stored counter, which reaches 2 only if
    // it found the settings of the first.
    run("--seconds 0.1", env);
    std::string text = readFile(writableDir() + "xdg/blenvik/UserDefault.json");
    Json::Value settings;
    ASSERT_TRUE(Json::Reader().parse(text, settings)) << text;
    EXPECT_EQ(settings["IN_GAME_NUMS"].asInt(), 2) << text;  // two launches counted
}

// A relative writable folder holds the save from one start to the next: the gold the first run
// saved is what the second one starts from.
TEST_F(HostTest, ARelativeWritableFolderKeepsTheSaveFromOneStartToTheNext) {
    // Goes in where run takes the environment: the shell changes folder first, so the relative
    // path is resolved inside the test's own folder. The start line below must show it as an
    // absolute path.
    const std::string inParent = "cd '" + writableDir() + "' &&";
    const std::string args = "--writable rel/player --seed 7 --seconds 90 --level 1 --autoplay";
    const std::regex runGold("results score [0-9]+ grade [A-Z]+ gold ([0-9]+) level 1\n");
    // The ".*" is greedy but the pattern ends at the newline, so the captured number is the gold
    // that closes the saved line.
    const std::regex savedGold("saved level 1 best [0-9]+ .* gold ([0-9]+)\n");
    int saved[2] = {}, earned[2] = {};
    for (int start = 0; start < 2; ++start) {
        HostRun r = run(args, inParent);
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find("writable " + writableDir() + "rel/player/"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("unreadable"), std::string::npos) << r.output;
        std::smatch got, kept;
        ASSERT_TRUE(std::regex_search(r.output, got, runGold)) << r.output;
        ASSERT_TRUE(std::regex_search(r.output, kept, savedGold)) << r.output;
        earned[start] = std::stoi(got[1]);
        saved[start] = std::stoi(kept[1]);
    }
    EXPECT_GT(earned[1], 0);
    // Compared with the first run's saved total and not with a fixed number, so the gold a new
    // player starts with does not matter. A second start from a fresh save would lack what the
    // first one earned.
    EXPECT_EQ(saved[1], saved[0] + earned[1]) << "the second start read the first one's save";
    std::error_code ec;
    // With an error code the iterator does not throw: a folder that cannot be opened simply gives
    // no entries.
    for (const auto& entry : std::filesystem::directory_iterator(writableDir() + "rel/player", ec)) {
        EXPECT_EQ(entry.path().filename().string().find(".bad"), std::string::npos) << entry.path();
    }
}

// Relative asset folders find the level's files: its beat chart is read and the run plays.
TEST_F(HostTest, RelativeAssetFoldersFindTheLevelsFiles) {
    // Made relative to the source folder because the run below changes into that folder first;
    // from another one the same text would point elsewhere.
    const std::string generated =
        std::filesystem::relative(BLENVIK_GENERATED_ASSETS_DIR, BLENVIK_SOURCE_DIR).string();
    HostRun r = run(own() + "--assets assets --assets '" + generated + "' --seconds 90 --level 1 --autoplay",
                    "cd '" BLENVIK_SOURCE_DIR "' &&");
    ASSERT_EQ(r.code, 0) << r.output;
    // The host prints the resolved folder, so the expected text is joined and normalised in the
    // same way: /src/../build/x becomes /build/x. The generated folder was given last and
    // therefore comes first.
    EXPECT_NE(r.output.find("assets " + (std::filesystem::path(BLENVIK_SOURCE_DIR) / generated).lexically_normal().string() +
                            "/ then " BLENVIK_SOURCE_DIR "/assets/"),
              std::string::npos)
        << r.output;
    // A level whose chart is not found would name the beat chart in the output. The absence of
    // that text together with a perfect count above zero shows that the chart was read and played.
    EXPECT_EQ(r.output.find("beat chart"), std::string::npos) << r.output;
    EXPECT_TRUE(std::regex_search(r.output, std::regex("results perfect [1-9][0-9]* "))) << r.output;
}

// Temporary files that a killed run left beside its screenshots go at the next start.
TEST_F(HostTest, AStartRemovesTheTemporariesAKilledRunLeftBesideItsScreenshots) {
    // The two leftovers lie in different folders: one beside the screenshot's target, outside the
    // writable folder of this run, the other beside the save. Both places have to be cleaned.
    const std::string shot = writeWritable("shots/title.png.tmp-Qw3rT9", "half a picture");
    const std::string save = writeWritable("own/userdataVelvo.dt.tmp-a1B2c3", "half a save");
    // Ageing comes after the writing, since writing gives a file a fresh time.
    ageFile(shot, 3600);
    ageFile(save, 3600);
    HostRun r = run("--writable '" + writableDir() + "own' --seconds 0.3 --screenshot 0.2:" + writableDir() + "shots/title.png");
    ASSERT_EQ(r.code, 0) << r.output;
    auto* files = eng::FileUtils::getInstance();
    EXPECT_FALSE(files->isFileExist(shot)) << r.output;
    EXPECT_FALSE(files->isFileExist(save)) << r.output;
    // The clean-up must take only the leftover; the picture of this run, in the same folder under
    // the final name, stays.
    EXPECT_TRUE(files->isFileExist(writableDir() + "shots/title.png"));
}

// The default asset folders are checked as --assets folders are.
TEST_F(HostTest, MissingDefaultAssetFoldersAreBadUsage) {
    eng::FileUtils::getInstance()->createDirectory(writableDir() + "empty");
    struct Case {
        std::vector<std::string> defaults;
        std::string message;
    } cases[] = {
        {{writableDir() + "gone/", BLENVIK_GENERATED_ASSETS_DIR "/"},
         "the default asset folder \"" + writableDir() + "gone/\": no such folder"},
        {{writableDir() + "empty/"}, "the default asset folder \"" + writableDir() + "empty/\": no \"texts.csv\""},
    };
    for (const Case& c : cases) {
        // Calls the parser directly instead of starting the program, because the defaults are
        // fixed in it. Roots already present in the options play the part of the defaults while no
        // --assets is given. Each case gets new options, so nothing parsed before carries over.
        host::Options options;
        options.assetRoots = c.defaults;
        std::string error;
        bool help = false;
        EXPECT_FALSE(host::parseArguments({"--seconds", "1"}, options, error, help));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The same arguments with good folders are accepted, which shows that the refusals above came
    // from the folders and not from the arguments.
    host::Options options;
    options.assetRoots = {BLENVIK_ASSETS_DIR "/", BLENVIK_GENERATED_ASSETS_DIR "/"};
    std::string error;
    bool help = false;
    EXPECT_TRUE(host::parseArguments({"--seconds", "1"}, options, error, help)) << error;
}

TEST_F(HostTest, StartsALevelOrAChartRunThroughTheLoadingScene) {
    // The plain level's layer name ends in a newline, as it would otherwise also match the chart
    // layer, whose name only adds a 2.
    struct Case {
        std::string arguments;
        std::string layer;
        double handOver;  // the loading scene hands over 3 s after it starts (a chart run a frame later)
    } cases[] = {
        {"--level 1 --autoplay", "scene GameMapsLayer\n", 3.033},
        {"--song 1 --variant 2", "scene GameMapsLayer2", 3.050},
        {"--song 2", "scene GameMapsLayer2", 3.050},
    };
    for (const Case& c : cases) {
        HostRun r = run(own() + "--seconds 4 " + c.arguments);
        ASSERT_EQ(r.code, 0) << r.output;
        // The loading scene shows at the second frame, 0.033 s. Three seconds later is 3.033, and
        // one frame more for a chart run makes 3.050. Four seconds of run are enough for each
        // case.
        EXPECT_NEAR(stampOf(r.output, "scene GameLoadingScene"), 0.033, 1e-3) << c.arguments << "\n" << r.output;
        EXPECT_NEAR(stampOf(r.output, c.layer), c.handOver, 1e-3) << c.arguments << "\n" << r.output;
        EXPECT_EQ(r.output.find("GameHeadphoneLayer"), std::string::npos) << "no boot screens";
    }
    // A level without a beat chart or level files goes home: index 2 of the level order is level 2
    // (level 7, at index 0, has the sample chart).
    HostRun home = run(own() + "--seconds 6 --level 2");
    // The time is the sign that loading was tried first: a menu shown after more than 5 s comes
    // from the level giving up, not from a start that skipped the level.
    EXPECT_GT(stampOf(home.output, "scene GameMenuScene"), 5) << home.output;
}

// The developer screens that no screen of the game opens: straight away, without the boot screens.
TEST_F(HostTest, ToolOpensTheTestSceneOrTheCipherScreen) {
    // The newline after each scene name makes the match end there, so a longer name with the same
    // beginning does not count.
    const char* const cases[][2] = {{"test", "scene RGameScene\n"}, {"cipher", "scene EncryptUI\n"}};
    for (const auto& c : cases) {
        HostRun r = run(own() + "--seconds 1 --screenshot 0.5:" + c[0] + ".png --tool " + c[0]);
        ASSERT_EQ(r.code, 0) << r.output;
        // The second frame, the same moment at which a level start shows its loading scene: a boot
        // would put the launch scene there and the title only at 6.033.
        EXPECT_NEAR(stampOf(r.output, c[1]), 0.033, 1e-3) << r.output;
        EXPECT_EQ(r.output.find("GameHeadphoneLayer"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("could not be made"), std::string::npos) << r.output;
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(writableDir() + c[0] + ".png")) << r.output;
    }
}

// Level 1 under autoplay, collisions on, to its end: the totals once, all judgements perfect.
TEST_F(HostTest, PrintsTheRunsTotalsWhenTheResultsOpen) {
    HostRun r = run(own() + "--seconds 90 --level 1 --autoplay");
    const std::regex totals("results perfect [1-9][0-9]* cool 0 pass 0 miss 0 progress 100\\n");
    // Counts the matches over the whole output, so a results screen that printed its totals twice
    // would fail as well as one that never opened. The pattern's [1-9] refuses a run with no
    // perfect at all.
    EXPECT_EQ(std::distance(std::sregex_iterator(r.output.begin(), r.output.end(), totals), std::sregex_iterator()), 1)
        << r.output;
    EXPECT_GT(stampOf(r.output, "results perfect "), 3) << r.output;
}

// After the totals, the run's score, grade and gold; at exit, what the save file holds for the
// level, read again from the file.
TEST_F(HostTest, PrintsScoreGradeAndGoldAndWhatWasSaved) {
    HostRun r = run(own() + "--seconds 90 --level 1 --autoplay");
    ASSERT_EQ(r.code, 0) << r.output;
    // The totals, the reckoning and the saved line are read from one output, so the numbers are
    // checked against each other and not against constants that would change with the sample
    // chart.
    std::smatch totals, reckoned, saved;
    ASSERT_TRUE(std::regex_search(r.output, totals, std::regex("results perfect ([0-9]+) cool 0 pass 0"))) << r.output;
    ASSERT_TRUE(std::regex_search(r.output, reckoned,
                                  std::regex("results score ([0-9]+) grade (SSS|SS|S|A|B|C) gold ([0-9]+) level 1\n")))
        << r.output;
    const int perfect = std::stoi(totals[1]);
    // With 12 perfects, for example, the score has to be 1200 and the gold 3 * 2 * 12 = 72.
    EXPECT_EQ(std::stoi(reckoned[1]), 100 * perfect);
    EXPECT_EQ(std::stoi(reckoned[3]), 3 * 2 * perfect)
        << "two gold a perfect in the hard model, three times for the first full completion";
    // Both stamps come from the same frame, so exact equality is right here although they are
    // doubles: the two texts parse to the same value.
    EXPECT_EQ(stampOf(r.output, "results score"), stampOf(r.output, "results perfect"));
    ASSERT_TRUE(std::regex_search(r.output, saved, std::regex("saved level 1 best ([0-9]+) complete [0-9]+ perfect ([0-9]+) "
                                                              "good 0 jump [0-9]+ glide [0-9]+ flight [0-9]+ gold [0-9]+\n")))
        << r.output;
    // The best score equals this run's score because the save had no earlier run of the level to
    // keep.
    EXPECT_EQ(saved[1], reckoned[1]);
    EXPECT_EQ(std::stoi(saved[2]), perfect);
    // The saved line comes after the stop: it is read back from the file at exit, so it shows what
    // was stored and not what the running game held in memory.
    EXPECT_GT(r.output.find("saved level"), r.output.find("stop after"));
}

// "on" steps wait for a scene to show (or a results screen to open), the n-th time; a tap may
// name a node of the running scene.
TEST_F(HostTest, StepsWaitForTheirSceneAndTapNodesByName) {
    // The third line asks for the second showing of the menu, which does not happen in this run.
    // It is there to be left over.
    writeWritable("on.txt",
                  "on GameStartLayer 0.5 tap root   # the title's touch panel\n"
                  "on GameMenuScene 0.25 screenshot menu.png\n"
                  "on GameMenuScene#2 0 tap 1 1\n");
    HostRun r = run(own() + "--seconds 9 --script '" + writableDir() + "on.txt'");
    // A step that was not reached makes the exit code 1 even though the two before it ran. The
    // time checks below show that those two did.
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NEAR(stampOf(r.output, "tap root"), stampOf(r.output, "scene GameStartLayer") + 0.5, 1e-3) << r.output;
    // The tap is handled one frame, 0.017 s, before the fade is announced.
    EXPECT_NEAR(stampOf(r.output, "scene fade to GameMenuScene"), stampOf(r.output, "tap root") + 0.017, 1e-3);
    EXPECT_NEAR(stampOf(r.output, "screenshot " + writableDir() + "menu.png"), stampOf(r.output, "scene GameMenuScene") + 0.25,
                1e-3);
    EXPECT_NE(r.output.find("not reached: the step on GameMenuScene#2 (script line 3)"), std::string::npos) << r.output;

    // A name that matches no node in the running scene is a failed step and not a tap on nothing,
    // so a script cannot pass silently after a node is renamed.
    writeWritable("missing.txt", "on GameStartLayer 0 tap no_such_node\n");
    HostRun missing = run(own() + "--seconds 7 --script '" + writableDir() + "missing.txt'");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.output.find("tap: no node \"no_such_node\" in GameStartLayer"), std::string::npos) << missing.output;
}

// What `scripts/run` plays with no arguments: the whole loop, for a player who has done both
// tutorials, with a screenshot of each screen.
TEST_F(HostTest, PlaysTheWholeLoopOfItsLoopScript) {
    // The settings file is written before the program starts, so that both tutorials count as done
    // and do not hold up the script's steps.
    writeWritable("UserDefault.json", "{\"isTutorial\": true, \"isFinishSOSTutorial\": true}\n");
    HostRun r = run("--writable '" + writableDir() + "' --seed 1 --autoplay --seconds 150 --script '" BLENVIK_SOURCE_DIR
                    "/desktop/loop.txt'");
    ASSERT_EQ(r.code, 0) << r.output;
    const char* const kScenes[] = {"LaunchScene", "GameHeadphoneLayer", "GameStartLayer", "GameMenuScene",
                                   "GameSelectRole", "GameLoadingScene", "GameMapsLayer", "results perfect",
                                   "scene fade to GameMapsLayer", "results perfect", "GameLoadingScene",
                                   "GameMenuScene", "stop after"};
    // Each search starts just past the hit before, so the list is checked for its order as well as
    // its presence. "results perfect" stands in it twice because the restart must print its own
    // totals after the first ones.
    size_t at = 0;
    for (const char* scene : kScenes) {
        const size_t found = r.output.find(scene, at);
        ASSERT_NE(found, std::string::npos) << scene << " after " << at << "\n" << r.output;
        at = found + 1;
    }
    std::smatch first, saved;
    ASSERT_TRUE(std::regex_search(r.output, first, std::regex("results perfect ([0-9]+) cool ([0-9]+) pass ([0-9]+) miss ([0-9]+) progress ([0-9]+)\n")));
    const std::string totals = first[0];
    // Looks for the identical line, starting one character after the first one so that it does not
    // find itself. The restart must give the same counts in each column.
    EXPECT_NE(r.output.find(totals, first.position(0) + 1), std::string::npos) << "the restart plays the same run";
    EXPECT_EQ(first[5], "100") << "collisions on, the run reaches the level's end";
    EXPECT_EQ(first[4], "0");
    ASSERT_TRUE(std::regex_search(r.output, saved, std::regex("saved level 1 best [0-9]+ complete ([0-9]+) perfect ([0-9]+) ")));
    EXPECT_EQ(saved[1], "2") << "both runs finished the level";
    // The saved count adds up over runs: a first run with 40 perfects has to leave 80 after the
    // restart.
    EXPECT_EQ(std::stoi(saved[2]), 2 * std::stoi(first[1])) << "both runs counted";
    for (const char* shot : {"01-launch.png", "05-role-selection.png", "08-results.png", "11-menu-again.png"}) {
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(writableDir() + shot)) << shot;
    }
}

// `desktop/chart-loved.txt`: a chart run chosen from the loved-songs list, with its song and
// chart named at the results, restarted with the same totals, and both runs saved under level 7.
TEST_F(HostTest, PlaysAChartRunFromTheLovedSongsList) {
    writeWritable("UserDefault.json", "{\"isTutorial\": true, \"isFinishSOSTutorial\": true, \"LOVE_DIS\": \"1\"}\n");
    HostRun r = run("--writable '" + writableDir() + "' --seed 1 --autoplay --seconds 120 --script '" BLENVIK_SOURCE_DIR
                    "/desktop/chart-loved.txt'");
    ASSERT_EQ(r.code, 0) << r.output;
    // The chart number of the tapped difficulty comes back in the results line, so the steps also
    // show that the choice made in the list is the chart that was played. Song and chart are named
    // twice, for the run and its restart.
    const char* const kSteps[] = {"scene GameMenuScene", "tap b_loved", "tap b_arrow", "tap b_difficulty_2",
                                  "scene GameSelectRole", "scene GameLoadingScene", "scene GameMapsLayer2",
                                  "results song 1 chart 2", "scene fade to GameMapsLayer2", "results song 1 chart 2",
                                  "scene GameLoadingScene", "scene GameMenuScene", "stop after"};
    // Searches in order, each time from just past the last hit, so the second results line cannot
    // be met by the first.
    size_t at = 0;
    for (const char* step : kSteps) {
        const size_t found = r.output.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " after " << at << "\n" << r.output;
        at = found + 1;
    }
    std::smatch first, saved;
    ASSERT_TRUE(std::regex_search(r.output, first, std::regex("results perfect ([0-9]+) cool [0-9]+ pass [0-9]+ miss [0-9]+ progress [0-9]+\n")));
    EXPECT_NE(r.output.find(first.str(0), first.position(0) + 1), std::string::npos) << "the restart plays the same run";
    // A complete count of 2 in the pattern itself means that a run lost from the save shows up as
    // no match, before the perfect counts are compared.
    ASSERT_TRUE(std::regex_search(r.output, saved, std::regex("saved level 7 best [0-9]+ complete 2 perfect ([0-9]+) ")))
        << r.output;
    EXPECT_EQ(std::stoi(saved[1]), 2 * std::stoi(first[1])) << "both runs counted under level 7";
}

// `desktop/chart-world.txt`: the world level's start spends its tickets on a random song and
// chart, named at the results, whose favourite offer the script's last screenshot shows.
TEST_F(HostTest, PlaysAChartRunFromTheWorldLevel) {
    writeWritable("UserDefault.json", "{\"isTutorial\": true, \"isFinishSOSTutorial\": true}\n");
    HostRun r = run("--writable '" + writableDir() + "' --seed 1 --autoplay --seconds 50 --script '" BLENVIK_SOURCE_DIR
                    "/desktop/chart-world.txt'");
    ASSERT_EQ(r.code, 0) << r.output;
    // "saved level 7 best" stands after "stop after" because that line is printed at exit.
    // "results song " is left open at its end, since the song is drawn at random.
    const char* const kSteps[] = {"scene GameMenuScene", "tap startLayout", "scene GameSelectRole", "scene GameLoadingScene",
                                  "scene GameMapsLayer2", "results perfect", "results song ", "stop after",
                                  "saved level 7 best"};
    size_t at = 0;
    for (const char* step : kSteps) {
        const size_t found = r.output.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " after " << at << "\n" << r.output;
        at = found + 1;
    }
    std::smatch chosen;
    // Accepts either song and any of the three charts: the test holds for whatever the draw gives
    // and does not depend on the seed's outcome.
    ASSERT_TRUE(std::regex_search(r.output, chosen, std::regex("results song ([12]) chart ([123])\n"))) << r.output;
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(writableDir() + "world-04-favourite-offer.png"));
}

// `desktop/editor.txt`: the level editor builds and saves level 7's first segment (and the
// chart's later ones), photographs itself and test-plays the saved files to their results.
TEST_F(HostTest, TheEditorScriptBuildsASegmentAndTestPlaysIt) {
    writeWritable("UserDefault.json", "{\"isTutorial\": true, \"isFinishSOSTutorial\": true}\n");
    HostRun r = run("--writable '" + writableDir() + "' --editor --autoplay --seed 1 --seconds 90 --script '"
                    BLENVIK_SOURCE_DIR "/desktop/editor.txt'");
    ASSERT_EQ(r.code, 0) << r.output;
    // The steps run from input in the editor to the demo button, and from there through the
    // loading scene to a finished run, so the files saved by the editor have to be playable and
    // not only present.
    const char* const kSteps[] = {"scene GameWorld", "tap 468 356", "key r", "scroll -2", "screenshot",
                                  "tap btn_demo", "scene fade to GameLoadingScene", "scene GameMapsLayer",
                                  "results perfect", "stop after", "saved level 7 best"};
    size_t at = 0;
    for (const char* step : kSteps) {
        const size_t found = r.output.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " after " << at << "\n" << r.output;
        at = found + 1;
    }
    // A step that never had its turn would leave the built segment incomplete, so this is checked
    // before the saved files are read.
    EXPECT_EQ(r.output.find("not reached"), std::string::npos) << r.output;
    // The searches below include the writer's spacing around the colon; a different JSON layout
    // would fail them with the same content.
    const std::string map = readFile(writableDir() + "LevelMap7/Map_200.json");
    EXPECT_NE(map.find("\"isGround\" : true"), std::string::npos) << map;
    EXPECT_NE(map.find("\"rotate\" : 90"), std::string::npos) << map;
    EXPECT_NE(map.find("\"type\" : 2"), std::string::npos) << map;
    EXPECT_NE(readFile(writableDir() + "LevelMap7/Note_200.json").find("note_2_1.png"), std::string::npos);
    for (const char* shot : {"editor-01-segment.png", "editor-02-results.png"}) {
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(writableDir() + shot)) << shot;
    }
}

// A chart run of the sample song's second chart under autoplay reaches its results once.
TEST_F(HostTest, PrintsAChartRunsTotalsWhenItsResultsOpen) {
    HostRun r = run(own() + "--seconds 40 --song 1 --variant 2 --autoplay");
    ASSERT_EQ(r.code, 0) << r.output;
    // Progress is left open here, unlike in the level run above, where it has to be 100.
    const std::regex totals("results perfect [1-9][0-9]* cool 0 pass 0 miss 0 progress [0-9]+\\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(r.output.begin(), r.output.end(), totals), std::sregex_iterator()), 1)
        << r.output;
    // The totals must come after the chart layer appeared. A missing layer line would count as -1
    // and pass this comparison, but a missing results line would not.
    EXPECT_GT(stampOf(r.output, "results perfect "), stampOf(r.output, "scene GameMapsLayer2")) << r.output;
}

// The monkey from boot: its steps, the scenes it reached, no violation; its step list played
// back through --script shows the same scenes at the same frames.
TEST_F(HostTest, MonkeyPlaysFromBootAndItsStepsReplay) {
    // The recorded run and its replay get separate writable folders, so the replay starts from the
    // same empty state and does not find the save or settings of the first.
    HostRun r = run("--writable '" + writableDir() + "first/' --monkey 60 --seed 2");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("monkey: seed 2, 60 s"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\nstep at "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("monkey: scenes reached\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("monkey: 0 violations"), std::string::npos) << r.output;
    const std::string steps = readFile(writableDir() + "first/monkey-steps.txt");
    // Asserted because the replay below is only meaningful with recorded steps; a script without
    // any would just boot.
    ASSERT_NE(steps.find("\nat "), std::string::npos) << steps;

    HostRun replay = run("--writable '" + writableDir() + "second/' --monkey 60 --seed 2 --script '" + writableDir() +
                         "first/monkey-steps.txt'");
    ASSERT_EQ(replay.code, 0) << replay.output;
    // Keeps the scene lines with their stamps, so comparing the two texts checks the order of the
    // scenes and their times to the printed digit. Other lines, such as the steps, differ between
    // a recording and a replay and are left out.
    auto scenes = [](const std::string& output) {
        std::string lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) {
            if (line.find(" s  scene ") != std::string::npos) lines += line + "\n";
        }
        return lines;
    };
    // Without this, two outputs with no scene line at all would count as equal.
    EXPECT_GT(scenes(r.output).size(), 0u);
    EXPECT_EQ(scenes(replay.output), scenes(r.output));
    EXPECT_EQ(replay.output.find("\nstep at "), std::string::npos) << "a replay takes no steps of its own";
}

// Found by the monkey (seed 10): SOS tapped before the run's first note starts the free help
// and hides the button; the first note's tutorial tip then paused the run asking for a tap
// on that hidden button, for good.
// Found by the monkey (seed 3): the settings' about screen did not close on Back, and the
// settings under it waited for its close for good.
TEST_F(HostTest, MonkeyReplaysOfFoundDeadEndsRunClean) {
    struct Case {
        const char* script;
        const char* seconds;
        const char* seed;
        // A scene the replay has to get to. A run that stalled earlier could also show no
        // violation, so the absence of one is not enough.
        const char* reached;
    };
    const Case cases[] = {
        {"sos-before-first-note.txt", "120", "10", "scene GameMapsLayer"},
        {"about-then-back.txt", "60", "3", "scene GameMenuScene"},
    };
    for (const Case& c : cases) {
        // Each script gets a folder named after it, so the second replay does not start from the
        // save of the first.
        HostRun r = run("--writable '" + writableDir() + c.script + "/' --monkey " + c.seconds + " --seed " + c.seed +
                        " --script '" BLENVIK_SOURCE_DIR "/tests/desktop/monkey/" + c.script + "'");
        EXPECT_EQ(r.code, 0) << c.script << "\n" << r.output;
        EXPECT_EQ(r.output.find("VIOLATION"), std::string::npos) << c.script << "\n" << r.output;
        EXPECT_NE(r.output.find(c.reached), std::string::npos) << c.script << "\n" << r.output;
    }
}

TEST_F(HostTest, BadUsageAndUnreachedGoalsFail) {
    writeWritable("bad.txt", "at 1 tap 5 5\nat two tap 1 1\n");
    writeWritable("inf.txt", "at inf tap 5 5\n");
    // 1e99 fits a double but not a float, whose largest value is about 3.4e38, so as a coordinate
    // it counts as not finite. For --seconds the table uses 1e999, which is beyond a double too.
    writeWritable("far.txt", "at 1 tap 1e99 5\n");
    writeWritable("count.txt", "on results#0 1 tap 5 5\n");
    writeWritable("infname.txt", "at 1 tap inf 5\n");
    writeWritable("scroll.txt", "at 1 scroll 5 5\n");
    writeWritable("wheel.txt", "at 1 scroll 5 5 inf\n");
    writeWritable("late.txt", "at 0.2 tap 5 5\nat 3 screenshot late.png\n");
    eng::FileUtils::getInstance()->createDirectory(writableDir() + "empty");
    // One scene file and no texts.csv: either of the two is enough for a folder to be accepted,
    // and its row in the table expects exit code 0.
    writeWritable("sceneonly/res/scene/Only.csb", "{}");
    struct Case {
        std::string arguments;
        // 2 means the arguments or the script were refused, 1 that the run took place but missed a
        // step or its --until scene, 0 that it succeeded or printed the help.
        int code;
        std::string message;
    } cases[] = {
        {"--seconds abc", 2, "--seconds takes a number"},
        {"--frame 100by200", 2, "--frame takes WIDTHxHEIGHT"},
        {"--screenshot title.png", 2, "--screenshot takes <seconds>:<file.png>"},
        {"--script '" + writableDir() + "bad.txt'", 2, "line 2: expected \"at <seconds> <step>\""},
        {"--script '" + writableDir() + "none.txt'", 2, "cannot read the script"},
        {"--bogus 1", 2, "unknown option \"--bogus\""},
        {"--seconds 1 --bogus", 2, "unknown option \"--bogus\""},
        {"--seconds 1 stray", 2, "unknown argument \"stray\""},
        {"--seconds", 2, "--seconds needs a value"},
        {"--seconds inf", 2, "--seconds: \"inf\" is not finite"},
        {"--seconds 1e999", 2, "--seconds: \"1e999\" is not finite"},
        {"--seconds nan", 2, "--seconds: \"nan\" is not finite"},
        {"--seed inf", 2, "--seed: \"inf\" is not finite"},
        {"--frame 1136xinf", 2, "--frame: \"inf\" is not finite"},
        {"--frame 1136.5x640", 2, "--frame takes WIDTHxHEIGHT in pixels (whole numbers"},
        {"--screenshot inf:a.png", 2, "the time \"inf\" is not finite"},
        {"--script '" + writableDir() + "inf.txt'", 2, "line 1: expected \"at <seconds> <step>\": the time \"inf\" is not finite"},
        {"--script '" + writableDir() + "far.txt'", 2, "line 1: tap needs x and y: \"1e99\" is not finite"},
        {"--script '" + writableDir() + "count.txt'", 2, "line 1: expected \"on <event>[#n] <seconds> <step>\": \"results#0\": the count"},
        {"--script '" + writableDir() + "infname.txt'", 2, "line 1: tap needs x and y: \"inf\" is not finite"},
        {"--assets '" + writableDir() + "missing'", 2, "--assets \"" + writableDir() + "missing/\": no such folder"},
        {"--assets '" + writableDir() + "empty'", 2, "no \"texts.csv\" (csv/texts.csv) and no scene files"},
        {"--assets '" + writableDir() + "empty' --assets '" + writableDir() + "missing'", 2, "no such folder"},
        {own() + "--seconds 0.1 --assets '" + writableDir() + "sceneonly'", 0, "assets " + writableDir() + "sceneonly/"},
        {own() + "--seconds 1 --script '" + writableDir() + "late.txt'", 1, "not reached: the step at 3 s (script line 2)"},
        {own() + "--seconds 1 --screenshot 2:late.png", 1, "not reached: the step at 2 s"},
        {own() + "--seconds 0.5 --until GameStartLayer", 1, "scene GameStartLayer not reached within 0.5 s"},
        {"--monkey -1", 2, "--monkey takes a number of seconds, not \"-1\""},
        {"--monkey 10 --level 1", 2, "--monkey plays from boot"},
        {"--monkey 10 --monkey-weights widget=x", 2, "--monkey-weights: widget takes a whole number from 0 to 1000"},
        {"--monkey 10 --monkey-weights autoplay=101", 2, "--monkey-weights: autoplay takes a whole number from 0 to 100"},
        {"--monkey 10 --monkey-weights tap=5", 2, "--monkey-weights: \"tap=5\" is not NAME=N"},
        {"--level 25", 2, "--level takes a whole number from 0 to 24, not \"25\""},
        {"--level 1.5", 2, "--level takes a whole number from 0 to 24"},
        {"--song x", 2, "--song takes a whole number from 1"},
        {"--song 1 --variant 4", 2, "--variant takes a whole number from 1 to 3"},
        {"--variant 2", 2, "--variant chooses the chart of --song: give --song too"},
        {"--level 1 --song 1", 2, "--level and --song each start a run: give one of them"},
        {"--tool editor", 2, "--tool takes test or cipher, not \"editor\""},
        {"--tool test --level 1", 2, "--tool opens a developer screen instead of a run"},
        {"--tool", 2, "--tool needs a value"},
        {"--editor --tool test", 2, "--editor opens the level editor instead of a run or another tool"},
        {"--editor --level 1", 2, "--editor opens the level editor instead of a run or another tool"},
        {"--script '" + writableDir() + "scroll.txt'", 2, "line 1: scroll needs x, y and the amount"},
        {"--script '" + writableDir() + "wheel.txt'", 2, "line 1: scroll needs x, y and the amount: \"inf\" is not finite"},
        {"--autoplay --help", 0, "--autoplay"},
        {"--help", 0, "usage: blenvik"},
    };
    for (const Case& c : cases) {
        // Several rows give no --writable, so the data folder is redirected for each of them and
        // nothing reaches the real one.
        HostRun r = run(c.arguments, "XDG_DATA_HOME='" + writableDir() + "xdg'");
        EXPECT_EQ(r.code, c.code) << c.arguments << "\n" << r.output;
        // The messages are found wherever the program prints them, as run merges the error stream
        // into the output.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << "\n" << r.output;
    }
}

}  // namespace

namespace {

// `desktop/lottery.txt`: the lottery from the main menu, a gold draw after the box's diamond
// trade, its prizes named and paid, and Back to a new main menu.
TEST_F(HostTest, PlaysAGoldDrawOfTheLotteryFromTheMenu) {
    writeWritable("UserDefault.json", "{\"isTutorial\": true, \"isFinishSOSTutorial\": true}\n");
    HostRun r = run("--writable '" + writableDir() + "' --seed 1 --seconds 35 --script '" BLENVIK_SOURCE_DIR
                    "/desktop/lottery.txt'");
    ASSERT_EQ(r.code, 0) << r.output;
    // "tap b_gold" stands twice with "tap b_define" between: the first tap brings up the offer to
    // trade diamonds, the second makes the draw once the trade has supplied the gold.
    const char* const kSteps[] = {"scene GameMenuScene", "tap b_lottery", "scene fade to GameLuckyDrawLayer",
                                  "scene GameLuckyDrawLayer", "tap b_gold", "tap b_define", "tap b_gold",
                                  "lottery prizes", "tap rewardsBg", "tap button", "scene fade to GameMenuScene",
                                  "scene GameMenuScene", "stop after"};
    // Each name is searched from just past the last hit, so the second b_gold and the second menu
    // must be separate lines.
    size_t at = 0;
    for (const char* step : kSteps) {
        const size_t found = r.output.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " after " << at << "\n" << r.output;
        at = found + 1;
    }
    std::smatch prizes;
    // Up to three prize pictures may come before the gold. The repeated group takes number 1 and
    // keeps only its last name, so the gold is group 2 and the diamonds group 3.
    ASSERT_TRUE(std::regex_search(r.output, prizes, std::regex("lottery prizes( [a-z_]+\\.png){0,3} gold ([0-9]+) diamonds ([0-9]+)")))
        << r.output;
    // The player has 8 diamonds before the trade and pays 3 of them, which leaves 5. A prize that
    // added diamonds under this seed would change the number.
    EXPECT_EQ(std::stoi(prizes[3]), 8 - 3) << "3 diamonds traded for the draw's gold";
    EXPECT_GE(std::stoi(prizes[2]), 888) << "the draw's 1000 gold came from the trade";
    for (const char* shot : {"lottery-1-machine.png", "lottery-2-prizes.png", "lottery-3-menu-again.png"}) {
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(writableDir() + shot)) << shot;
    }
}

}  // namespace
