// The menu's level carousel: seven discs over the 25 entries of the level order. After every
// move the discs snap back to their rest slots and are refilled around the new index. Slot x
// values are fractions of the carousel area's width.
#include <cmath>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"

namespace {

// Names the delayed "in" timer, so a restart replaces the waiting one and a new touch can cancel
// it.
const char* const kPageInKey = "GameMenuScene.playPageInAction";
const char* const kStartPressFile = "res/scene/pree_btn_start.csb";

// One rest slot. `x` places the page itself, but `scale` goes on its "centerBg" child, so the
// page's "shadow" child keeps its own size.
struct Slot {
    float x;
    float scale;
    int z;
};
// By disc position: far left, left, centre, right, far right, hidden left, hidden right.
constexpr Slot kSlots[GameMenuScene::kPageCount] = {{0.14f, 0.5f, 1},  {0.32f, 0.75f, 1}, {0.5f, 1.0f, 2},
                                                    {0.68f, 0.75f, 1}, {0.86f, 0.5f, 0},  {0.32f, 0.5f, 0},
                                                    {0.68f, 0.5f, 0}};
// Less than 5 of travel between press and release is a tap, while a turn needs more than 10
// sideways. A release in between does neither.
constexpr float kTapDistance = 5;
constexpr float kSwipeDistance = 10;
// Half of a two-disc turn. Both halves together take 0.5 s, as long as the slow one-disc turn.
constexpr float kTwoStepSeconds = 0.25f;

eng::Node* cover(eng::Node* page) { return page ? page->getChildByName("centerBg") : nullptr; }
eng::Node* shadowOf(eng::Node* page) { return page ? page->getChildByName("shadow") : nullptr; }

}  // namespace

// Model 1 lights the normal mark and dims the hard one to opacity 75; any other value does the
// reverse.
void GameMenuScene::updateLevelModel() {
    const bool normal = UserData::getInstance()->getUserMusicModel(curLevelId) == 1;
    if (hardMark) hardMark->setOpacity(normal ? 75 : 255);
    if (normalMark) normalMark->setOpacity(normal ? 255 : 75);
}

// Ends every turn. A turn moves the nodes but never reorders pageLayouts, so each node jumps back
// to its own slot and is refilled around curMusicIndex in the same call, which hides the jump.
// curMusicIndex must therefore hold the new value by now. It also gives movement back through
// isCanMove.
void GameMenuScene::initPagePos() {
    isCanMove = true;
    for (int p = 0; p < kPageCount; ++p) {
        eng::ui::Layout* page = pageLayouts[p];
        if (!page) continue;
        GameHelper::setCdSpriteFram(p, page, curMusicIndex);
        updateLevelModel();
        page->setLocalZOrder(kSlots[p].z);
        if (eng::Node* c = cover(page)) c->setScale(kSlots[p].scale);
        if (eng::Node* s = shadowOf(page)) s->setVisible(p == 2);
        page->setPositionX(kSlots[p].x * selectLayoutSize.width);
    }
    if (pageLayouts[4]) pageLayouts[4]->setLocalZOrder(0);
}

// Rewinds the main timeline and puts the centre disc's parts back at their rest x, so that a turn
// doesn't start from a half-played "in". Any scaling still running on the centre cover stops too.
void GameMenuScene::initCDTowPoint() {
    if (mainTimeline) mainTimeline->gotoFrameAndPause(0);
    eng::ui::Layout* centre = pageLayouts[2];
    if (!centre) return;
    const float width = centre->getContentSize().width;
    auto recentre = [](eng::Node* node, float x) {
        if (!node) return;
        node->stopAllActions();
        node->runAction(eng::MoveTo::create(0.01f, {x, node->getPositionY()}));
    };
    recentre(cover(centre), width * 0.5f);
    recentre(shadowOf(centre), width * 0.5f);
    if (eng::Node* c = cover(centre)) recentre(c->getChildByName("cdLabelShadow"), width * 0.797f);
}

