// The track under the chart's notes: the pieces each spawned note gets (barriers behind pillars
// and big rings, a ceiling over double-hit runs, barriers under hold middles), their looks and
// outlines, their per-frame move at the note's speed and the actions with which they come and go.
#include <cmath>

#include "chartmode/BeanNote.h"
#include "chartmode/GameMapsLayer2.h"
#include "chartmode/MpsMangeUi.h"
#include "core/data/FormatString.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/ui/Scale9Sprite.h"
#include "run/MapObj.h"
#include "run/RunEffects.h"
#include "run/obstacleVertexMgr.h"

namespace {

constexpr int kPieceZ = 11;
constexpr uint8_t kGlowOpacity = 220;
// A pillar's barrier needs this much room before the next group, px; a big ring's more.
constexpr float kPillarRoom = 50;
constexpr float kBigRingRoom = 60;
constexpr float kBarrierLift = 18;

// Needs a beatDen other than 0; MpsMangeUi::takeChart refuses notes without one.
float beatPosition(const BeanNote* note) { return static_cast<float>(note->beatInt) + note->beatNum / note->beatDen; }

// The glow child is the piece's visible art; the piece itself turns invisible in the level colour.
void dressWithGlow(MapObj* piece, eng::Sprite* glow, eng::Color3B colour) {
    // Without a glow the piece is still built: it cannot be seen, since its own opacity goes to 0,
    // but it keeps its place in the lists and its outline.
    if (glow) {
        glow->setPosition(piece->getContentSize().width / 2, piece->getContentSize().height / 2);
        glow->setTag(GameMapsLayer2::kGlowTag);
        glow->setOpacity(kGlowOpacity);
        piece->addChild(glow);
    }
    piece->setOpacity(0);
    piece->setColor(colour);
}

}  // namespace

// The speed travels in extraValue; loadMapNext hands it to setMoveScale, and mapObjPosAction reads
// it as px per second.
MAPS_INFO GameMapsLayer2::pieceRecord(int type, int imageID, int rotate, float x, float y, bool isGround, bool isWall,
                                      float speed) {
    MAPS_INFO record;
    record.type = type;
    record.imageID = imageID;
    record.rotate = rotate;
    record.x = x;
    record.y = y;
    record.isGround = isGround;
    record.isWall = isWall;
    record.extraValue = speed;
    return record;
}

// One callback serves two calls: with a sprite it updates that live note and ignores the second
// argument; without one, the second argument must point to a BeanNote, which gets its pieces.
void GameMapsLayer2::noteCallBack(eng::Node* sprite, void* note) {
    if (sprite) {
        updateLoadingBar(sprite);
        noteObjAction(sprite);
        return;
    }
    if (note) buildNotePieces(static_cast<BeanNote*>(note));
}

void GameMapsLayer2::buildNotePieces(BeanNote* note) {
    if (!spawner || !bgRoot) return;
    const float spb = 60 / spawner->curBpm;
    // The room in px up to the next group, at the current tempo. At 120 bpm a beat lasts 0.5 s, so
    // a group one beat later at speed 400 leaves 200 px. Shaping links just the last note of a
    // group to the next group; for other notes 9999 passes both room tests.
    const float d = note->nextGroupFirst
                        ? note->speedX * (spb * beatPosition(note->nextGroupFirst) - spb * beatPosition(note))
                        : 9999.0f;
    const float x0 = note->startPos.x;
    const float ground = spawner->groundY;
    const float speed = note->speedX;
    const float barrierY = ground + kBarrierLift;
    std::vector<MAPS_INFO> pieces;
    switch (note->shape) {
        case 1:
            // The barrier stands 50 px behind the note, so with less room than that it would reach
            // past the next group's first note.
            if (d >= kPillarRoom) pieces.push_back(pieceRecord(2, 1, 0, x0 + 50, barrierY, false, true, speed));
            break;
        case 3:
            if (d >= kBigRingRoom) pieces.push_back(pieceRecord(2, 1, 0, x0 + 60, barrierY, false, true, speed));
            break;
        case 4:
            // The first note of a run gets no ceiling, which leaves the way in open. Each later
            // one gets a barrier turned upside down and two ground pieces above it, which
            // getGroundTopY accepts as footing for a role that is high enough.
            if (!note->isSegmentStart) {
                pieces.push_back(pieceRecord(2, 1, 180, x0, ground + 90, false, true, speed));
                pieces.push_back(pieceRecord(1, 4, 0, x0, ground + 126, true, false, speed));
                pieces.push_back(pieceRecord(1, 20, 0, x0, ground + 183, true, false, speed));
            }
            break;
        case 5:
            // The head and the tail stay free, so the barriers lie under the middle of the hold
            // alone.
            if (!note->isHoldHead && !note->isHoldTail) {
                pieces.push_back(pieceRecord(2, 1, 0, x0, barrierY, false, true, speed));
            }
            break;
        default:
            break;
    }
    for (size_t i = 0; i < pieces.size(); ++i) loadMapNext(pieces, i, false);
}

