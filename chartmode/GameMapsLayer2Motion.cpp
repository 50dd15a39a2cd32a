// The chart layer's frame mechanics and input: the pieces' walk, the backdrop, the camera and
// the role's vertical motion in 1.5 px steps, the ground under the hit line, the jump shaped to
// meet the next note, the deadly contacts, and taps, releases and the Back key.
#include <algorithm>
#include <cmath>

#include "chartmode/GameMapsLayer2.h"
#include "chartmode/MpsMangeUi.h"
#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "run/GameRole.h"
#include "run/JumpSolver.h"
#include "run/MapObj.h"
#include "run/OBB2d.h"

namespace {

constexpr float kStep = 1.5f;          // the role moves in steps of this many px
constexpr float kCameraDown = 2;       // px per frame at most
constexpr float kCameraUp = 8;
// Apex and rise belong together: 183.75 px reached in 17.5 frames means a pull of 2 × 183.75 /
// 17.5² = 1.2 px per frame squared. roleJumpData combines both with kGravity, so change the three
// together.
constexpr float kStandardApex = 183.75f;
constexpr float kStandardRise = 17.5f;  // frames
constexpr float kMaxGravity = 1.5f;
constexpr float kWallJumpDrop = 20;
constexpr float kNoFrames = 1e-3f;

bool contains(const std::vector<MapObj*>& list, const MapObj* piece) {
    return std::find(list.begin(), list.end(), piece) != list.end();
}

// Each list holds its own reference to a piece, and this gives that one back. A piece that is not
// listed is left alone, so removeQueued can name lists the piece may not have joined.
void dropFrom(std::vector<MapObj*>& list, MapObj* piece) {
    auto it = std::find(list.begin(), list.end(), piece);
    if (it == list.end()) return;
    list.erase(it);
    piece->release();
}

void setAliased(eng::Node* node) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    if (sprite && sprite->getTexture()) sprite->getTexture()->setAliasTexParameters();
}

}  // namespace

// ---- The pieces

void GameMapsLayer2::moveLayerArticle(float dt) {
    if (!bgRoot) return;
    const float w = visibleSize.width;
    const eng::Rect roleBox = role->getRoleBoundingBox();
    // Walk copies: a piece may be queued while its list is walked.
    const std::vector<MapObj*> groundWalk = grounds;
    // The copies hold bare pointers, so no piece may be released during the walks. mapObjPosAction
    // just queues a piece that has left, and removeQueued releases it after the last walk.
    for (MapObj* piece : groundWalk) {
        eng::Node* glow = piece->getChildByTag(kGlowTag);
        const float x = piece->getPositionX();
        if (glow && x < 0.5f * w && x > 200) {
            glow->setColor(piece->getBoundingBox().intersectsRect(roleBox) ? GameHelper::getLevelBgColor(levelId)
                                                                           : eng::Color3B(255, 255, 255));
        }
        // The flag serves as a once-only mark, so the piece enters glowPieces once, with one
        // reference to match the single dropFrom in removeQueued.
        if (x < 1.5f * w && !piece->getIsFadeOut()) {
            piece->setIsFadeOut(true);
            if (glow) {
                piece->retain();
                glowPieces.push_back(piece);
            }
        }
        mapObjPosAction(piece, dt);
    }
    const std::vector<MapObj*> barrierWalk = barriers;
    for (MapObj* piece : barrierWalk) {
        if (piece->getPositionX() < bgRoot->getContentSize().width && !piece->getIsFadeOut()) {
            piece->setIsFadeOut(true);
            if (piece->getChildByTag(kGlowTag)) {
                piece->retain();
                glowPieces.push_back(piece);
            }
        }
        mapObjPosAction(piece, dt);
    }
    const std::vector<MapObj*> ornamentWalk = ornaments;
    for (MapObj* piece : ornamentWalk) mapObjPosAction(piece, dt);
    removeQueued();
}

void GameMapsLayer2::removeQueued() {
    std::vector<MapObj*> queue;
    // Each queued piece carries the reference mapObjPosAction took, which keeps it alive while the
    // lists and the parent let go of it; that reference is released last.
    queue.swap(removeQueue);
    for (MapObj* piece : queue) {
        piece->stopAllActions();
        if (contains(grounds, piece)) {
            dropFrom(grounds, piece);
            dropFrom(standGrounds, piece);
            dropFrom(walls, piece);
        } else if (contains(barriers, piece)) {
            dropFrom(barriers, piece);
        } else {
            dropFrom(ornaments, piece);
        }
        dropFrom(glowPieces, piece);
        piece->stopAllActions();
        piece->removeFromParentAndCleanup(true);
        piece->release();
    }
}

