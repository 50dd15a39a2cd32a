// GameMapsLayer: the camera shift, the character's vertical motion, the ground under it, the
// pieces' collision polygons, the collision test and the death's first step.
#include <cmath>

#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "run/GameMapsLayer.h"
#include "run/GameMusicNote.h"
#include "run/GameRole.h"
#include "run/MapObj.h"
#include "run/OBB2d.h"
#include "run/obstacleVertexMgr.h"

namespace {

// Moves the character vertically, lets the scene follow and decides whether a piece kills.
// updateRolePos shifts root, then advances the role by jumpSpeed in small steps down to the height
// from getGroundTopY. logonCollisionCheck compares the role with barriers by polygon, which
// setBarrierObb supplies, and with walls by bounding box. A deadly hit goes to gameOver, whose
// isDead flag ends further checks.
constexpr float kSubStep = 1.5f;
constexpr float kRiseShift = 2;   // the camera follows a rising character by at most this a frame
constexpr float kSinkShift = -8;  // and comes back by at most this
// A frame moves the character at most this far (in sub-steps); a bad speed ends its frame
// there rather than hanging it.
constexpr int kMaxSubSteps = 10000;
constexpr int kBarrierTag = 2;
constexpr int kBreakableTag = 3;

}  // namespace

void GameMapsLayer::updateRolePos(float /*dt*/) {
    const float h0 = grounds[1]->getContentSize().height;
    eng::Node* box = role->getRoleBoxNode();
    const float ry = box->getParent()->convertToWorldSpace(box->getPosition()).y;
    if (ry > 0.6f * visibleSize.height || ry < h0) {
        // The scene moves against the role: 400 px above the ground is clamped to 2, so root sinks
        // by 2. Below the ground line it rises by up to 8, but a shift that would bring root to 0
        // or higher is skipped.
        const float delta = std::clamp(ry - h0, kSinkShift, kRiseShift);
        if (root->getPositionY() - delta < 0) root->setPositionY(root->getPositionY() - delta);
    }

    // In these states the role's height is not driven by gravity. The camera shift above still
    // runs, so the view keeps following.
    if (isLongNote || isSprint || role->getIsResurgence()) return;
    jumpSpeed += gravity;
    if (!std::isfinite(jumpSpeed)) {
        eng::log("GameMapsLayer: the character's speed is not a number; it stands still");
        jumpSpeed = 0;
    }
    const float y0 = role->getRolePos().y;
    const float top = getGroundTopY();
    // The path is walked in steps of 1.5 and the last is cut to the exact speed: -4 tries -1.5, -3
    // and then -4. Landing is thus noticed at the first step below the ground.
    const float sub = jumpSpeed < 0 ? -kSubStep : kSubStep;
    float sum = 0;
    for (int i = 0; i < kMaxSubSteps; ++i) {
        sum += sub;
        const bool last = std::fabs(sum) > std::fabs(jumpSpeed);
        const float y = y0 + (last ? jumpSpeed : sum);
        if (y < top) {
            jumpSpeed = 0;
            role->setRoleState(11);
            role->setRolePosY(top);
            return;
        }
        if (jumpSpeed < 0) role->setRoleState(15);
        role->setRolePosY(y);
        if (last) return;
    }
}

// Returns the first match in list order, not the highest. A piece counts when its top is over the
// base ground and near the hit line, and when the role is not below it; the 1 px allowance keeps a
// role resting exactly on the top supported.
float GameMapsLayer::getGroundTopY() {
    const float h0 = grounds[1]->getContentSize().height;
    const float ry = role->getRolePos().y;
    const float rw = role->getBoundingBox().size.width;
    const float hitLine = 0.3f * visibleSize.width;
    for (MapObj* piece : standObjs) {
        const float top = piece->getPositionY() + 0.5f * piece->getContentSize().height - 2;
        if (top > h0 && std::fabs(hitLine - piece->getPositionX()) < piece->getContentSize().width + rw &&
            ry + 1 > top) {
            return top;
        }
    }
    return h0;
}

void GameMapsLayer::setBarrierObb(MapObj* piece) {
    // Type 4 outlines are looked up per level; other types share key 0. A piece without stored
    // points gets no polygon here, and the barrier test passes over pieces that have none.
    const int levelKey = piece->getType() == 4 ? levelId : 0;
    const std::vector<eng::Vec2> points = obstacleVertexMgr::getInstance()->getObstacleVertex(piece->getImageID(), levelKey);
    if (!points.empty()) piece->setObjOBB2d(points);
}

void GameMapsLayer::setGroundObb(MapObj* piece) {
    const eng::Size size = piece->getContentSize();
    piece->setObjOBB2d({eng::Vec2(0, 0), eng::Vec2(0, size.height), eng::Vec2(size.width, size.height),
                        eng::Vec2(size.width, 0)});
}

void GameMapsLayer::logonCollisionCheck() {
    UserData* data = UserData::getInstance();
    // From the finish on nothing kills: the results are on their way.
    if (isDead || data->getIsSos() || isAutoPlay || !data->getIsCrash() || tally().completeCount == 1) return;
    const float W = visibleSize.width;
    // The index advances only when a piece stays, because erasing moves the next one into its
    // place.
    for (size_t i = 0; i < barrierObjs.size();) {
        MapObj* piece = barrierObjs[i];
        if (piece->getPositionX() > W || !piece->getCollidOOBB2d()) {
            ++i;
            continue;
        }
        role->refreshCollionPoints();
        OBB2d* shape = role->getCollidRoleOBB2d();
        piece->convertCoordinate();
        if (!shape || !shape->isCollidWithOBB(piece->getCollidOOBB2d())) {
            ++i;
            continue;
        }
        if (piece->getTag() == kBarrierTag) {
            piece->setColor(eng::Color3B(255, 0, 0));
            gameOver();
            return;
        }
        if (piece->getTag() == kBreakableTag) {
            if (!isSprint) {
                gameOver();
                return;
            }
            // The list's reference stays with this function after the erase and keeps the piece
            // alive until the release below.
            barrierObjs.erase(barrierObjs.begin() + static_cast<long>(i));
            dropFrom(colorObjs, piece);  // no glow flash on a broken barrier
            piece->removeFromParentAndCleanup(true);
            piece->release();
            continue;  // the barrier that followed it is now at i
        }
        ++i;
    }
    const eng::Rect roleBox = role->getRoleBoundingBox();
    const int state = role->getRoleState();
    for (MapObj* piece : wallObjs) {
        if (piece->getPositionX() > W) continue;
        eng::Rect r = piece->getBoundingBox();
        // In states 1 and 3 the wall's box is lowered by 20, so the role can overlap the top of
        // the wall that much without dying. Walls that are also ground do not kill here.
        if (state == 1 || state == 3) r.origin.y -= 20;
        if (r.intersectsRect(roleBox) && !piece->getIsGround()) {
            gameOver();
            return;
        }
    }
}

void GameMapsLayer::gameOver() {
    isDead = true;
    if (musicNote) musicNote->GameOver();
    role->gameOver();
    isSprint = false;
    SoundMgr::getInstance()->pauseAll();
    playRoleDeathAnimation();
}
