// The chart layer's HUD: the scene file "res/scene/GameRunning.csb" and the backdrop, the
// judgement sprite and score, the song-progress bar and its light, the buttons.

#include "chartmode/BeanNote.h"
#include "chartmode/GameMapsLayer2.h"
#include "core/data/FormatString.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Text.h"
#include "run/GameRole.h"
#include "run/JudgementScore.h"

namespace {

const char* const kHudFile = "res/scene/GameRunning.csb";
const char* const kBgAnimationFile = "res/scene/bg_animation.csb";
const char* const kScoreFont = "res/fonts/font3.ttf";
constexpr const char* kAutoOn = "自动";
constexpr const char* kAutoOff = "手动";
// bgRoot is drawn at this scale, so lengths meant to fill the screen are divided by it first: 1280
// screen units need 1280 / 0.8 = 1600 of bgRoot's own.
constexpr float kMapScale = 0.8f;
constexpr int kBgAnimationTag = 1874;
constexpr float kHorizonY = 142;

using TouchType = eng::ui::Widget::TouchEventType;

}  // namespace

// Loads the scene file, then looks its nodes up by name and keeps them in members. A node that is
// not found stays null, which is why the judgement, progress and pulse methods test their pointers
// before use. Without the scene file, "root" or "bgRoot" the build stops early.
void GameMapsLayer2::loadMapLayerUI() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    hudRoot = GameHelper::createCsb(kHudFile);
    if (!hudRoot) {
        eng::log("chart layer: the HUD \"%s\" is missing", kHudFile);
        return;
    }
    hudRoot->setContentSize(visibleSize);
    // The layout is worked out from the size just set, so this comes after setContentSize and
    // before any code below that reads positions or sizes of the found nodes.
    eng::ui::Helper::doLayout(hudRoot);
    auto find = [this](const char* name) { return GameHelper::findWidget<eng::Node>(hudRoot, name, "chart run"); };
    using Handler = void (GameMapsLayer2::*)(eng::Ref*, TouchType);
    // The tag is how the shared handlers tell their buttons apart, so it must match the numbers
    // tested in buttonCallBack and testButtonCallback. A missing button gives null, which callers
    // that use the result have to expect.
    auto button = [&](const char* name, int tag, Handler handler, bool hidden) {
        auto* b = GameHelper::findWidget<eng::ui::Widget>(hudRoot, name, "chart run");
        if (!b) return b;
        b->setTag(tag);
        // The listener keeps its own copies of this and the member pointer. It outlives the
        // enclosing lambda, whose captures by reference end with loadMapLayerUI.
        b->addTouchEventListener([this, handler](eng::Ref* sender, TouchType type) { (this->*handler)(sender, type); });
        if (hidden) b->setVisible(false);
        return b;
    };

    root = find("root");
    bgRoot = root ? GameHelper::findWidget<eng::Node>(root, "bgRoot", "chart run") : nullptr;
    if (!root || !bgRoot) return;
    bgRoot->setScale(kMapScale);
    bgRoot->setContentSize(eng::Size(w / kMapScale, h / kMapScale));

    pauseButton = button("b_pause", 10, &GameMapsLayer2::buttonCallBack, false);
    scoreLevel = GameHelper::findWidget<eng::Sprite>(bgRoot, "scoreLevel", "chart run");
    if (scoreLevel) {
        scoreLevel->setScale(0.3f);
        // Made transparent rather than hidden: showScoreMsg raises the opacity to 255 for each
        // judgement and its action fades it back to 0.
        scoreLevel->setOpacity(0);
        scoreLevel->setLocalZOrder(12);
    }
    progressRoot = find("in_game_progress_bar");
    if (progressRoot) progressBar = GameHelper::findWidget<eng::ui::LoadingBar>(progressRoot, "speed_of_progress");
    if (progressBar) {
        progressBar->setLocalZOrder(10);
        progressBar->setPercent(0);
        // The light is looked up under the bar, so its x runs in the bar's own units, from 0 to
        // the bar's content width. updateLoadingBar and showMiss rely on that.
        runningLight = GameHelper::findWidget<eng::Node>(progressBar, "running_light");
    }
    if (runningLight) {
        runningLight->setPositionX(0);
        runningLight->setLocalZOrder(11);
    }
    scoreText = GameHelper::findWidget<eng::ui::Text>(hudRoot, "t_score", "chart run");
    if (scoreText) scoreText->setString("0");
    if (auto* test = dynamic_cast<eng::ui::Button*>(button("btn_test", 11, &GameMapsLayer2::buttonCallBack, true))) {
        test->setTitleText(UserData::getInstance()->getIsTest() ? kAutoOn : kAutoOff);
    }
    sosWarningRoot = GameHelper::findWidget<eng::ui::Widget>(hudRoot, "sosWarningRoot", "chart run");
    if (sosWarningRoot) sosWarningRoot->setVisible(false);

    UserData* user = UserData::getInstance();
    // Set before the ground frame names, the music model lookup and the life icons below, which
    // all read it.
    levelId = 0;
    if (eng::UserDefault::getInstance()->getBoolForKey("isTutorial")) user->setIsPlayedLevelOne(true);
    if (user->getUserIsReceiveLevel()) user->setIsCanReceiveRole(true);

    for (int i = 0; i < 2; ++i) {
        speedBgs[i] = eng::Sprite::create("bg/speedBg.png");
        if (!speedBgs[i]) continue;
        speedBgs[i]->setVisible(false);
        bgRoot->addChild(speedBgs[i], 10);
    }
    if (speedBgs[0]) speedBgs[0]->setPosition(w / 2, h / 2);
    if (speedBgs[0] && speedBgs[1]) {
        // One sprite width to the right, so the pair joins without a gap: with a width of 1280 and
        // the first centred at 640, the second is centred at 1920.
        speedBgs[1]->setPosition(speedBgs[0]->getPositionX() + speedBgs[0]->getContentSize().width, h / 2);
    }

    for (int i = 0; i < 6; ++i) {
        // Node names count from 1 and the array from 0, so "background_1" is backgrounds[0].
        // Entries can be null.
        backgrounds[i] = GameHelper::findWidget<eng::Node>(bgRoot, formatString("background_%d", i + 1), "chart run");
        if (backgrounds[i]) backgrounds[i]->setLocalZOrder(10);
    }
    for (int i = 0; i < 3; ++i) {
        groundStrip[i] = GameHelper::findWidget<eng::Node>(bgRoot, formatString("ground_%d", i + 1), "chart run");
    }
    if (backgrounds[0] && backgrounds[1]) {
        backgrounds[1]->setPositionX(backgrounds[0]->getPositionX() + backgrounds[0]->getContentSize().width);
    }

    // Level 0, the only one of this mode: one ground tile across, the still picture and its
    // animation in place of the city.
    if (groundStrip[0]) groundStrip[0]->setScaleX(w / kMapScale / groundStrip[0]->getContentSize().width);
    if (groundStrip[1]) groundStrip[1]->setVisible(false);
    for (eng::Node* tile : backgrounds) {
        if (tile) tile->setVisible(false);
    }
    // The still picture goes in before the animation and hudRoot. Siblings with the same z order
    // are drawn in the order they were added, so it stays behind both.
    eng::ui::ImageView* still = eng::ui::ImageView::create("bg/bg.png");
    still->setScale9Enabled(true);
    still->setPosition(eng::Vec2(w / 2, h / 2));
    still->setContentSize(visibleSize);
    addChild(still);
    if (eng::Node* animation = eng::CSLoader::createNode(kBgAnimationFile)) {
        animation->setPosition(w / 2, h / 2);
        addChild(animation);
        if (eng::ActionTimeline* timeline = eng::CSLoader::createTimeline(kBgAnimationFile)) {
            timeline->setTag(kBgAnimationTag);
            timeline->gotoFrameAndPlay(0, true);
            runAction(timeline);
        }
    }

    for (int i = 0; i < 3; ++i) {
        auto* tile = dynamic_cast<eng::Sprite*>(groundStrip[i]);
        if (!tile) continue;
        // Only the first tile takes the "_1" picture. For level 0 the names are
        // gameGround_0_1.png, then gameGround_0_2.png for the other two.
        tile->setSpriteFrame(formatString(i == 0 ? "gameGround_%d_1.png" : "gameGround_%d_2.png", levelId));
        tile->setLocalZOrder(21);
    }
    if (backgrounds[0] && backgrounds[3]) {
        // Tiles 3 to 5 form a row above the first one: with tile 0 at y 100 and tile 3 300 high,
        // tile 3 goes to y 400, and the loop below gives 4 and 5 the same y.
        backgrounds[3]->setPositionY(backgrounds[0]->getPositionY() + backgrounds[3]->getContentSize().height);
    }
    for (int i = 4; i < 6; ++i) {
        if (backgrounds[i] && backgrounds[3]) backgrounds[i]->setPositionY(backgrounds[3]->getPositionY());
    }

    if (eng::ui::Scale9Sprite* horizon = eng::ui::Scale9Sprite::createWithSpriteFrameName("horizon.png")) {
        // With the anchor at the lower left, the 1.5 scale grows the strip only right and up, and
        // its lower edge stays on kHorizonY.
        horizon->setAnchorPoint(eng::Vec2(0, 0));
        horizon->setPosition(0, kHorizonY);
        horizon->setScale(1.5f);
        bgRoot->addChild(horizon, 21);
    }

    if (eng::Sprite* autoSprite = eng::Sprite::createWithSpriteFrameName("auto.png")) {
        autoBar = eng::ProgressTimer::create(autoSprite);
    }
    if (autoBar) {
        autoBar->setPercentage(100);
        autoBar->setPosition(w * 0.08f, h * (__Platform::isiPhoneX() ? 0.80f : 0.85f));
        autoBar->setVisible(false);
        addChild(autoBar, 10);
        // The starting text matches kAutoplaySeconds. The label is a child of the bar, so showing
        // or hiding the bar does the same to it; gameResurgence and autoCountdown rewrite the
        // number.
        autoLabel = eng::Label::createWithTTF("5", kScoreFont, 25);
        if (autoLabel) {
            autoLabel->setPosition(autoBar->getContentSize().width / 2, autoBar->getContentSize().height / 2);
            autoBar->addChild(autoLabel);
        }
    }

    recIcon = find("s_REC");
    // The recording flag is read when the delay ends, not while the HUD is built, so a change
    // within that second still counts.
    runAction(eng::Sequence::create(eng::DelayTime::create(1), eng::CallFunc::create([this] {
        UserData* data = UserData::getInstance();
        if (data->getIsRec()) __Platform::startRecord();
        if (data->getIsRec() && recIcon) {
            recIcon->setVisible(false);
            recIcon->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::FadeIn::create(0.5f), eng::FadeOut::create(0.5f))));
        }
    })));

    // The order is tied to kOffsets in testButtonCallback: entry i gets tag 12 + i and is read
    // back as kOffsets[tag - 12]. Reorder or extend both together.
    const char* judgementButtons[] = {"perfect", "coolLeft", "passLeft", "coolRight", "passRight"};
    for (int i = 0; i < 5; ++i) button(judgementButtons[i], 12 + i, &GameMapsLayer2::testButtonCallback, true);

    addChild(hudRoot);
    if (scoreText) scoreText->setFontName(kScoreFont);
    particle = GameHelper::findWidget<eng::Node>(root, "particle", "chart run");
    trailHolder = eng::Node::create();
    trailHolder->setPosition(0, 0);

    sosTimesText = GameHelper::findWidget<eng::ui::Text>(hudRoot, "t_sosTimes", "chart run");
    if (sosTimesText) {
        sosTimesText->setFontName(kScoreFont);
        sosTimesText->setVisible(false);
    }
    sosButton = find("btnSos");
    if (auto* sos = dynamic_cast<eng::ui::Widget*>(sosButton)) {
        sos->addTouchEventListener([this](eng::Ref* sender, TouchType type) { sosButtonCallBack(sender, type); });
    }
    if (sosButton) sosButton->setVisible(false);

    // levelId is 0 here, so this comes out false: the life icons stay hidden and loadGameOverLayer
    // goes past its life branch to the offers and results.
    isLifeModel = user->getUserMusicModel(levelId) == 1 && levelId != 0;
    for (int i = 1; i <= 3; ++i) {
        eng::Node* life = find(formatString("s_life_%d", i).c_str());
        if (!life) continue;
        life->setVisible(isLifeModel);
        // Icons that are not found are skipped, so the list can hold fewer than three.
        lifeSprites.push_back(life);
    }
    addChild(trailHolder, 19);
}