void GameMenuScene::updatePageView(bool towardsPrevious, bool slow) {
    initCDTowPoint();
    UserData::getInstance()->setUserMusicID(curMusicIndex);
    const float T = slow ? 0.5f : 0.2f;
    for (eng::ui::Layout* page : pageLayouts) {
        // This also drops the end step of a one-disc turn still under way; the new turn brings its
        // own.
        if (page) page->stopAllActions();
    }
    const float w = selectLayoutSize.width;
    const float y = 0.5f * selectLayoutSize.height;
    auto to = [w, y](float duration, float x) { return eng::MoveTo::create(duration, {x * w, y}); };
    auto scaleCover = [](eng::Node* page, float duration, float scale) {
        if (eng::Node* c = cover(page)) c->runAction(eng::ScaleTo::create(duration, scale));
    };
    auto endStep = eng::CallFunc::create([this, slow] {
        initPagePos();
        if (slow) pageCorrection();
    });
    eng::ui::Layout* const* p = pageLayouts.data();
    for (int i = 0; i < kPageCount; ++i) {
        if (!p[i]) return;  // a broken scene file: the carousel stays, and so does input
    }
    isCanMove = false;  // until the turn ends
    if (eng::Node* s = shadowOf(p[2])) s->setVisible(false);
    eng::Node* centre = p[2];
    if (towardsPrevious) {
        p[0]->runAction(to(T, 0.32f));
        scaleCover(p[0], T, 0.75f);
        p[1]->runAction(to(T, 0.5f));
        scaleCover(p[1], T, 1.0f);
        eng::Node* left = p[1];
        // The old centre overshoots its slot (0.736 against 0.68) and swaps depth at the far
        // point, 80% of the way through, where the two covers overlap least. In the slow turn that
        // is 0.4 s out and 0.1 s back.
        centre->runAction(eng::Sequence::create(to(0.8f * T, 0.736f), eng::CallFunc::create([centre, left] {
                                                    centre->setLocalZOrder(1);
                                                    left->setLocalZOrder(2);
                                                }),
                                                to(0.2f * T, 0.68f)));
        scaleCover(centre, T, 0.75f);
        p[3]->runAction(to(T, 0.86f));
        scaleCover(p[3], T, 0.5f);
        p[4]->runAction(to(T, 0.68f));
        // The incoming hidden disc carries the end step because its move lasts the full T.
        p[5]->runAction(eng::Sequence::create(to(T, 0.14f), endStep));
    } else {
        // Mirror of the branch above: the far left disc slips behind the left slot, and p[6] comes
        // out as the new far right one.
        p[0]->runAction(to(T, 0.32f));
        p[1]->runAction(to(T, 0.14f));
        scaleCover(p[1], T, 0.5f);
        eng::Node* right = p[3];
        centre->runAction(eng::Sequence::create(to(0.8f * T, 0.264f), eng::CallFunc::create([centre, right] {
                                                    centre->setLocalZOrder(1);
                                                    right->setLocalZOrder(2);
                                                }),
                                                to(0.2f * T, 0.32f)));
        scaleCover(centre, T, 0.75f);
        p[3]->setLocalZOrder(2);
        p[3]->runAction(to(T, 0.5f));
        scaleCover(p[3], T, 1.0f);
        p[4]->setLocalZOrder(1);
        p[4]->runAction(to(T, 0.68f));
        scaleCover(p[4], T, 0.75f);
        p[6]->runAction(eng::Sequence::create(to(T, 0.86f), endStep));
    }
}

