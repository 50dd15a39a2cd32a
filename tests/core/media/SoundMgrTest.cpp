/*
 * Drives the sound manager on a clock the tests move by hand and reads the results from the
 * returned audio ids, the engine's call log and the stored settings. Effects are limited by an
 * interval per path, music follows its own switch, and the switches are kept in UserDefault. Every
 * test but the last starts with withTable, which lays down a sound table and hands back the
 * manager.
 */
#include "core/media/SoundMgr.h"

#include <string>
#include <vector>

#include "core/data/Csv.h"
#include "core/data/EncryptUtil.h"
#include "engine/base/Clock.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/Harness.h"

namespace testing_support {
namespace {

// What playEffect and playMusic return when nothing was started.
constexpr int kNone = eng::AudioEngine::INVALID_AUDIO_ID;

class SoundMgrTest : public Harness {
protected:
    // A table of the test's own, laid over the sample one.
    SoundMgr* withTable(const std::string& rows) {
        // Written before getInstance, so the rows are in place when the manager first needs them.
        // Each row brings its own CRLF; an empty string leaves a table with only a header.
        writeFixture("csv/sound.csv", "ID,IsMusic,Interval\r\n" + rows);
        return SoundMgr::getInstance();
    }

    // Counts the play2d calls for one path that reached the engine; an effect the manager refuses
    // leaves no such call.
    static int starts(const std::string& path) {
        int count = 0;
        for (const auto& call : eng::AudioEngine::getCallLog()) {
            if (call.op == "play2d" && call.path == path) ++count;
        }
        return count;
    }

