// The leaderboard screen's carousel: which level each card shows, the turn on a drag and the
// cards put back in place after it.
#include <string>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/Event.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scenefile/ActionTimeline.h"
#include "social/GameRankLayer.h"

namespace {

constexpr const char* kSlideSound = "effect/slide.mp3";
// Where each card shows its level, from the centre; cards 5 and 6 both show c - 3.
constexpr int kCardOffsets[GameRankLayer::kCardCount] = {-2, -1, 0, 1, 2, -3, -3};

// Where initCardPos puts each card: y as a share of the card area's height, scale, and z order
// (kKeepZ: as it is).
constexpr int kKeepZ = -1000;
struct CardPlace {
    float y, scale;
    int z;
};
constexpr CardPlace kPlaces[GameRankLayer::kCardCount] = {
    {0.8f, 0.5f, kKeepZ}, {0.65f, 0.75f, 0}, {0.5f, 1.0f, 2}, {0.35f, 0.75f, 0},
    {0.2f, 0.5f, kKeepZ}, {0.35f, 0.5f, kKeepZ}, {0.65f, 0.5f, kKeepZ},
};

}  // namespace

namespace rank_carousel {

// One card's part of a turn: a move of `move` × height with a scale to `scale` over 0.2 s; or
// the composite that brings a card to the centre: a move of `move` in 0.08 s, z 2, a move of
// `second` in 0.12 s, and alongside, after 0.08 s, a scale to 1 in 0.12 s.
struct CardTurn {
    enum Kind { None, Plain, Composite } kind;
    float move, scale, second;
};

}  // namespace rank_carousel

namespace {

using rank_carousel::CardTurn;

constexpr CardTurn kDown[GameRankLayer::kCardCount] = {
    {CardTurn::Plain, -0.15f, 0.75f, 0}, {CardTurn::Composite, 0.3f, 1.0f, -0.45f},
    {CardTurn::Plain, -0.15f, 0.75f, 0}, {CardTurn::Plain, -0.15f, 0.5f, 0},
    {CardTurn::Plain, 0.15f, 0.5f, 0},   {CardTurn::None, 0, 0, 0},
    {CardTurn::Plain, 0.15f, 0.5f, 0},
};
constexpr CardTurn kUp[GameRankLayer::kCardCount] = {
    {CardTurn::Plain, -0.15f, 0.5f, 0}, {CardTurn::Plain, 0.15f, 0.5f, 0},
    {CardTurn::Plain, 0.15f, 0.75f, 0}, {CardTurn::Composite, -0.3f, 1.0f, 0.45f},
    {CardTurn::Plain, 0.15f, 0.75f, 0}, {CardTurn::Plain, 0.15f, 0.5f, 0},
    {CardTurn::None, 0, 0, 0},
};

eng::FiniteTimeAction* turnAction(eng::Node* card, const CardTurn& turn, float height) {
    const float seconds = GameRankLayer::kTurnSeconds;
    if (turn.kind == CardTurn::Plain) {
        return eng::Spawn::create(eng::MoveBy::create(seconds, {0, turn.move * height}),
                                  eng::ScaleTo::create(seconds, turn.scale));
    }
    return eng::Spawn::create(
        eng::Sequence::create(eng::MoveBy::create(0.08f, {0, turn.move * height}),
                              eng::CallFunc::create([card] { card->setLocalZOrder(2); }),
                              eng::MoveBy::create(0.12f, {0, turn.second * height})),
        eng::Sequence::create(eng::DelayTime::create(0.08f), eng::ScaleTo::create(0.12f, turn.scale)));
}

}  // namespace

int GameRankLayer::cardLevelIndex(int card, int centre) {
    int index = centre + kCardOffsets[card];
    if (index < 0) index += kCarouselLevels;
    if (index >= kCarouselLevels) index -= kCarouselLevels;
    return index;
}

int GameRankLayer::turnedCentre(int centre, float dy) {
    if (dy < -kTurnDistance) return centre == 0 ? kCarouselLevels - 1 : centre - 1;
    if (dy > kTurnDistance) return centre == kCarouselLevels - 1 ? 0 : centre + 1;
    return centre;
}

eng::Sprite* GameRankLayer::cardSprite(int i) const {
    return dynamic_cast<eng::Sprite*>(cards[static_cast<size_t>(i)]->getChildByName("card"));
}

void GameRankLayer::setCardSpriteFram(int cardIndex, eng::Sprite* card) {
    if (cardIndex < 0 || cardIndex >= kCardCount) return;
    const int index = cardLevelIndex(cardIndex, centreIndex);
    cardIndices[static_cast<size_t>(cardIndex)] = index;
    if (!card) return;
    const int levelId = GameHelper::getLevelIdAt(index);
    const std::string base = formatString("res/gaming/ui/LevelRes_%d.", levelId);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(base + "plist", base + "png");
    const auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(levelId);
    if (!row) {
        eng::log("GameLeaderboard: level %d has no collection row; its card keeps its picture", levelId);
        return;
    }
    card->setSpriteFrame(row->LevelImage + ".png");
}

void GameRankLayer::initCardPos() {
    if (!leaving) inputReady = true;
    if (!selectLayout) return;
    const float height = selectLayout->getContentSize().height;
    for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
        eng::Node* card = cards[static_cast<size_t>(i)];
        setCardSpriteFram(i, cardSprite(i));
        const CardPlace& place = kPlaces[i];
        card->setPositionY(place.y * height);
        card->setScale(place.scale);
        if (place.z != kKeepZ) card->setLocalZOrder(place.z);
    }
}

void GameRankLayer::turn(int newCentre, bool down) {
    centreIndex = newCentre;
    centreLevelId = GameHelper::getLevelIdAt(centreIndex);
    inputReady = false;
    if (down) pageViewDownAction();
    else pageViewUpAction();
    SoundMgr::getInstance()->playEffect(kSlideSound, false);
}

void GameRankLayer::pageViewDownAction() { runTurn(kDown); }

void GameRankLayer::pageViewUpAction() { runTurn(kUp); }

void GameRankLayer::runTurn(const rank_carousel::CardTurn (&turns)[kCardCount]) {
    const float height = selectLayout ? selectLayout->getContentSize().height : 0;
    for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
        if (turns[i].kind == CardTurn::None) continue;
        eng::Node* card = cards[static_cast<size_t>(i)];
        card->runAction(turnAction(card, turns[i], height));
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kTurnSeconds), eng::CallFunc::create([this] { initCardPos(); })));
}

bool GameRankLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // Before its timeline exists the screen has no animation to play for a touch.
    if (!timeline || touch->getLocation().x > kCarouselShare * visibleSize.width) return false;
    if (isShowCd) {
        if (pageCd) pageCd->setVisible(true);
        isShowCd = false;
        timeline->play("out", false);
        actionCallback(timeline);
    } else if (pageCd) {
        pageCd->setVisible(false);
    }
    return true;
}

void GameRankLayer::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!inputReady) return;
    // View coordinates grow downward: a negative dy is a finger moved down.
    const float dy = touch->getStartLocationInView().y - touch->getLocationInView().y;
    const int next = turnedCentre(centreIndex, dy);
    if (next != centreIndex) turn(next, dy < 0);
}

void GameRankLayer::onTouchEnded(eng::Touch*, eng::Event*) { playPageInAction(0); }

void GameRankLayer::playPageInAction(float) {
    isShowCd = true;
    reload(centreLevelId);
    if (pageCd) pageCd->setVisible(true);
    if (timeline) {
        timeline->play("in", false);
        actionCallback(timeline);
    }
}