// ---- The backdrop

void GameMapsLayer2::moveBackground() {
    float step = 1;
    const bool fast = isFlying || isSprinting;
    if (speedBgs[0] && speedBgs[1]) {
        if (fast) {
            eng::Sprite* a = speedBgs[0];
            eng::Sprite* b = speedBgs[1];
            const float ax = a->getPositionX();
            const float bx = b->getPositionX();
            a->setVisible(true);
            b->setVisible(true);
            a->setPositionX(ax - 28);
            b->setPositionX(bx - 28);
            if (ax <= -a->getContentSize().width / 2) {
                a->setPositionX(b->getPositionX() + b->getContentSize().width);
            } else if (bx <= -b->getContentSize().width / 2) {
                b->setPositionX(a->getPositionX() + a->getContentSize().width);
            }
        } else {
            speedBgs[0]->setVisible(false);
            speedBgs[1]->setVisible(false);
        }
    }
    if (fast) step = 5;
    if (!backgrounds[0] || !backgrounds[1] || !backgrounds[2]) return;
    eng::Node* far[3] = {backgrounds[0], backgrounds[1], backgrounds[2]};
    // A wrap changes which tile is leftmost, so the order is worked out each frame. The step moves
    // the leftmost tile and the others are chained to it, so no gaps build up. With unscaled tiles
    // 1000 px wide, a leftmost tile at -1000 leaves the others at 0 and 1000 and goes to 2000.
    std::sort(far, far + 3, [](eng::Node* l, eng::Node* r) { return l->getPositionX() < r->getPositionX(); });
    auto width = [](eng::Node* tile) { return tile->getContentSize().width * tile->getScaleX(); };
    far[0]->setPositionX(far[0]->getPositionX() - step);
    far[1]->setPositionX(far[0]->getPositionX() + width(far[0]));
    far[2]->setPositionX(far[1]->getPositionX() + width(far[1]));
    if (far[0]->getPositionX() <= -backgrounds[0]->getContentSize().width) {
        far[0]->setPositionX(far[2]->getPositionX() + width(far[2]));
    }
    for (int i = 0; i < 3; ++i) {
        eng::Node* nearTile = backgrounds[i + 3];
        if (!nearTile) continue;
        // Near tiles have no motion of their own: each copies the x of its far tile, after any
        // wrap, and sits one content height higher.
        nearTile->setPosition(backgrounds[i]->getPositionX(),
                              backgrounds[i]->getPositionY() + backgrounds[i]->getContentSize().height);
        setAliased(nearTile);
        if (fast) setAliased(backgrounds[i]);
    }
}

// ---- The camera and the role's height

float GameMapsLayer2::baseGroundTop() const {
    return groundStrip[1] ? groundStrip[1]->getContentSize().height : 142;
}

void GameMapsLayer2::updateRolePos(float) {
    const float h0 = baseGroundTop();
    const float wy = roleWorldPos().y;
    // The camera comes before the early return below, so it also follows a flying, sprinting or
    // reviving role. It rests while the role is between the base ground and 0.6 of the screen
    // height.
    if (root && (wy > 0.6f * visibleSize.height || wy < h0)) {
        const float d = std::clamp(wy - h0, -kCameraUp, kCameraDown);
        if (root->getPositionY() - d < 0) root->setPositionY(root->getPositionY() - d);
    }
    if (isFlying || isSprinting || role->getIsResurgence()) return;

    vy += gravity;
    // A speed that is not a number would never end the steps below.
    const float v = std::isfinite(vy) ? vy : 0;
    if (!std::isfinite(vy)) vy = 0;
    const float y0 = role->getRolePos().y;
    const float g = getGroundTopY();
    const float step = v < 0 ? -kStep : kStep;
    float a = 0;
    // A speed of 4 tries y0 + 1.5, y0 + 3 and then exactly y0 + 4; a speed of 0 tries y0 once. The
    // first target below the ground puts the role on it and clears the speed. With a downward
    // gravity a standing role lands again like this every frame.
    for (;;) {
        a += step;
        const bool last = std::fabs(a) > std::fabs(v);
        const float target = last ? y0 + v : y0 + a;
        if (target < g) {
            vy = 0;
            role->setRoleState(11);
            role->setRolePosY(g);
            return;
        }
        if (v < 0) role->setRoleState(15);
        role->setRolePosY(target);
        if (last) return;
    }
}