    // The clock takes seconds. A negative value sets it back.
    static void advanceMs(double ms) { eng::Clock::advance(ms / 1000.0); }
};

constexpr const char* kButton = "effect/button.mp3";

TEST_F(SoundMgrTest, AnEffectStartsAgainOnlyOnceItsIntervalHasPassed) {
    SoundMgr* sound = withTable("effect/button.mp3,0,100\r\n");
    // start ---50ms--- refused ---50ms--- starts (100 ms after the first) ---99ms--- refused
    EXPECT_NE(sound->playEffect(kButton, false), kNone);
    advanceMs(50);
    EXPECT_EQ(sound->playEffect(kButton, false), kNone);
    advanceMs(50);
    // Exactly 100 ms is enough. The refused try at 50 ms did not restart the interval, or this
    // call would come only 50 ms after it and be refused too.
    EXPECT_NE(sound->playEffect(kButton, false), kNone);
    advanceMs(99);
    EXPECT_EQ(sound->playEffect(kButton, false), kNone);
    EXPECT_EQ(starts(kButton), 2);
}

TEST_F(SoundMgrTest, StoppingWithItsPathReleasesTheInterval) {
    // The clock stands still in this test, so only stopEffect can make a second start possible.
    SoundMgr* sound = withTable("effect/button.mp3,0,1000\r\n");
    int id = sound->playEffect(kButton, false);
    ASSERT_NE(id, kNone);
    sound->stopEffect(static_cast<unsigned>(id), "");
    EXPECT_EQ(sound->playEffect(kButton, false), kNone) << "an empty path releases nothing";

    sound->stopEffect(static_cast<unsigned>(id), kButton);
    EXPECT_NE(sound->playEffect(kButton, false), kNone);
}

TEST_F(SoundMgrTest, AClockSetBackKeepsEffectsSilentUntilItCatchesUp) {
    SoundMgr* sound = withTable("effect/button.mp3,0,100\r\n");
    // Has no row in this test's table, yet it plays and gets an interval of its own.
    const char* unlisted = "effect/death.mp3";  // interval 0
    ASSERT_NE(sound->playEffect(kButton, false), kNone);
    ASSERT_NE(sound->playEffect(unlisted, false), kNone);

    // The time since the last start is now -5000 ms, less than even an interval of 0, so both
    // effects are refused.
    advanceMs(-5000);
    EXPECT_EQ(sound->playEffect(kButton, false), kNone);
    EXPECT_EQ(sound->playEffect(unlisted, false), kNone);
    advanceMs(5000);
    // Back at 0 ms since the start: 0 reaches the interval of 0, but not the button's 100.
    EXPECT_NE(sound->playEffect(unlisted, false), kNone) << "interval 0: at the last start again";
    EXPECT_EQ(sound->playEffect(kButton, false), kNone);
    advanceMs(100);
    EXPECT_NE(sound->playEffect(kButton, false), kNone);
}

TEST_F(SoundMgrTest, TheLaterOfTwoRowsWithOneIdApplies) {
    SoundMgr* sound = withTable("effect/button.mp3,0,5000\r\neffect/button.mp3,1,10\r\n");
    // The second row replaces both fields of the first, so 10 ms is enough below where 5000 would
    // refuse.
    EXPECT_FLOAT_EQ(sound->getSounds().at(kButton).interval, 10);
    EXPECT_TRUE(sound->getSounds().at(kButton).isMusic);
    ASSERT_NE(sound->playEffect(kButton, false), kNone);
    advanceMs(10);
    EXPECT_NE(sound->playEffect(kButton, false), kNone);
}

TEST_F(SoundMgrTest, EffectsAreSilentWhileSoundIsOffAndAnEmptyPathStillRestartsTheInterval) {
    // The second row has an empty ID, which gives the empty path an entry with an interval.
    SoundMgr* sound = withTable("effect/button.mp3,0,100\r\n,0,100\r\n");
    // The switch toggles: this call turns sound off, the next one turns it on again.
    sound->soundSwitch();
    EXPECT_FALSE(sound->isSoundOn());
    EXPECT_EQ(sound->playEffect(kButton, false), kNone);
    EXPECT_EQ(starts(kButton), 0);
    sound->soundSwitch();

    EXPECT_EQ(sound->playEffect("", false), kNone);
    // No audio started for the empty path, but the time of the attempt was stored as if it had.
    EXPECT_GT(sound->getSounds().at("").lastStartMs, 0);
}

TEST_F(SoundMgrTest, MusicFollowsItsSwitch) {
    SoundMgr* sound = withTable("");
    const std::string first = "backgroundMusic/LevelBackground1.mp3";
    const std::string second = "backgroundMusic/LevelBackground2.mp3";
    int playing = sound->playMusic(first, true);
    ASSERT_NE(playing, kNone);
    EXPECT_TRUE(eng::AudioEngine::isLoop(playing));

    // Off: stops the music; a new song is refused and nothing else is touched.
    sound->musicSwitch(second);
    EXPECT_FALSE(sound->isMusicOn());
    // The engine answers ERROR for an id that has been stopped.
    EXPECT_EQ(eng::AudioEngine::getState(playing), eng::AudioEngine::AudioState::ERROR);
    // Started at the engine directly, so that a refused playMusic can be seen to leave other audio
    // alone.
    int other = eng::AudioEngine::play2d(first, true);
    EXPECT_EQ(sound->playMusic(second, true), kNone);
    EXPECT_EQ(eng::AudioEngine::getState(other), eng::AudioEngine::AudioState::PLAYING);

    // On again: the given song from its beginning.
    sound->musicSwitch(second);
    EXPECT_TRUE(sound->isMusicOn());
    EXPECT_NE(sound->getMusicId(), kNone);
    EXPECT_EQ(eng::AudioEngine::getPath(sound->getMusicId()), second);
    // The last engine call is the start itself, with no seek or resume after it.
    EXPECT_EQ(eng::AudioEngine::getCallLog().back().op, "play2d");
}

TEST_F(SoundMgrTest, SwitchesAreKeptInTheStoredSettings) {
    SoundMgr* sound = withTable("");
    sound->vibrationSwitch();
    sound->soundSwitch();
    // Dropping the instance makes the next one load from storage, so values held only in memory
    // would not pass. The default of true below would also expose a key that was never written.
    eng::UserDefault::destroyInstance();  // read back from the file
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey(SoundMgr::kVibrationOnKey, true));
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey(SoundMgr::kSoundOnKey, true));
    EXPECT_TRUE(sound->isMusicOn());

    // Vibration is off, so nothing reaches the device; once it is on again, one call gives a
    // single 0.5 entry.
    sound->deviceVibrated();
    EXPECT_TRUE(eng::Device::getVibrations().empty());
    sound->vibrationSwitch();
    sound->deviceVibrated();
    EXPECT_EQ(eng::Device::getVibrations(), std::vector<float>{0.5f});
}

// Every effect the table lists ships as a file, so a start in the table never fails on a
// missing asset.
TEST_F(SoundMgrTest, EveryListedSoundIsAnAsset) {
    Csv table = EncryptUtil::loadCsv("sound.csv", true, false);
    // Row 0 is the header, so the loop starts at 1; without this check an empty table would pass
    // unnoticed.
    ASSERT_GT(table.size(), 1u);
    for (unsigned i = 1; i < table.size(); ++i) {
        const std::string id = table[i]["ID"];
        EXPECT_FALSE(eng::FileUtils::getInstance()->fullPathForFilename(id).empty()) << id;
    }
}

}  // namespace
}  // namespace testing_support