// Turns by two discs after a tap on a far disc; levelTouchCallback must have set tappedPageTag and
// moved curMusicIndex by two. The inner discs pass through the neighbouring slot at S and reach
// their last one at 2 * S.
void GameMenuScene::touchMovePage() {
    initCDTowPoint();
    UserData::getInstance()->setUserMusicID(curMusicIndex);
    eng::ui::Layout* const* p = pageLayouts.data();
    // Checked before isCanMove goes down, since without a turn nothing here would raise it again.
    for (int i = 0; i < kPageCount; ++i) {
        if (!p[i]) return;
    }
    isCanMove = false;  // until the turn ends
    const float w = selectLayoutSize.width;
    const float y = 0.5f * selectLayoutSize.height;
    const float S = kTwoStepSeconds;
    auto to = [w, y](float duration, float x) { return eng::MoveTo::create(duration, {x * w, y}); };
    auto path = [&](float x1, float x2) { return eng::Sequence::create(to(S, x1), to(S, x2)); };
    auto scaleCover = [](eng::Node* page, eng::FiniteTimeAction* action) {
        if (eng::Node* c = cover(page)) c->runAction(action);
    };
    auto scales = [S](float a, float b) { return eng::Sequence::create(eng::ScaleTo::create(S, a), eng::ScaleTo::create(S, b)); };
    if (eng::Node* s = shadowOf(p[2])) s->setVisible(false);
    if (tappedPageTag == 4) {
        p[0]->runAction(to(S, 0.32f));
        p[1]->runAction(path(0.14f, 0.32f));
        scaleCover(p[1], eng::ScaleTo::create(S, 0.5f));
        p[2]->runAction(to(2 * S, 0.14f));
        scaleCover(p[2], scales(0.75f, 0.5f));
        p[3]->setLocalZOrder(2);
        p[3]->runAction(path(0.5f, 0.32f));
        scaleCover(p[3], scales(1.0f, 0.75f));
        p[4]->setLocalZOrder(2);
        p[4]->runAction(to(2 * S, 0.5f));
        scaleCover(p[4], eng::ScaleTo::create(2 * S, 1.0f));
        // The level two after the new centre comes in from behind the right slot.
        GameHelper::setCdSpriteFram(6, p[5], wrapIndex(curMusicIndex - 1));
        // A two-disc turn needs two new discs on the right but only p[6] waits there, so p[5] is
        // borrowed from the left. From index 5 the tap has set 7; filling position 6 around 6, the
        // halfway centre, gives it entry 9.
        p[5]->setPositionX(0.7025f * w);
        p[5]->runAction(to(S, 0.86f));
        p[6]->setLocalZOrder(1);
        p[6]->runAction(path(0.86f, 0.68f));
        scaleCover(p[6], eng::ScaleTo::create(S, 0.75f));
    } else {
        p[0]->setLocalZOrder(2);
        p[0]->runAction(to(2 * S, 0.5f));
        scaleCover(p[0], eng::ScaleTo::create(2 * S, 1.0f));
        p[1]->setLocalZOrder(2);
        p[1]->runAction(path(0.5f, 0.68f));
        scaleCover(p[1], scales(1.0f, 0.75f));
        p[2]->runAction(path(0.68f, 0.86f));
        scaleCover(p[2], scales(0.75f, 0.5f));
        p[3]->runAction(path(0.86f, 0.68f));
        scaleCover(p[3], eng::ScaleTo::create(2 * S, 0.5f));
        p[4]->runAction(to(S, 0.68f));
        scaleCover(p[4], eng::ScaleTo::create(2 * S, 0.5f));
        p[5]->setLocalZOrder(1);
        p[5]->runAction(path(0.14f, 0.32f));
        scaleCover(p[5], scales(0.5f, 0.75f));
        // The level two before the new centre comes in from behind the left slot.
        GameHelper::setCdSpriteFram(5, p[6], wrapIndex(curMusicIndex + 1));
        // The borrowed disc reaches the far slot in the first half and waits there while the
        // others finish.
        p[6]->setPositionX(0.32f * w);
        p[6]->runAction(to(S, 0.14f));
    }
    // Runs on the menu rather than on a disc, timed to the end of both halves.
    runAction(eng::Sequence::create(eng::DelayTime::create(2 * S), eng::CallFunc::create([this] {
                                        initPagePos();
                                        pageCorrection();
                                        isCanMove = true;
                                    })));
}