// Kind 1 shows "pass", 2 "cool" and any other value "perfect"; only a pass does not shake the
// device. The score is worked out afresh from the tally rather than added to, so a hit must be
// counted before this call for its points to show.
void GameMapsLayer2::showScoreMsg(int kind) {
    if (scoreLevel) {
        if (kind == 1) {
            scoreLevel->setSpriteFrame("pass.png");
        } else {
            __Platform::shake();
            scoreLevel->setSpriteFrame(kind == 2 ? "cool.png" : "perfect.png");
        }
        scoreLevel->setScale(0.5f);
        scoreLevel->setPositionY(role->getRolePos().y + 110);
        // A judgement can arrive while the last one is still fading. Stopping that action first
        // keeps it from fading the new picture, which then runs its own 0.1 + 0.1 + 0.2 s.
        scoreLevel->stopAllActions();
        scoreLevel->setVisible(true);
        scoreLevel->setOpacity(255);
        scoreLevel->setRotation(judgementTilt(static_cast<int>(eng::Random::nextU32() % 150)));
        scoreLevel->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 0.6f), eng::ScaleTo::create(0.1f, 0.5f),
                                                    eng::FadeOut::create(0.2f), eng::CallFunc::create([] {})));
    }
    const int s = judgementScore(tally().perfectCount, tally().coolCount,
                                 UserData::getInstance()->getUserMusicModel(levelId));
    // A result below 1 leaves both score and text as they were, so the "0" set at the start stays
    // up.
    if (s < 1) return;
    score = s;
    if (!scoreText) return;
    scoreText->setString(formatString("%d", s));
    // The old pulse is stopped before the scale is reset, so quick hits cannot leave the text
    // enlarged.
    scoreText->stopAllActions();
    scoreText->setScale(1);
    scoreText->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.5f), eng::ScaleTo::create(0.1f, 1.0f)));
}