// The first piece in list order that passes both tests wins, not the highest. Its span is widened
// by the role's full box width on each side, so the role is caught early and held late.
float GameMapsLayer2::getGroundTopY() {
    const float h0 = baseGroundTop();
    const float xh = 0.3f * visibleSize.width;
    const float ry = role ? role->getRolePos().y : h0;
    const eng::Size own = role ? role->getBoundingBox().size : eng::Size();
    for (const MapObj* piece : standGrounds) {
        const eng::Vec2 c = piece->getPosition();
        const eng::Size size = piece->getContentSize();
        if (xh < c.x - size.width / 2 - own.width || xh > c.x + size.width / 2 + own.width) continue;
        const float top = c.y + size.height / 2 - 2;
        // With the role at y 200 and 80 px high the limit is 241: a top at 230 can carry the role,
        // while one at 241 is ignored and the role passes below it.
        if (top <= h0 || ry + 1 + own.height / 2 <= top) continue;
        return top;
    }
    return h0;
}

// ---- The jump towards the next note

void GameMapsLayer2::roleJumpData(eng::Node* noteSprite) {
    // Counted before the target is studied, so the fallbacks to the standard jump count too.
    tally().jumpCount += 1;
    auto standard = [this] {
        vy = kJumpSpeed;
        gravity = kGravity;
    };
    eng::Node* space = noteSprite->getParent();
    if (!space || !spawner) {
        standard();
        return;
    }
    const eng::Vec2 r = space->convertToNodeSpace(roleWorldPos());
    const float nx = noteSprite->getPositionX();
    const float ny = noteSprite->getPositionY();
    const float v = spawner->frameScroll;
    const float h = role->getRoleBoundingBox().size.height;
    const float g = spawner->groundY;

    const float c = r.y + h / 2;
    float D = std::fabs(c - ny);
    // r.y is taken as the role's foot and c as its middle. With the foot at most 2 px above the
    // ground the distance counts as at least 30, so a note level with the role still asks for a
    // real jump.
    if (c <= g + h / 2 + 2) D = std::max(D, 30.0f);
    float S = c - ny;
    // With the foot within half a height of the ground, a note below the role's middle is treated
    // as one above it. After this, rising means the note is lower: the role goes up by H and comes
    // down by H + D. Otherwise it goes up by H + D and comes down by H.
    if (c <= g + h && S > 0) S = -S;
    const bool rising = S > 0;
    // No scroll, or the note already level with the role (within a thousandth of a frame, as
    // the conversion between spaces leaves it): nothing to aim at.
    const float T = v != 0 && std::isfinite(v) ? (nx - r.x) / v : 0;
    // The negated test also sends a T that is not a number to the standard jump.
    if (!(std::fabs(T) >= kNoFrames)) {
        standard();
        return;
    }
    const float dPrime = S == 0 ? -D : D;
    // Ts is the standard jump's rise plus its fall to dPrime below the start. A note arriving
    // later than that gets the standard jump. With kGravity at -1.2 and D = 0, Ts is 17.5 + 17.5 =
    // 35 frames.
    const float Ts = kStandardRise + std::sqrt(2 * (kStandardApex + dPrime) / -kGravity);
    if (Ts < T) {
        standard();
        return;
    }

    float H = 60;
    float step = 0.5f;
    int direction = 0;  // -1 down, +1 up
    bool movedDown = false;
    bool movedUp = false;
    float gPrime = 0;
    float apex = 0;
    // f is the share of T spent on the leg of height H, as times go with the square roots of
    // heights. In both cases gPrime comes to 2(√H + √(D + H))² / T², which grows with H, so too
    // strong a pull lowers H and a weak one raises it. With D = 0, T = 20 and H = 60 it is 480 /
    // 400 = 1.2.
    for (;;) {
        const float f = H / (H + std::sqrt(H) * std::sqrt(D + H));
        apex = rising ? H : H + D;
        const float share = rising ? f : 1 - f;
        gPrime = 2 * apex / ((T * share) * (T * share));
        // The search ends one step after it turns back, or when H leaves its bounds. The test
        // follows the formulas, so gPrime and apex belong to the final H.
        if ((movedDown && movedUp) || H > 100 || (!rising && H < 5)) break;
        if (gPrime > -kGravity) {
            if (direction == 1) step /= 2;
            direction = -1;
            movedDown = true;
            H -= step;
        } else {
            if (direction == -1) step /= 2;
            direction = 1;
            movedUp = true;
            H += step;
        }
    }
    const float capped = std::min(gPrime, kMaxGravity);
    gravity = -capped;
    // The speed comes from the capped pull, so the arc still peaks at apex but takes longer. For
    // gPrime 2 and apex 60 it is sqrt(2 × 1.5 × 60), about 13.4.
    vy = std::sqrt(2 * capped * apex);
}

