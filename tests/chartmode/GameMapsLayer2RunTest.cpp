// The chart layer's run at 120 bpm: the opening, the spawner and the song on time, autoplay to
// the end, the run's events and listeners, the set-up's refusals, and the HUD's judgement,
// score, progress and buttons.
#include <gtest/gtest.h>

#include <string>

#include "core/ui/GameHelper.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "run/GameRole.h"
#include "tests/support/ChartRunFixture.h"

namespace {

using testing_support::ChartRunTest;
using TouchType = eng::ui::Widget::TouchEventType;

// Big rings, pillars, a double-hit run of five, a hold of one beat and two taps after it
// (divide 4). The shaping makes the pillar group's last note a small ring and the tap after
// the hold one too.
constexpr const char* kChart =
    R"({"beat":[0,0,1]},)"
    R"({"beat":[2,0,1]},{"beat":[4,0,1]},{"beat":[6,0,1]},)"
    R"({"beat":[7,2,4]},{"beat":[8,1,4]},{"beat":[9,0,4]},)"
    R"({"beat":[11,0,4]},{"beat":[11,1,4]},{"beat":[11,2,4]},{"beat":[11,3,4]},{"beat":[12,0,4]},)"
    R"({"beat":[15,0,1],"endbeat":[16,0,1]},)"
    R"({"beat":[18,0,1]},{"beat":[20,0,1]})";
// Three rings, three pillars, the run of five and the two taps after the hold. The lead note at
// beat 0 and the hold are not among them.
constexpr int kTaps = 13;
// One beat at 120 bpm is 0.5 s, or 311 px; in steps of at most 40 px that is 7.8, rounded up to 8.
constexpr int kHoldPieces = 8;  // one beat at 622 px/s, at most 40 px apart
constexpr int kDoubleHits = 5;

// Only the lead note: the chart ends at the spawner's first tick.
constexpr const char* kLeadOnly = R"({"beat":[0,0,1]})";

TEST_F(ChartRunTest, AutoplayWithoutCollisionsPlaysEveryNotePerfectToTheEnd) {
    UserData::getInstance()->setIsTest(true);
    // Without collisions no piece of the track can kill the role, so the chart is played through
    // to its last note.
    UserData::getInstance()->setIsCrash(false);
    start(kChart);
    EXPECT_EQ(layer->level().noteTotal, static_cast<uint64_t>(kTaps + kHoldPieces))
        << "graded against the spawner's judgements, not level 0's notes";
    EXPECT_NEAR(layer->getScale(), 1.5f, 0.01f) << "the opening zoom starts at 1.5";
    // Stepping to the frame before and then once more ties the spawner's start to one exact frame.
    // The song's start is checked the same way, 96 frames later.
    stepTo(kSpawnerFrame - 1);
    EXPECT_EQ(layer->getSpawner(), nullptr);
    step();
    ASSERT_NE(layer->getSpawner(), nullptr) << "the spawner comes 2 s in";
    int taps = 0;
    int holds = 0;
    // An end beat of 1 or more marks a hold. The conditional picks a variable, not a value, so +=
    // raises the chosen counter. The hold waits here as one note, though it is judged as eight
    // pieces.
    for (const BeanNote* note : layer->getSpawner()->getPendingNotes()) (note->getEndBeat() >= 1 ? holds : taps) += 1;
    EXPECT_EQ(taps, kTaps);
    EXPECT_EQ(holds, 1);
    stepTo(kSongFrame - 1);
    EXPECT_FALSE(songStarted());
    step();
    EXPECT_TRUE(songStarted()) << "the song starts 1.6 s after the spawner";
    stepTo(240);
    EXPECT_FLOAT_EQ(layer->getScale(), 1.0f) << "the zoom ends after 4 s";
    EXPECT_FLOAT_EQ(layer->getRole()->getRolePos().x, kHitLine) << "the role has run in to the hit line";

    ASSERT_TRUE(advanceUntil([&] { return layer->tally().completeCount == 1; }, 30));
    const RunTally& tally = layer->tally();
    // A hold is judged piece by piece, so it adds 8 perfects to the 13 taps: 21 in all, for a
    // score of 2100. noteTotal has to be the same 21.
    EXPECT_EQ(tally.perfectCount, kTaps + kHoldPieces);
    EXPECT_EQ(tally.coolCount, 0);
    EXPECT_EQ(tally.passCount, 0);
    EXPECT_EQ(tally.missCount, 0);
    EXPECT_EQ(tally.flightCount, 1);
    EXPECT_EQ(tally.glideCount, kDoubleHits) << "one glide per double-hit note judged";
    EXPECT_EQ(layer->getScore(), 100 * tally.perfectCount);
    auto* score = GameHelper::findWidget<eng::ui::Text>(layer, "t_score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), std::to_string(100 * tally.perfectCount));
    EXPECT_FALSE(layer->isDead);
    // Two more seconds of frames would show a win that is announced twice.
    step(120);
    EXPECT_EQ(wins->count(kNotificationGameWin), 1);
    EXPECT_EQ(layer->tally().completeCount, 1);
}

// The end arrives as a notification that anyone can post, so the layer goes by the sender: another
// node, or no sender, leaves completeCount at 0. The second note, at beat 30, keeps the run from
// ending by itself meanwhile.
TEST_F(ChartRunTest, OnlyItsOwnSpawnersEndFinishesTheRun) {
    start(R"({"beat":[0,0,1]},{"beat":[30,0,1]})");
    stepTo(kSpawnerFrame + 1);
    eng::Node* stranger = eng::Node::create();
    eng::NotificationCenter::getInstance()->postNotification(kNotificationGameWin, stranger);
    eng::NotificationCenter::getInstance()->postNotification(kNotificationGameWin);
    EXPECT_EQ(layer->tally().completeCount, 0);
    eng::NotificationCenter::getInstance()->postNotification(kNotificationGameWin, layer->getSpawner());
    EXPECT_EQ(layer->tally().completeCount, 1);
}

// In the braces, {{}} is a list with one empty bucket and {} a list with none. Empty buckets will
// do; a missing one makes create return null.
TEST_F(ChartRunTest, TheSetUpRefusesALevelWithoutBuckets) {
    struct Case {
        const char* what;
        LevelData level;
        bool made;
    } cases[] = {
        {"no buckets", LevelData{}, false},
        {"no note bucket", LevelData{{{}}, {}, 3, 0}, false},
        {"no map bucket", LevelData{{}, {{}}, 3, 0}, false},
        {"one empty bucket of each", LevelData{{{}}, {{}}, 3, 0}, true},
    };
    for (Case& c : cases) EXPECT_EQ(GameMapsLayer2::create(c.level) != nullptr, c.made) << c.what;

    eng::Scene* scene = GameMapsLayer2::createScene(3, {{}}, {{}});
    EXPECT_EQ(scene->getTag(), kRunSceneTag);
    EXPECT_NE(dynamic_cast<GameMapsLayer2*>(scene->getChildByTag(kPlayLayerTag)), nullptr);
    // A refused layer still leaves a scene, which is why the result is used without a null check;
    // it just has no child with the play layer's tag.
    EXPECT_EQ(GameMapsLayer2::createScene(3, {}, {})->getChildByTag(kPlayLayerTag), nullptr);
}

TEST_F(ChartRunTest, ListenersGoWithTheirLayerAndANewerLayerKeepsItsOwn) {
    start(kLeadOnly);
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    // Made while the old layer still lives, so for a moment both listen for the same events; the
    // removal below must take away just the old one's listeners.
    GameMapsLayer2* newer = GameMapsLayer2::create(layer->level());
    ASSERT_NE(newer, nullptr);
    runningScene()->addChild(newer);
    // The old layer leaves the scene and is freed (as on "home").
    runningScene()->removeChild(layer);
    // Clearing the pool drops the references still waiting for release, so the old layer is
    // destroyed now and not at some later frame. The fixture's pointer is then cleared, as nothing
    // may reach the freed layer through it.
    eng::AutoreleasePool::getInstance()->clear();
    layer = nullptr;
    // Two listeners here would mean that the old layer left its own behind, none that it took the
    // newer layer's with it.
    for (const char* name : kRunEventNames) EXPECT_EQ(dispatcher->getListenerCount(name), 1u) << name;
    post(kEventPerfect);
    EXPECT_EQ(newer->tally().perfectCount, 1);

    eng::NotificationCenter* center = eng::NotificationCenter::getInstance();
    // Converted through eng::Node because a base part's address can differ from the whole
    // object's, and the look-up goes by the bare address. It is taken while the layer still
    // exists.
    void* observer = static_cast<eng::Node*>(newer);  // compared, never read
    EXPECT_TRUE(center->hasObserver(observer, kNotificationGameWin));
    newer->removeFromParentAndCleanup(true);
    eng::AutoreleasePool::getInstance()->clear();
    for (const char* name : kRunEventNames) EXPECT_EQ(dispatcher->getListenerCount(name), 0u) << name;
    EXPECT_FALSE(center->hasObserver(observer, kNotificationGameWin));
    post(kEventPerfect);  // reaches nothing that was freed
}

TEST_F(ChartRunTest, TheRunsEventsSetTheRolesMovesAndTheCounters) {
    start(kLeadOnly);
    stepPastOpening();
    GameRole* role = layer->getRole();
    eng::Sprite* holdSprite = eng::Sprite::create();
    // The y of 228 sets the flight height: the role is put at 228 - 60 = 168.
    holdSprite->setPosition(700, 228);
    layer->getSpawner()->addChild(holdSprite);

    post(kEventLongStart, holdSprite);
    EXPECT_TRUE(layer->isFlying);
    EXPECT_EQ(role->getRoleState(), 5);
    EXPECT_FLOAT_EQ(role->getRolePos().y, 228 - 60) << "the fly height is the note's";
    EXPECT_EQ(layer->tally().flightCount, 1);
    post(kEventLongOver);
    EXPECT_FALSE(layer->isFlying);
    EXPECT_EQ(role->getRoleState(), 3);

    post(kEventRoleDoubleHit);
    EXPECT_TRUE(layer->isSprinting);
    EXPECT_EQ(role->getRoleState(), 6);
    EXPECT_EQ(layer->tally().glideCount, 1);
    post(kEventRoleDoubleHitOver);
    EXPECT_FALSE(layer->isSprinting);
    EXPECT_EQ(role->getRoleState(), 4);

    // A jump without a note keeps the gravity of the shaped one and is not counted.
    layer->gravity = -0.9f;
    post(kEventRoleJump);
    EXPECT_FLOAT_EQ(layer->vy, GameMapsLayer2::kJumpSpeed);
    EXPECT_FLOAT_EQ(layer->gravity, -0.9f);
    EXPECT_EQ(layer->tally().jumpCount, 0);
    EXPECT_EQ(role->getRoleState(), 1);

    const int startBeat = layer->getStartBeat();
    post(kEventUpdateMaps);
    EXPECT_EQ(layer->getStartBeat(), startBeat + 200);
    post(kEventMiss, holdSprite);
    EXPECT_EQ(layer->tally().missCount, 1);
    post(kEventGoOnGame);
    EXPECT_FALSE(layer->isPause);
}

// ---- The HUD

class ChartHudTest : public ChartRunTest {
protected:
    eng::Sprite* scoreLevel() const { return GameHelper::findWidget<eng::Sprite>(layer, "scoreLevel"); }
    std::string scoreText() const { return GameHelper::findWidget<eng::ui::Text>(layer, "t_score")->getString(); }
    eng::ui::LoadingBar* bar() const { return GameHelper::findWidget<eng::ui::LoadingBar>(layer, "speed_of_progress"); }
    // A judged note's sprite, as the spawner hands it over.
    eng::Sprite* judgedSprite(int beatInt, int tag) {
        BeanNote* note = BeanNote::create(99, beatInt * 4, 1, 0, 0, static_cast<float>(beatInt * 4), 0);
        // With a denominator of 1 the note sits on a whole beat, so the expected percentages are
        // easy to work out.
        note->beatInt = beatInt;
        note->beatDen = 1;
        eng::Sprite* sprite = eng::Sprite::create();
        sprite->setUserObject(note);
        sprite->setUserData(note);
        sprite->setTag(tag);
        return sprite;
    }
};

TEST_F(ChartHudTest, PassesScoreNothingPerfectsAndCoolsScore100And60) {
    start(kLeadOnly);
    stepPastOpening();
    post(kEventPass);
    post(kEventPass);
    EXPECT_EQ(scoreText(), "0");
    EXPECT_EQ(layer->getScore(), 0);
    post(kEventCool);
    EXPECT_EQ(scoreText(), "60");
    post(kEventPerfect);
    EXPECT_EQ(scoreText(), "160");
    EXPECT_EQ(layer->getScore(), 160);
}

TEST_F(ChartHudTest, EachJudgementRestartsTheSpriteAndTiltsItBetween60And4Degrees) {
    start(kLeadOnly);
    stepPastOpening();
    eng::Sprite* sprite = scoreLevel();
    ASSERT_NE(sprite, nullptr);
    post(kEventPerfect);
    // Sixteen frames take the first message into its fade. The cool that follows must stop that
    // fade, or the new message would start half seen and vanish early.
    step(16);
    EXPECT_LT(sprite->getOpacity(), 255) << "the message fades after its two scalings";
    post(kEventCool);
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_FLOAT_EQ(sprite->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), layer->getRole()->getRolePos().y + 110);
    step(30);
    EXPECT_EQ(sprite->getOpacity(), 0) << "each message ends faded out";
    // The tilt is random, so its bounds are tried 400 times. The angles are negative: -60 is the
    // strongest tilt and about -4 the weakest.
    for (int i = 0; i < 400; ++i) {
        post(kEventPerfect);
        ASSERT_GE(sprite->getRotation(), -60.01f);
        ASSERT_LE(sprite->getRotation(), -4.3f);
    }
}

// Hits and misses measure progress differently. A hit divides the note's beat by the end beat, 5 /
// 20 = 25 %; a miss divides the sprite's tag by the note total, 4 / 10 = 40 %. With a divisor of 0
// a hit shows 100 and a miss shows 0.
TEST_F(ChartHudTest, ProgressFollowsTheNoteAndNeverDividesByZero) {
    start(kLeadOnly);
    stepPastOpening();
    eng::ui::LoadingBar* progress = bar();
    ASSERT_NE(progress, nullptr);
    eng::Node* light = GameHelper::findWidget<eng::Node>(layer, "running_light");
    struct Case {
        const char* what;
        int endBeat;
        uint64_t noteTotal;
        bool miss;
        int beatOrTag;
        float percent;
    } cases[] = {
        {"a hit a quarter in", 20, 10, false, 5, 25},
        {"a hit with end beat 0", 0, 10, false, 5, 100},
        {"a miss", 20, 10, true, 4, 40},
        {"a miss with no notes to count", 20, 0, true, 4, 0},
    };
    for (const Case& c : cases) {
        layer->setNoteEndBeat(c.endBeat);
        layer->level().noteTotal = c.noteTotal;
        // The row's number goes into both the beat and the tag, so the same sprite fits either
        // path.
        eng::Sprite* sprite = judgedSprite(c.beatOrTag, c.beatOrTag);
        if (c.miss) {
            post(kEventMiss, sprite);
        } else {
            layer->noteCallBack(sprite, nullptr);
        }
        EXPECT_FLOAT_EQ(progress->getPercent(), c.percent) << c.what;
        EXPECT_FLOAT_EQ(light->getPositionX(), progress->getContentSize().width * c.percent / 100) << c.what;
        EXPECT_FLOAT_EQ(light->getScale(), 0.5f) << c.what << ": the light pulses from 0.5";
    }
}

TEST_F(ChartHudTest, ThePauseAndAutoplayButtonsWaitForTheSpawner) {
    start(kLeadOnly);
    auto* pause = GameHelper::findWidget<eng::ui::Widget>(layer, "b_pause");
    auto* test = GameHelper::findWidget<eng::ui::Button>(layer, "btn_test");
    ASSERT_TRUE(pause && test);
    EXPECT_EQ(pause->getTag(), 10);
    EXPECT_EQ(test->getTag(), 11);
    EXPECT_FALSE(test->isVisible());
    EXPECT_EQ(test->getTitleText(), "手动");
    // Frame 60 is 1 s in, before the spawner, when even a full release must do nothing. The
    // callbacks are called directly, which also lets the hidden autoplay button be tried.
    stepTo(60);
    layer->buttonCallBack(pause, TouchType::ENDED);
    layer->buttonCallBack(test, TouchType::ENDED);
    EXPECT_FALSE(layer->isPause);
    EXPECT_FALSE(UserData::getInstance()->getIsTest());

    stepTo(kSpawnerFrame + 1);
    layer->buttonCallBack(test, TouchType::BEGAN);
    EXPECT_FALSE(UserData::getInstance()->getIsTest()) << "only a release acts";
    layer->buttonCallBack(test, TouchType::ENDED);
    EXPECT_TRUE(UserData::getInstance()->getIsTest());
    EXPECT_EQ(test->getTitleText(), "自动");
    layer->buttonCallBack(pause, TouchType::ENDED);
    EXPECT_TRUE(layer->isPause);
}

TEST_F(ChartHudTest, TheHiddenJudgementButtonsSetTheAutoFireOffset) {
    start(kLeadOnly);
    const struct {
        const char* name;
        int tag;
        int offset;
    } buttons[] = {{"perfect", 12, 0}, {"coolLeft", 13, -25}, {"passLeft", 14, -60}, {"coolRight", 15, 20},
                   {"passRight", 16, 55}};
    // 7 is none of the offsets above, so the first button's 0 proves that the value was written
    // and not left over.
    UserData::getInstance()->setGradeValue(7);
    for (const auto& b : buttons) {
        auto* button = GameHelper::findWidget<eng::ui::Widget>(layer, b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->getTag(), b.tag) << b.name;
        EXPECT_FALSE(button->isVisible()) << b.name;
        layer->testButtonCallback(button, TouchType::ENDED);
        EXPECT_EQ(UserData::getInstance()->getGradeValue(), b.offset) << b.name;
    }
}

TEST_F(ChartHudTest, TheBackKeyPausesOnce) {
    start(kLeadOnly);
    stepPastOpening();
    key(eng::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(layer->isPause);
    // The second press must not resume the run: the key sets the pause and does not toggle it.
    key(eng::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(layer->isPause);
}

}  // namespace