// Restarts from 0.5 on each call and ends there, so overlapping pulses do not add up.
void GameMapsLayer2::pulseLight() {
    if (!runningLight) return;
    runningLight->stopAllActions();
    runningLight->setScale(0.5f);
    runningLight->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 0.8f), eng::ScaleTo::create(0.2f, 0.5f)));
}

// Places the bar by the note's beat: beat 50 of an end beat of 200 gives 25 percent, and on a bar
// 400 wide the light goes to x 100. The sprite's user data is cast unchecked, so it must be a
// BeanNote or null; with null nothing moves.
void GameMapsLayer2::updateLoadingBar(eng::Node* noteSprite) {
    const BeanNote* note = noteSprite ? static_cast<const BeanNote*>(noteSprite->getUserData()) : nullptr;
    if (!note || !progressBar) return;
    // A chart whose last note is on beat 0 is done with any hit.
    const int endBeat = level().noteEndBeat;
    progressBar->setPercent(endBeat == 0 ? 100.0f
                                         : static_cast<float>(note->beatInt) * 100 / static_cast<float>(endBeat));
    if (runningLight) runningLight->setPositionX(progressBar->getContentSize().width * progressBar->getPercent() / 100);
    pulseLight();
}

// Unlike updateLoadingBar, this goes by the sprite's tag against the number of notes: tag 30 of
// 120 gives 25 percent. A null sprite counts as tag 0.
void GameMapsLayer2::showMiss(eng::Node* noteSprite) {
    if (!progressBar) return;
    // No notes to count: the bar stays at the start.
    const uint64_t total = level().noteTotal;
    const float tag = noteSprite ? static_cast<float>(noteSprite->getTag()) : 0;
    progressBar->setPercent(total == 0 ? 0.0f : tag * 100 / static_cast<float>(total));
    if (runningLight) runningLight->setPositionX(progressBar->getContentSize().width * progressBar->getPercent() / 100);
    pulseLight();
}