// Turns a tapped disc's tag into an index change and the choice of turn, without moving anything.
// From index 10, tag 4 gives 12 and a two-disc turn; tag 1 gives 9 and one step towards the
// previous.
void GameMenuScene::levelTouchCallback(int tag) {
    setCurMusicIndex(curMusicIndex + tag - 2);
    if (tag == 0 || tag == 4) {
        tappedPageTag = tag;
        isSecondStepPending = true;
    } else {
        moveDirection = tag < 2;
        isSecondStepPending = false;
    }
}

// Settles on the chosen level: saves the index, switches the music if needed and plays "in".
void GameMenuScene::pageCorrection() {
    UserData* user = UserData::getInstance();
    user->setUserMusicID(curMusicIndex);
    // Comparing with musicLevelId keeps a track running when the carousel settles on the same
    // level again.
    if (user->isChangeMuisc && musicLevelId != curLevelId) {
        SoundMgr* sound = SoundMgr::getInstance();
        sound->stopMusic();
        musicLevelId = curLevelId;
        const std::string path = formatString("backgroundMusic/LevelBackground%d.mp3", curLevelId);
        user->setPlayingMusicID(sound->playMusic(path, true));
        user->setPlayingMusicName(path);
    }
    // A cleared flag holds back the music for one settling only.
    user->setIsChangeMuisc(true);
    // Installed before play, so the frame events of "in" reach onFrameEvent.
    actionCallback(mainTimeline);
    initPagePos();
    if (mainTimeline) mainTimeline->play("in", false);
}

// The timer repeats every 0.5 s, so it has to remove itself to run just once.
void GameMenuScene::playPageInAction(float /*dt*/) {
    unschedule(kPageInKey);
    pageCorrection();
    isPageInPending = false;
}

void GameMenuScene::startPageInAction() {
    unschedule(kPageInKey);
    schedule([this](float dt) { playPageInAction(dt); }, 0.5f, kPageInKey);
}

// isPageInPending stays set, which lets onTouchEnded start the wait again.
void GameMenuScene::cancelPageInAction() { unschedule(kPageInKey); }

bool GameMenuScene::onTouchBegan(eng::Touch* /*touch*/, eng::Event* /*event*/) {
    if (isPageInPending) cancelPageInAction();
    return isCanMove && isCanTouch;
}

// The distance is taken from the touch's start and never reset, so a finger held past 10 turns
// another disc on the next move event after each turn ends. Pressed at x 300 and now at 315, d is
// -15 and the previous level comes in.
void GameMenuScene::onTouchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    // Without this, each move event during a turn would step the index again.
    if (!isCanMove || !touch) return;
    const float d = touch->getStartLocationInView().x - touch->getLocationInView().x;
    if (d < -kSwipeDistance) {
        setCurMusicIndex(curMusicIndex - 1);
        isPageInPending = true;
        moveDirection = true;
        isSecondStepPending = false;
        updatePageView(true, false);
    } else if (d > kSwipeDistance) {
        setCurMusicIndex(curMusicIndex + 1);
        isPageInPending = true;
        moveDirection = false;
        isSecondStepPending = false;
        updatePageView(false, false);
    }
}

// Tests the five visible discs from the left, and the first hit wins. The centre disc starts the
// level and a side disc turns the carousel to itself.
void GameMenuScene::onTouchEnded(eng::Touch* touch, eng::Event* /*event*/) {
    if (!touch) return;
    const eng::Vec2 end = touch->getLocation();
    if (end.distance(touch->getStartLocation()) < kTapDistance) {
        for (int p = 0; p <= 4; ++p) {
            eng::ui::Layout* page = pageLayouts[p];
            eng::Node* c = cover(page);
            // The cover is a child of the page, so its box is in page coordinates and the touch
            // point must be converted first.
            if (!c || !c->getBoundingBox().containsPoint(page->convertToNodeSpace(end))) continue;
            if (p == 2) {
                GameHelper::playButtonEffect();
                isCanTouch = false;
                // The touch's start cancelled the timer, and the return below skips the usual
                // restart.
                if (isPageInPending) startPageInAction();
                actionCallback(GameHelper::runButtonAction(startArt, kStartPressFile));
            } else {
                levelTouchCallback(page->getTag());
                // The slow turn ends in pageCorrection itself, so a delayed "in" would play twice.
                isPageInPending = false;
                if (isSecondStepPending) touchMovePage();
                else updatePageView(moveDirection, true);
            }
            return;
        }
    }
    if (isPageInPending) startPageInAction();
}