void GameMapsLayer2::loadMapNext(const std::vector<MAPS_INFO>& pieces, size_t index, bool) {
    if (index >= pieces.size() || !bgRoot) return;
    const MAPS_INFO& record = pieces[index];
    MapObj* piece = nullptr;
    if (record.type == 1) {
        // Ids up to 5 share one body frame and get their looks from a glow; a higher id shows its
        // own frame and has no glow. So 4 gives ground_1_2.png with a glow from ground_4_1.png,
        // and 20 gives ground_20_1.png.
        const std::string frame =
            record.imageID <= 5 ? std::string("ground_1_2.png") : formatString("ground_%d_1.png", record.imageID);
        piece = MapObj::create(frame, 1, record.imageID, 0);
        if (!piece) {
            eng::log("chart layer: ground frame \"%s\" is missing; the piece is not built", frame.c_str());
            return;
        }
        piece->setTag(1);
        piece->setObjMarker(static_cast<int>(index));
        piece->setMoveScale(record.extraValue);
        piece->setRotation(static_cast<float>(record.rotate));
        // Arms the entrance: mapObjPosAction clears the flag and runs the action once, when the
        // piece comes near the screen.
        piece->setIsUpdate(true);
        if (record.extraFlag) piece->setFlippedX(true);
        // Every list the piece joins takes a reference of its own, which removeQueued gives back
        // list by list. A new list needs the same pair, or the piece leaks or dies early.
        piece->retain();
        grounds.push_back(piece);
        piece->setIsGround(record.isGround);
        if (record.isGround) {
            piece->retain();
            standGrounds.push_back(piece);
        }
        piece->setIsWall(record.isWall);
        if (record.isWall) {
            piece->retain();
            walls.push_back(piece);
        }
        if (record.imageID <= 5) addGroundColor(piece, record.imageID);
    } else if (record.type == 2) {
        const std::string frame = formatString("barrier_%d_2.png", record.imageID);
        piece = MapObj::create(frame, 2, record.imageID, 0);
        if (!piece) {
            eng::log("chart layer: barrier frame \"%s\" is missing; the piece is not built", frame.c_str());
            return;
        }
        piece->setTag(2);
        piece->setCascadeColorEnabled(false);
        piece->setIsUpdate(true);
        piece->setRotation(static_cast<float>(record.rotate));
        piece->setMoveScale(record.extraValue);
        addBarrierColor(piece, record.imageID);
        piece->retain();
        barriers.push_back(piece);
    } else {
        return;
    }
    piece->setPosition(record.x, record.y);
    // The resting height is kept because the entrance in mapObjMoveActionIn moves the piece away
    // and has to bring it back here.
    piece->setInitialPosY(record.y);
    bgRoot->addChild(piece, kPieceZ);
    if (record.type == 2) {
        setBarrierObb(piece);
    } else {
        setGroundObb(piece);
    }
}

void GameMapsLayer2::addGroundColor(MapObj* piece, int imageID) {
    piece->setCascadeColorEnabled(false);
    piece->setCascadeOpacityEnabled(false);
    const std::string frame = formatString("ground_%d_1.png", imageID);
    // The inner 18 by 18 px stretch while the borders keep their size, so one frame fits a ground
    // piece of another size.
    eng::ui::Scale9Sprite* glow = eng::ui::Scale9Sprite::createWithSpriteFrameName(frame, eng::Rect(18, 18, 18, 18));
    if (glow) glow->setContentSize(piece->getContentSize());
    dressWithGlow(piece, glow, GameHelper::getLevelBgColor(levelId));
}

void GameMapsLayer2::addBarrierColor(MapObj* piece, int imageID) {
    piece->setCascadeColorEnabled(false);
    dressWithGlow(piece, eng::Sprite::createWithSpriteFrameName(formatString("barrier_%d_1.png", imageID)),
                  GameHelper::getLevelBgColor(levelId));
}

void GameMapsLayer2::addBarrierBackground(int imageID, MapObj* piece) {
    runfx::addRedBackground(piece, formatString("barrier_%d_2.png", imageID), "chart layer");
}

void GameMapsLayer2::addGroundBackground(int imageID, MapObj* piece) {
    runfx::addRedBackground(piece, formatString("ground_%d_2.png", imageID), "chart layer");
}

void GameMapsLayer2::setBarrierObb(MapObj* piece) {
    std::vector<eng::Vec2> points = obstacleVertexMgr::getInstance()->getObstacleVertex(piece->getImageID(), 0);
    if (!points.empty()) piece->setObjOBB2d(points);
}