void GameMapsLayer2::touchLoadingEffect() {
    pulseLight();
    if (!progressRoot) return;
    eng::Sprite* flash = eng::Sprite::createWithSpriteFrameName("speed_of_progress.png");
    if (!flash) return;
    const eng::Size size = progressRoot->getContentSize();
    flash->setPosition(size.width / 2, size.height / 2);
    progressRoot->addChild(flash);
    const eng::Size own = flash->getContentSize();
    // The flash grows by a fixed 140 by 20 units whatever its own size: a width of 560 gives 700 /
    // 560 = 1.25. A zero size keeps scale 1 instead of dividing by zero.
    const float sx = own.width > 0 ? (own.width + 140) / own.width : 1;
    const float sy = own.height > 0 ? (own.height + 20) / own.height : 1;
    flash->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::FadeOut::create(0.5f), eng::ScaleTo::create(0.5f, sx, sy)), eng::RemoveSelf::create()));
}

// Acts only on a completed tap and only once there is a spawner. Tag 11 flips the same test flag
// that gameResurgence sets for its autoplay and clears afterwards; tag 10 pauses, and gamePause
// makes its own further checks.
void GameMapsLayer2::buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != TouchType::ENDED || !spawner) return;
    auto* widget = static_cast<eng::ui::Widget*>(sender);
    if (widget->getTag() == 11) {
        UserData* user = UserData::getInstance();
        user->setIsTest(!user->getIsTest());
        if (auto* b = dynamic_cast<eng::ui::Button*>(widget)) b->setTitleText(user->getIsTest() ? kAutoOn : kAutoOff);
    } else if (widget->getTag() == 10) {
        if (!isPause) gamePause();
    }
}

void GameMapsLayer2::testButtonCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != TouchType::ENDED) return;
    static const int kOffsets[] = {0, -25, -60, 20, 55};
    const int tag = static_cast<eng::ui::Widget*>(sender)->getTag();
    // The range test keeps the index inside kOffsets. The "passLeft" button has tag 14, so it
    // reads index 2 and sets -60.
    if (tag >= 12 && tag <= 16) UserData::getInstance()->setGradeValue(kOffsets[tag - 12]);
}

void GameMapsLayer2::particleAction(bool show) {
    if (particle) particle->setVisible(show);
}
