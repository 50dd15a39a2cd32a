/*
 * Runs a horizontal row of level covers that follows the finger and coasts on after a swipe. The
 * touch handlers and update both move it through doMove, which shifts the covers, replaces one
 * that has left the screen and has refreshNode set scale and depth by distance from the centre.
 * They share touching, speed and direction: a new touch stops the coast, and a long enough release
 * starts it.
 */
#include "menus/MenuCDPanel.h"

#include <algorithm>
#include <cmath>

#include "core/tables/CollectionTables.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"

MenuCDPanel* MenuCDPanel::create(GameMenuScene* scene) { return eng::createAutoreleased<MenuCDPanel>(scene); }

MenuCDPanel::~MenuCDPanel() {
    // A fixed-priority listener is not tied to a node's lifetime, and its callbacks hold this, so
    // it has to be taken out by hand.
    if (touchListener) eng::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
}

bool MenuCDPanel::init(GameMenuScene* scene) {
    if (!eng::Layer::init()) return false;
    menuScene = scene;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    // Must be set before initPanel: it places the covers, and zOrderAt and scaleAt divide by it.
    spacing = kSpacingShare * visibleSize.width;
    initPanel();
    touchListener = eng::EventListenerTouchOneByOne::create();
    // Touches that start on the strip still reach the listeners after this one.
    touchListener->setSwallowTouches(false);
    touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    touchListener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithFixedPriority(touchListener, kTouchPriority);
    scheduleUpdate();
    return true;
}

void MenuCDPanel::initPanel() {
    touchArea = eng::ui::Layout::create();
    touchArea->setAnchorPoint({0.5f, 0.5f});
    touchArea->setPosition({visibleSize.width / 2, visibleSize.height / 2});
    touchArea->setContentSize({visibleSize.width, kStripHeightShare * visibleSize.height});
    addChild(touchArea);
    const float centre = visibleSize.width / 2;
    // Offsets -2 to 2 take levels 1 to 5, with level 3 in the centre. In a view 1000 wide with a
    // spacing of 200 they stand at x 100, 300, 500, 700 and 900.
    for (int i = -2; i <= 2; ++i) {
        const auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(i + 3);
        if (!row) eng::log("MenuCDPanel: no level %d in the level table; its cover is empty", i + 3);
        covers.push_back(creatCDObj(row ? row->LevelImage + ".png" : std::string(),
                                    {centre + spacing * static_cast<float>(i), visibleSize.height / 2}));
    }
    refreshNode();
}

std::unique_ptr<CDObj> MenuCDPanel::creatCDObj(const std::string& frameName, const eng::Vec2& position) {
    eng::Sprite* sprite = frameName.empty() ? nullptr : eng::Sprite::createWithSpriteFrameName(frameName);
    if (!sprite) sprite = eng::Sprite::create();  // a missing frame: an empty cover that still moves
    sprite->setPosition(position);
    addChild(sprite, zOrderAt(position.x));
    auto holder = std::make_unique<CDObj>();
    holder->sprite = sprite;
    return holder;
}

int MenuCDPanel::zOrderAt(float x) const {
    // In spacings, with a little slack: a cover placed a whole number of spacings away counts
    // as exactly that far, whatever the float rounding of its position.
    const float spacings = std::fabs(x - visibleSize.width / 2) / spacing;
    if (spacings < 0.5f - kDistanceSlack) return 4;
    // The cast drops the fraction: one spacing away gives 2, two give 1. Without the slack, a
    // distance rounded to 1.0000001 would give 1.
    return static_cast<int>(3 - spacings + kDistanceSlack);
}

float MenuCDPanel::scaleAt(float x) const {
    const float d = std::fabs(x - visibleSize.width / 2);
    const float base = touching || speed != 0 ? 0.7f : 1.0f;
    // Loses 0.2 for each spacing from the centre: 1.0, 0.8, 0.6 at rest and 0.7, 0.5, 0.3 while
    // dragged or coasting.
    return base - (0.5f / (2.5f * spacing)) * d;
}

int MenuCDPanel::getZorder(eng::Sprite* sprite) const { return sprite ? zOrderAt(sprite->getPositionX()) : 0; }

