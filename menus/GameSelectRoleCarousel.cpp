// The role carousel: five panels over the ring of roles 1 to 11, turned by a swipe or a tap on
// a side panel; after each turn the panels snap back to their rest places and are refilled, and
// the middle role is stored as the role of the next run.
#include <functional>
#include <string>

#include "core/data/FormatString.h"
#include "core/media/GameGirlAnimation.h"
#include "core/save/UserData.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/input/Event.h"
#include "engine/nodes/Sprite.h"
#include "engine/spine/SkeletonAnimation.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "menus/GameSelectRole.h"

namespace {

constexpr const char* kFont = "res/fonts/font3.ttf";
constexpr const char* kChineseFont = "res/fonts/tswd.ttf";

std::string girlImage(int role) { return formatString("res/gaming/girl/girl_%d.png", role); }

// Null passes straight through, so lookups can be chained, as in panel, projection, sprite. A node
// missing at one level gives null at the end, and the caller tests once.
eng::Node* childOf(eng::Node* parent, const char* name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

// Where a turn towards lower ids (the panels slide right) scales each position to.
float scaleSlidingRight(int position) { return position == 1 ? 1.0f : position == 0 || position == 2 ? 0.75f : 0.5f; }
// The same sliding left; position 0 keeps its scale.
float scaleSlidingLeft(int position) { return position == 3 ? 1.0f : position == 1 ? 0.5f : 0.75f; }

}  // namespace

// Maps a panel position to a role on the ring, counting from the middle panel. One wrap is enough
// because a side panel is at most two places away. With middle role 1, position 0 gives 1 - 2 =
// -1, and adding 11 makes it role 10; with middle role 11, position 3 gives 12, and subtracting 11
// makes it role 1.
int GameSelectRole::roleAt(int middleRole, int position) {
    int role = middleRole + (position - kMiddle);
    if (position < kMiddle && role < kFirstRole) role += kLastRole;
    if (position > kMiddle && role > kLastRole) role -= kLastRole;
    return role;
}

// These are the sizes at rest, symmetric around the middle. The two sliding tables above must end
// on the same values for the neighbouring place, or the snap back would show as a jump.
float GameSelectRole::restScale(int position) {
    return position == kMiddle ? 1.0f : position == 1 || position == 3 ? 0.75f : 0.5f;
}

// Fills pageLayouts in order, so the index is the position and the tag is the position plus one.
// The list ends up with all five panels or with none, and the other methods rely on that. Each
// panel is retained here, so each one put in the list owes a release.
void GameSelectRole::initSelectRoleLayout() {
    if (!selectLayout) return;
    for (int tag = 1; tag <= kPanelCount; ++tag) {
        const std::string name = formatString("Panel_%d", tag);
        auto* panel = dynamic_cast<eng::ui::Layout*>(selectLayout->getChildByName(name));
        if (!panel) {
            // Without all five the ring cannot turn: the carousel stays empty.
            eng::log("GameSelectRole: \"%s\" has no panel \"%s\"; the carousel is left out", kSceneFile, name.c_str());
            // Panels already collected hold a retain from this loop; it is given back before the
            // list is cleared, since afterwards nothing here points to them.
            for (eng::ui::Layout* kept : pageLayouts) kept->release();
            pageLayouts.clear();
            return;
        }
        panel->setTag(tag);
        panel->retain();
        pageLayouts.push_back(panel);
    }
}

// Brings both the texts and the panels in line with curRoleIndex, so that index must be final
// before the call.
void GameSelectRole::initPagePos() {
    updateRoleInfo(nullptr);
    layPanels();
}

// Puts each panel back at the place of its index and refills it from curRoleIndex. Nothing is
// reordered in pageLayouts: after a turn the same panel returns to the same place with another
// role in it.
void GameSelectRole::layPanels() {
    for (size_t p = 0; p < pageLayouts.size(); ++p) {
        eng::ui::Layout* panel = pageLayouts[p];
        const int position = static_cast<int>(p);
        panel->setScale(restScale(position));
        updatePageGirl(position, panel);
        // Places are one panel width apart, the same distance a turn moves. With a layout 1000
        // wide and panels 200 wide, position 0 lies at 29 and position 1 at 229, so a slide to the
        // right carries panel 0 exactly onto its neighbour's place.
        panel->setPositionX(selectLayoutSize.width * 0.029f + panel->getContentSize().width * static_cast<float>(position));
    }
}

// Panels are reused for other roles, so what the previous role left behind (animation, badge, pet)
// is cleared first and then only what fits the new role is switched on. Missing child nodes are
// skipped one by one.
void GameSelectRole::updatePageGirl(int position, eng::ui::Layout* panel) {
    if (!panel) return;
    const int role = roleAt(curRoleIndex, position);
    eng::Node* projection = childOf(panel, "character_projection");
    auto* girl = dynamic_cast<eng::Sprite*>(childOf(projection, "s_girl"));
    eng::Node* lock = childOf(projection, "image_lock");
    eng::Node* badge = childOf(panel, "s_new");
    if (projection) projection->removeChildByTag(kTagAnimatedRole);
    if (badge) badge->setVisible(false);
    if (eng::Node* pets = childOf(panel, "petRoot")) pets->removeChildByTag(kTagPet);
    // The animated role is added at order 0 below; the higher order keeps the lock drawn over it.
    if (lock) lock->setLocalZOrder(5);

    // The last role is handled before the unlock test: it shows neither lock nor badge, whatever
    // the save data says.
    if (role == kLastRole) {
        if (lock) lock->setVisible(false);
    } else if (GameHelper::roleIsUnlock(role)) {
        if (lock) lock->setVisible(false);
        if (badge && UserData::getInstance()->getRoleIsNew(role)) badge->setVisible(true);
    } else if (lock) {
        lock->setVisible(true);
    }

    // Only the middle panel gets a skeleton, and the last role keeps a picture even there. The
    // still sprite is hidden while the skeleton stands in for it; the next refill without a
    // skeleton shows it again.
    if (position == kMiddle && role != kLastRole && projection) {
        // A role without a skeleton keeps its still image.
        if (eng::spine::SkeletonAnimation* animation = GameGirlAnimation::getInstance()->getGirlAnimation(role)) {
            if (girl) girl->setVisible(false);
            const eng::Size size = projection->getContentSize();
            animation->setPosition(size.width * 0.5f, size.height * 0.5f);
            projection->addChild(animation, 0, kTagAnimatedRole);
            return;
        }
    }
    if (girl) {
        girl->setVisible(true);
        girl->setTexture(girlImage(role));
    }
}

// Shows name, fragment count and lock for the middle role. A sender holding an Integer names the
// role whose row and count are read; null or another kind of object means curRoleIndex.
void GameSelectRole::updateRoleInfo(eng::Ref* sender) {
    auto* boxed = dynamic_cast<eng::Integer*>(sender);
    const int role = boxed ? boxed->getValue() : curRoleIndex;
    eng::ui::Layout* middle = pageLayouts.size() > kMiddle ? pageLayouts[kMiddle] : nullptr;
    eng::Node* lock = childOf(childOf(middle, "character_projection"), "image_lock");
    const int collected = UserData::getInstance()->getRoleCollection(role);
    const RoleCollectionMsg::RoleCollectionInfo* row = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(role);
    // The last role needs no row, because its branch below shows a fixed text, so a missing one is
    // not logged for it.
    if (!row && curRoleIndex != kLastRole) eng::log("GameSelectRole: role %d has no collection row; no name shown", role);
    if (eng::Node* pets = childOf(middle, "petRoot")) pets->removeChildByTag(kTagPet);
    if (fragmentIcon) fragmentIcon->setVisible(true);

    if (curRoleIndex == kLastRole) {
        if (fragmentText) {
            // This is the one branch that may choose the Chinese font; the other two set kFont
            // again, or the choice would stick to the next role.
            fragmentText->setFontName(GameHelper::isChinese() ? kChineseFont : kFont);
            fragmentText->setString(TextMgr::VALUE("TID_LEVEL_COMING"));
        }
        if (roleNameText) roleNameText->setVisible(false);
        if (fragmentIcon) fragmentIcon->setVisible(false);
        if (lock) lock->setVisible(false);
        return;
    }
    const std::string name = row ? row->Role_Name : std::string();
    // For an unlocked role the name moves into the fragment text and its own label is hidden. For
    // a locked role the name label is used and the fragment text holds the count.
    if (GameHelper::roleIsUnlock(curRoleIndex)) {
        if (roleNameText) roleNameText->setVisible(false);
        if (fragmentText) {
            fragmentText->setString(name);
            fragmentText->setFontName(kFont);
        }
        if (lock) lock->setVisible(false);
        if (fragmentIcon) fragmentIcon->setVisible(false);
        isRoleCanPlay = true;
        return;
    }
    if (roleNameText) {
        roleNameText->setString(name);
        roleNameText->setVisible(true);
    }
    if (fragmentText) {
        // Without a row there is no count to show.
        fragmentText->setString(row ? formatString(TextMgr::VALUE("TID_UI_MENU_COLLECTION"), collected, row->Need_Number)
                                    : std::string());
        fragmentText->setFontName(kFont);
    }
    if (lock) lock->setVisible(true);
    isRoleCanPlay = false;
}

// ---- Turns ----------------------------------------------------------------------------------

void GameSelectRole::endTurn() {
    // Every panel's turn ends on this frame; none may take its last step after the snap back.
    for (eng::ui::Layout* panel : pageLayouts) panel->stopAllActions();
    // The role shown does not change at the snap back. Turning from 5 to 4, the panel with role 4
    // slides into the middle; then the middle panel returns there, now filled with role 4 itself.
    initPagePos();
}

// Slides the five panels by one place and calls onEnd once. To the right, rightSeconds times both
// move and scale; to the left the move takes kTurnSeconds and leftScaleSeconds times the scale
// alone, so it must not be longer than kTurnSeconds.
void GameSelectRole::turnPanels(bool slideRight, float rightSeconds, float leftScaleSeconds,
                                std::function<void()> onEnd) {
    // With an empty carousel no action could carry onEnd, so it runs at once; otherwise isCanMove
    // would stay false after a swipe.
    if (pageLayouts.empty()) {
        onEnd();
        return;
    }
    const size_t last = pageLayouts.size() - 1;
    for (size_t p = 0; p < pageLayouts.size(); ++p) {
        eng::ui::Layout* panel = pageLayouts[p];
        const int position = static_cast<int>(p);
        const float width = panel->getContentSize().width;
        eng::FiniteTimeAction* turn = nullptr;
        if (slideRight) {
            turn = eng::Spawn::create(eng::MoveBy::create(rightSeconds, eng::Vec2(width, 0)),
                                      eng::ScaleTo::create(rightSeconds, scaleSlidingRight(position)));
        } else {
            // The scale first: it ends no later than the move, whose end lays the panels at rest.
            if (position > 0) panel->runAction(eng::ScaleTo::create(leftScaleSeconds, scaleSlidingLeft(position)));
            turn = eng::MoveBy::create(kTurnSeconds, eng::Vec2(-width, 0));
        }
        // Only the last panel carries the callback, which keeps the end of the turn from running
        // five times.
        panel->runAction(p == last ? eng::Sequence::create(turn, eng::CallFunc::create(onEnd)) : turn);
    }
}

// Expects curRoleIndex already stepped and isCanMove already cleared. The role is stored before
// the animation starts, and moving is allowed again only once the panels are back at rest.
void GameSelectRole::updatePageView(bool towardsLower) {
    UserData::getInstance()->setUserRoleID(curRoleIndex);
    turnPanels(towardsLower, kTurnSeconds, kTurnSeconds, [this] {
        endTurn();
        isCanMove = true;
    });
}

// Runs one step of a tap on an outer panel, which takes two. Tapping tag 5 with role 5 in the
// middle: onTouchEnded steps to 6 and this turns the panels; the callback then steps to 7 and
// schedules this method again, and the second callback finds nothing pending and frees the
// carousel.
void GameSelectRole::touchPageMove() {
    UserData::getInstance()->setUserRoleID(curRoleIndex);
    turnPanels(tappedPageTag == 1, kStepSeconds, kStepSeconds, [this] {
        endTurn();
        if (!isSecondStepPending) {
            isCanMove = true;
            return;
        }
        scheduleOnce([this](float) { touchPageMove(); }, kSecondStepDelay, "touchPageMove");
        // Cleared before the second step runs, otherwise its callback would schedule a third.
        isSecondStepPending = false;
        isCanMove = false;
        curRoleIndex = tappedPageTag == kPanelCount ? stepUp(curRoleIndex) : stepDown(curRoleIndex);
    });
}

// Steps the role and notes the direction for a panel tag, but starts no turn. An outer tag goes to
// tappedPageTag, which touchPageMove reads; an inner one goes to moveDirection.
void GameSelectRole::touchGirlPage(int tag) {
    if (tag == 3) return;
    curRoleIndex = tag < 3 ? stepDown(curRoleIndex) : stepUp(curRoleIndex);
    if (tag == 1 || tag == kPanelCount) {
        tappedPageTag = tag;
    } else {
        moveDirection = tag < 3;
    }
}

// ---- Touches --------------------------------------------------------------------------------

bool GameSelectRole::onTouchBegan(eng::Touch*, eng::Event*) {
    // onTouchEnded tests neither flag, so it depends on the refusal here to keep taps out while a
    // turn or a start is under way.
    if (!isCanMove || !isCanTouch) return false;
    isSecondStepPending = false;
    return true;
}

void GameSelectRole::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!isCanMove) return;
    const eng::Vec2 now = touch->getLocationInView();
    const eng::Vec2 start = touch->getStartLocationInView();
    // Both axes are added, so a diagonal drag counts by its sum: +60 and +40 make 100, while +60
    // and -60 cancel out.
    const float d = (now.x - start.x) + (now.y - start.y);
    // The turn starts as soon as the distance is reached, not at release. The start point stays
    // the same, so a finger that is held and still moving beyond it turns one more role after each
    // finished turn.
    if (d >= kSwipeDistance) {
        curRoleIndex = stepDown(curRoleIndex);
        isCanMove = false;
        updatePageView(true);
    } else if (d <= -kSwipeDistance) {
        curRoleIndex = stepUp(curRoleIndex);
        isCanMove = false;
        updatePageView(false);
    }
}