void GameMapsLayer2::setGroundObb(MapObj* piece) {
    const eng::Size size = piece->getContentSize();
    piece->setObjOBB2d({eng::Vec2(0, 0), eng::Vec2(0, size.height), eng::Vec2(size.width, size.height),
                        eng::Vec2(size.width, 0)});
}

// The tests use the x from before this frame's move, and at most one branch runs per frame. For a
// backdrop and a piece 1280 and 100 px wide, the piece is hidden from x 1430 on, enters below
// that, may start its exit below -50 and is queued below -100.
void GameMapsLayer2::mapObjPosAction(MapObj* piece, float dt) {
    const float x = piece->getPositionX();
    const float w = piece->getContentSize().width;
    piece->setPositionX(x - piece->getMoveScale() * dt);
    if (x < -w) {
        // The queue's own reference, released at the end of removeQueued. The queue is emptied
        // after each walk, so a piece is not queued again on the next frame.
        piece->retain();
        removeQueue.push_back(piece);
    } else if (x >= bgRoot->getContentSize().width + w * 0.5f + 100) {
        piece->setVisible(false);
    } else if (piece->getIsUpdate()) {
        piece->setIsUpdate(false);
        piece->setIsActionOver(false);
        runMapObjAction(piece, true);
    } else if (x < -w * 0.5f && piece->getIsActionOut()) {
        piece->setIsActionOut(false);
        piece->setIsActionOver(false);
        runMapObjAction(piece, false);
    }
}

// The entrances are what make a piece visible again after mapObjPosAction has hidden it, so a new
// style has to do that too. Styles 1 and 2 differ in the height they enter from and leave alike.
void GameMapsLayer2::runMapObjAction(MapObj* piece, bool in) {
    switch (actionStyle) {
        case 3:
            if (in) mapObjDisplayActionIn(piece);
            else mapObjDisplayActionOut(piece);
            break;
        case 2:
            if (in) mapObjMoveActionIn(piece, true);
            else mapObjMoveActionOut(piece, false);
            break;
        case 1:
            if (in) mapObjMoveActionIn(piece, false);
            else mapObjMoveActionOut(piece, false);
            break;
        default:
            break;
    }
}

namespace {

// The length of the pieces' actions, s: 128 / (bpm × 60).
float actionUnit(const MpsMangeUi* spawner) {
    const float bpm = spawner ? spawner->curBpm : 0;
    // Without a spawner or a positive tempo the length is 0, so the division is avoided. At 128
    // bpm the unit is 1/60 s.
    return bpm > 0 ? 128 / (bpm * 60) : 0;
}

// The callback holds the piece without a reference. The piece runs the action itself, and
// removeQueued stops its actions before letting it go.
eng::CallFunc* markActionOver(MapObj* piece) {
    return eng::CallFunc::create([piece] { piece->setIsActionOver(true); });
}

}  // namespace

void GameMapsLayer2::mapObjDisplayActionIn(MapObj* piece) {
    piece->setVisible(true);
    piece->setScale(0.2f);
    piece->runAction(
        eng::Sequence::create(eng::ScaleTo::create(actionUnit(spawner) * 0.1f, 1.0f), markActionOver(piece)));
}

void GameMapsLayer2::mapObjDisplayActionOut(MapObj* piece) {
    piece->runAction(
        eng::Sequence::create(eng::ScaleTo::create(actionUnit(spawner) * 0.1f, 0.2f), markActionOver(piece)));
}

// The move is vertical only, since mapObjPosAction changes x every frame. For a resting height of
// 160 the low start at 100 moves up by 60; on a screen 720 px high the other start is 504 and
// moves down by 344.
void GameMapsLayer2::mapObjMoveActionIn(MapObj* piece, bool fromLow) {
    const float t = actionUnit(spawner) * 0.2f;
    piece->setVisible(true);
    const float from = fromLow ? 100 : visibleSize.height * 0.7f;
    piece->setPositionY(from);
    piece->runAction(eng::Sequence::create(eng::MoveBy::create(t, eng::Vec2(0, piece->getInitialPosY() - from)),
                                           markActionOver(piece)));
    if (eng::Node* glow = piece->getChildByTag(kGlowTag)) glow->runAction(eng::FadeIn::create(t));
}

void GameMapsLayer2::mapObjMoveActionOut(MapObj* piece, bool) {
    const float t = actionUnit(spawner) * 0.2f;
    // Moving by minus the current height brings the piece down to y 0, wherever it stands when the
    // exit starts.
    piece->runAction(
        eng::Sequence::create(eng::MoveBy::create(t, eng::Vec2(0, -piece->getPositionY())), markActionOver(piece)));
    if (eng::Node* glow = piece->getChildByTag(kGlowTag)) glow->runAction(eng::FadeOut::create(t));
}