bool MenuCDPanel::isCDOutScreen(eng::Sprite* sprite) const {
    if (!sprite) return false;
    // Uses the scale last set by refreshNode: a cover 300 wide at 0.5 has a half width of 75 and
    // is out on the left only below x = -75.
    const float half = sprite->getContentSize().width * sprite->getScale() / 2;
    const float x = sprite->getPositionX();
    return x + half < 0 || x - half > visibleSize.width;
}

void MenuCDPanel::refreshNode() {
    for (const auto& cover : covers) {
        const float x = cover->sprite->getPositionX();
        cover->sprite->setScale(scaleAt(x));
        cover->sprite->setLocalZOrder(zOrderAt(x));
    }
}

int64_t MenuCDPanel::getCurTimeMsec() { return static_cast<int64_t>(std::floor(eng::Clock::now() * 1000.0)); }

bool MenuCDPanel::onTouchBegan(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 point = convertToNodeSpace(touch->getLocation());
    // touchArea is a child of the panel, so its box and the converted point share one space.
    // Returning false means the later events of this touch do not come here.
    if (!touchArea || !touchArea->getBoundingBox().containsPoint(point)) return false;
    touching = true;
    touchStart = lastTouch = point;
    touchStartTime = getCurTimeMsec();
    speed = 0;
    return true;
}

void MenuCDPanel::onTouchMoved(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 point = convertToNodeSpace(touch->getLocation());
    const float dx = point.x - lastTouch.x;
    // Set before doMove, which reads it to choose the end for a new cover. A dx of 0 counts as a
    // move to the right.
    direction = dx < 0 ? -1 : 1;
    doMove(dx);
    lastTouch = point;
}

void MenuCDPanel::onTouchEnded(eng::Touch* touch, eng::Event*) {
    // Cleared before refreshNode, so that scaleAt, with speed still 0 from the touch's start,
    // picks the at-rest size.
    touching = false;
    refreshNode();
    const eng::Vec2 point = convertToNodeSpace(touch->getLocation());
    const float dist = std::fabs(point.x - touchStart.x);
    if (dist <= kCoastDistance) return;
    const auto elapsed = static_cast<int32_t>(getCurTimeMsec() - touchStartTime);
    // No time between touch and release (a fixed clock) is the fastest swipe.
    speed = elapsed == 0 ? kMaxSpeed : std::min(16 * dist / static_cast<float>(elapsed), kMaxSpeed);
}

void MenuCDPanel::onTouchCancelled(eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); }

void MenuCDPanel::doMove(float dx) {
    CDObj* out = nullptr;
    for (const auto& cover : covers) {
        cover->sprite->setPositionX(cover->sprite->getPositionX() + dx);
        // At most one cover is replaced per call; if several are out, the last one found is taken.
        if (isCDOutScreen(cover->sprite)) out = cover.get();
    }
    if (out) {
        // The sprite goes first, because the erase destroys the holder that out points to.
        out->sprite->removeFromParentAndCleanup(true);
        covers.erase(std::find_if(covers.begin(), covers.end(), [out](const auto& c) { return c.get() == out; }));
        float smallest = visibleSize.width / 2;
        float largest = smallest;
        if (!covers.empty()) {
            smallest = largest = covers.front()->sprite->getPositionX();
            for (const auto& cover : covers) {
                smallest = std::min(smallest, cover->sprite->getPositionX());
                largest = std::max(largest, cover->sprite->getPositionX());
            }
        }
        // The new cover enters on the side the row is moving away from: moving left, with the
        // rightmost at 860 and a spacing of 200, it appears at 1060.
        const float x = direction > 0 ? smallest - spacing : largest + spacing;
        covers.push_back(creatCDObj(kRecycledFrame, {x, visibleSize.height / 2}));
    }
    refreshNode();
}

void MenuCDPanel::update(float) {
    if (speed == 0) return;
    // Clamped at 0, since a negative speed would send the row backwards and never meet the stop
    // test above.
    speed = std::max(speed - kSlowDown, 0.0f);
    // The last step of a coast runs with speed 0: nothing shifts, but refreshNode returns the
    // covers to their at-rest scale.
    doMove(speed * static_cast<float>(direction));
}