void GameSelectRole::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (touch->getLocation().distance(touch->getStartLocation()) >= kTapDistance) return;
    // A copy: a turn started here does not change the list, but the walk must not depend on it.
    const std::vector<eng::ui::Layout*> panels = pageLayouts;
    for (size_t p = 0; p < panels.size(); ++p) {
        eng::ui::Layout* panel = panels[p];
        eng::Node* parent = panel->getParent();
        // The bounding box is in the parent's coordinates, so the touch has to be converted into
        // that space before the test.
        if (!parent || !panel->getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()))) {
            continue;
        }
        const int tag = panel->getTag();
        if (static_cast<int>(p) == kMiddle) {
            isCanTouch = false;
            pressStart();
            return;
        }
        if (tag == 1 || tag == 2) curRoleIndex = stepDown(curRoleIndex);
        if (tag == 4 || tag == 5) curRoleIndex = stepUp(curRoleIndex);
        if (tag == 1 || tag == 5) {
            tappedPageTag = tag;
            isCanMove = false;
            // Must be set before the turn ends, because the callback reads it; left false, the
            // carousel would stop one role short of the panel tapped.
            isSecondStepPending = true;
            touchPageMove();
        } else if (tag == 2 || tag == 4) {
            // True means towards lower ids. showUnlockRole falls back on this last direction when
            // it turns to the gift role.
            moveDirection = tag < 3;
            isCanMove = false;
            updatePageView(tag < 3);
        }
    }
}
