/*
 * Plays fixture sounds through the static audio engine and checks the state it reports for each id
 * through pausing, resuming, stopping and uncaching. It also checks that requests for a missing
 * file fail yet still enter the call log.
 */
#include <gtest/gtest.h>

#include "engine/platform/AudioEngine.h"
#include "tests/support/Harness.h"

namespace {

using eng::AudioEngine;
using State = AudioEngine::AudioState;

class AudioEngineTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        writeFixture("sound/music.mp3", "x");
        writeFixture("sound/hit.mp3", "x");
    }
};

TEST_F(AudioEngineTest, PauseAllAndResumeAllKeepEachSoundsOwnState) {
    int music = AudioEngine::play2d("music.mp3", true, 0.5f);
    // The same file played twice gives two ids, so one can be stopped below while the other goes
    // on.
    int hit = AudioEngine::play2d("hit.mp3");
    int held = AudioEngine::play2d("hit.mp3");
    ASSERT_NE(music, AudioEngine::INVALID_AUDIO_ID);
    AudioEngine::pause(held);  // paused before: resumeAll brings it back too, as the platform does
    AudioEngine::pauseAll();
    for (int id : {music, hit, held}) EXPECT_EQ(AudioEngine::getState(id), State::PAUSED) << id;
    AudioEngine::resumeAll();
    for (int id : {music, hit, held}) EXPECT_EQ(AudioEngine::getState(id), State::PLAYING) << id;
    EXPECT_TRUE(AudioEngine::isLoop(music));
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music), 0.5f);

    AudioEngine::stop(hit);
    EXPECT_EQ(AudioEngine::getState(hit), State::ERROR);
    AudioEngine::uncache("music.mp3");
    // Stopping took out hit and uncaching the file took out music, so held alone is left.
    EXPECT_EQ(AudioEngine::getActiveIds(), (std::vector<int>{held}));
    AudioEngine::stopAll();
    EXPECT_TRUE(AudioEngine::getActiveIds().empty());
}

TEST_F(AudioEngineTest, MissingFilesGiveNoIdAndAreStillLogged) {
    EXPECT_EQ(AudioEngine::play2d("none.mp3"), AudioEngine::INVALID_AUDIO_ID);
    // Starts as true, so false proves that the callback ran, and that it ran before preload
    // returned.
    bool preloaded = true;
    AudioEngine::preload("none.mp3", [&](bool ok) { preloaded = ok; });
    EXPECT_FALSE(preloaded);
    // One entry for play2d and one for preload; the count relies on the log being empty when the
    // test starts.
    ASSERT_EQ(AudioEngine::getCallLog().size(), 2u);
    EXPECT_EQ(AudioEngine::getCallLog()[0].op, "play2d");
    EXPECT_EQ(AudioEngine::getCallLog()[0].id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_FALSE(AudioEngine::isPreloaded("none.mp3"));
}

}  // namespace