// Gravity is stored here, while the speed is returned and vy is left to the caller.
float GameMapsLayer2::getStartSpeed(float distance, float frames, bool rising) {
    // The song layer's search: the same rule as the one roleJumpData runs.
    const ApexJump jump = startJump(distance, frames, rising, "chart layer");
    gravity = jump.gravity;
    return jump.speed;
}

// ---- Deadly contacts

void GameMapsLayer2::logonCollisionCheck() {
    // From the finish on (the completed mark) nothing kills: the results are on their way.
    if (isDead || tally().completeCount == 1 || UserData::getInstance()->getIsSos() || isAutoPlay ||
        !UserData::getInstance()->getIsCrash()) {
        return;
    }
    if (isBlockedByBarrier() || isBlockedByWall()) gameOver();
}

bool GameMapsLayer2::isBlockedByBarrier() {
    // The role does not move during the check: its outline is brought up to date once.
    bool refreshed = false;
    for (MapObj* piece : barriers) {
        if (piece->getPositionX() > visibleSize.width) continue;
        if (!refreshed) {
            role->refreshCollionPoints();
            refreshed = true;
        }
        OBB2d* shape = role->getCollidRoleOBB2d();
        // setBarrierObb sets no outline when it finds no points for the piece's image; such a pair
        // is passed over.
        if (!piece->getCollidOOBB2d() || !shape) continue;
        piece->convertCoordinate();
        if (shape->isCollidWithOBB(piece->getCollidOOBB2d())) {
            piece->setColor(eng::Color3B(255, 0, 0));
            return true;
        }
    }
    return false;
}

bool GameMapsLayer2::isBlockedByWall() {
    const int state = role->getRoleState();
    for (MapObj* piece : walls) {
        if (piece->getPositionX() > visibleSize.width) continue;
        eng::Rect box = piece->getBoundingBox();
        // In states 1 and 3, where barrierTouchBegan allows no new jump, a copy of the wall's box
        // is lowered: a top at 250 counts as 230, so a role just above it gets through.
        if (state == 1 || state == 3) box.origin.y -= kWallJumpDrop;
        if (box.intersectsRect(role->getRoleBoundingBox()) && !piece->getIsGround()) return true;
    }
    return false;
}

// ---- Input

void GameMapsLayer2::registerInput() {
    eng::EventDispatcher* dispatcher = getEventDispatcher();
    eng::EventListenerTouchAllAtOnce* touches = eng::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<eng::Touch*>& list, eng::Event*) { onTouchesBegan(list); };
    touches->onTouchesMoved = [](const std::vector<eng::Touch*>&, eng::Event*) {};
    touches->onTouchesEnded = [this](const std::vector<eng::Touch*>& list, eng::Event*) { onTouchesEnded(list); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    eng::EventListenerKeyboard* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode code, eng::Event* event) {
        if (code != eng::EventKeyboard::KeyCode::KEY_ESCAPE) return;
        event->stopPropagation();
        if (!isPause) gamePause();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

void GameMapsLayer2::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    // New touches are dropped while the SOS flag is set, but onTouchesEnded still passes releases
    // on, so a hold begun earlier gets its end.
    if (UserData::getInstance()->getIsSos()) return;
    for (eng::Touch* touch : touches) {
        const eng::Vec2 location = touch->getLocation();
        if (isPause) {
            // Only the tutorial's stop leaves the layer itself running while paused.
            isPause = false;
            SoundMgr::getInstance()->resumeAll();
            unschedule("updateTouchEffect");
            removeChildByTag(125, true);
            doResume();
        }
        // The tap that ends the tutorial's stop is also played: it goes on to the effect and the
        // note test.
        addTouchEffect(location);
        barrierTouchBegan(location, touch->getID());
    }
}

void GameMapsLayer2::onTouchesEnded(const std::vector<eng::Touch*>& touches) {
    for (eng::Touch* touch : touches) barrierTouchEnded(touch->getID());
}

void GameMapsLayer2::barrierTouchBegan(eng::Vec2, int touchId) {
    if (isDead || UserData::getInstance()->getIsTest() || !spawner || isComplete) return;
    // Notes come first: a touch that a note accepts starts no jump.
    if (spawner->noteTouchBegan(roleWorldPos(), role->getRoleBoundingBox(), touchId)) return;
    const int state = role->getRoleState();
    if (state == 1 || state == 3 || isFlying || isSprinting) return;
    getEventDispatcher()->dispatchCustomEvent(kEventRoleJump, spawner->getNearNoteSpr(nullptr, false));
}

void GameMapsLayer2::barrierTouchEnded(int touchId) {
    // Unlike its start, the end of a touch is passed on after death or completion too, so one
    // begun earlier can still be closed.
    if (spawner && !UserData::getInstance()->getIsTest()) spawner->noteTouchEnd(touchId);
}