// A sender that is no Integer, or holds a value below 1, only refreshes the discs.
void GameMenuScene::updateLevelInfo(eng::Ref* sender) {
    if (auto* level = dynamic_cast<eng::Integer*>(sender)) {
        if (level->getValue() >= 1) showUnlockLevel(level->getValue());
    }
    for (int p = 0; p < kPageCount; ++p) GameHelper::setCdSpriteFram(p, pageLayouts[p], curMusicIndex);
}

// Jumps to the last entry, index 24, with no turn, and settles at once.
void GameMenuScene::goToWorldLevel(eng::Ref* /*sender*/) {
    setCurMusicIndex(kLevelCount - 1);
    for (int p = 0; p < kPageCount; ++p) GameHelper::setCdSpriteFram(p, pageLayouts[p], curMusicIndex);
    pageCorrection();
}

// Covers the menu with a celebration that a tap closes. isCanTouch holds the carousel until then,
// including the first second, when the layout takes no touches.
void GameMenuScene::showUnlockLevel(int levelId) {
    isCanTouch = false;
    auto* layout = eng::ui::Layout::create();
    layout->setContentSize(visibleSize);
    layout->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(eng::Color3B::BLACK);
    layout->setBackGroundColorOpacity(220);
    layout->setTouchEnabled(false);
    layout->addTouchEventListener([this, layout](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        if (type != eng::ui::Widget::TouchEventType::ENDED) return;
        // Set before the removal, which may destroy the layout and this closure with it.
        isCanTouch = true;
        layout->removeFromParentAndCleanup(true);
    });
    addChild(layout, GameHelper::kPopupZOrder);
    const eng::Vec2 middle(visibleSize.width / 2, visibleSize.height / 2);

    if (eng::ParticleSystemQuad* particle = eng::ParticleSystemQuad::create("gaming/particle/Start.plist")) {
        particle->setPosition(middle);
        particle->setAutoRemoveOnFinish(true);
        particle->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
        layout->addChild(particle, 11);
    }

    // The gift level comes to the centre when the carousel is next to it.
    constexpr int kGiftLevel = 2;
    // The constant serves as level id here and as carousel index below. From index 0 this is a
    // two-disc turn, from 3 one step back and from 1 one step forward; all end on index 2.
    if (levelId == kGiftLevel) {
        const int from = curMusicIndex;
        if (from == 0) {
            levelTouchCallback(4);
            setCurMusicIndex(kGiftLevel);
            touchMovePage();
        } else if (from == 3 || from == 1) {
            setCurMusicIndex(kGiftLevel);
            moveDirection = from == 3;
            updatePageView(moveDirection, true);
        }
    }

    // Run by the layout itself, so it can't outlive the pointer it captures.
    layout->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f),
                                            eng::CallFunc::create([layout] { layout->setTouchEnabled(true); })));

    if (eng::Sprite* ray = eng::Sprite::createWithSpriteFrameName("ray_of_light.png")) {
        ray->setPosition(middle);
        ray->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.2f, 20)));
        layout->addChild(ray);
    }
    if (eng::Sprite* banner = eng::Sprite::createWithSpriteFrameName("reward_text.png")) {
        banner->setPosition({0.5f * visibleSize.width, 0.15f * visibleSize.height});
        layout->addChild(banner, 10);
        eng::Label* text = eng::Label::createWithTTF(TextMgr::VALUE("TID_UNLOCK_LEVEL"), "res/fonts/tswd.ttf", 30);
        text->setPosition({banner->getContentSize().width / 2, banner->getContentSize().height / 2});
        banner->addChild(text);
    }
    // Looked up last, so a missing row costs only the picture: the closing tap is already set up.
    const auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(levelId);
    if (!row) {
        eng::log("GameMenuScene: level %d has no collection row; the celebration shows no picture", levelId);
        return;
    }
    if (eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(row->LevelImage + ".png")) {
        picture->setPosition(middle);
        layout->addChild(picture);
    }
}

// Shows the centre level's completion for its current model; a locked level keeps its label as it
// is.
void GameMenuScene::updateLevelcompleteness() {
    if (!GameHelper::levelIsUnlock(curLevelId)) return;
    UserData* user = UserData::getInstance();
    const int d = user->getUserMusicModel(curLevelId);
    int c = user->getMusicCompletionOrModel(curLevelId, d);
    // Model 2 also has a "Completeness" value, and the higher one wins and is stored. With 40
    // recorded and 65 there, 65 is written back and shown, even before the label is looked up.
    if (d == 2) {
        const int g = user->getLevelDate(curLevelId, "Completeness");
        if (g > c) {
            user->setMusicCompletionOrModel(curLevelId, d, g, true);
            c = g;
        }
    }
    eng::Node* label = pageLayouts[2] ? GameHelper::getChild(pageLayouts[2], "cd_label") : nullptr;
    auto* text = label ? dynamic_cast<eng::ui::Text*>(GameHelper::getChild(label, "T_Level_completion")) : nullptr;
    if (!text) return;
    // The cap is for display; the stored number stays uncapped.
    text->setString(formatString("%d %%", std::min(c, 100)));
    text->setPositionX(0.75f * label->getContentSize().width);
}

// Drags the discs by dx without actions. The centre disc moves faster than the rest, 1.5 times dx
// or 1.2 times beyond 15, and stays between the left and right slots.
void GameMenuScene::moveModeMenus(float dx) {
    eng::ui::Layout* const* p = pageLayouts.data();
    for (int i = 0; i < kPageCount; ++i) {
        if (!p[i]) return;
    }
    const float w = selectLayoutSize.width;
    const float lo = 0.14f * w;
    const float hi = 0.86f * w;
    for (int i = 0; i < kPageCount; ++i) {
        float x = p[i]->getPositionX();
        if (i == 2) {
            x += (std::fabs(dx) > 15 ? 1.2f : 1.5f) * dx;
            x = std::min(std::max(x, 0.32f * w), 0.68f * w);
        } else {
            x = std::min(std::max(x + dx, lo), hi);
        }
        p[i]->setPositionX(x);
    }
    const float centreX = p[2]->getPositionX();
    // The centre disc passing a side disc trades places with it in depth.
    if (secondPage) secondPage->setLocalZOrder(centreX < secondPage->getPositionX() ? 2 : 1);
    if (fourthPage) fourthPage->setLocalZOrder(centreX > fourthPage->getPositionX() ? 2 : 1);
    for (int i = 0; i < kPageCount; ++i) {
        eng::Node* c = cover(p[i]);
        if (!c) continue;
        if (i >= 5) {
            c->setScale(0.5f);
            continue;
        }
        const float x = p[i]->getPositionX();
        // Falls in a straight line from 1 at the middle to 0.5 at the far slots. At 0.32 of the
        // width it gives 1 - 0.18 * 0.5 / 0.36 = 0.75, matching kSlots.
        c->setScale(1 - std::fabs(0.5f * w - x) * 0.5f / (0.5f * w - lo));
    }
    // The left disc measures the drag: 0.18 of the width is one slot. Moving right it has reached
    // the centre, so the index goes down by one; moving left, up by one.
    const float leftMoved = p[1]->getPositionX() - 0.32f * w;
    if (std::fabs(leftMoved) >= 0.18f * w) {
        setCurMusicIndex(curMusicIndex + (leftMoved > 0 ? -1 : 1));
        initPagePos();
    }
}
