// GameMapsLayer: building a bucket's map pieces, scrolling them with their entry and exit
// motions, glows and ornaments, removing them, and the parallax backgrounds.
#include <algorithm>
#include <cmath>

#include "core/data/FormatString.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "run/GameMapsLayer.h"
#include "run/GameMusicNote.h"
#include "run/GameRole.h"
#include "run/MapObj.h"
#include "run/RunEffects.h"

namespace {

// Builds map pieces from bucket records, carries them across the screen, removes them and scrolls
// the backgrounds. loadMap splits a bucket into timed batches, and loadMapNext creates each piece
// hidden and files it in the lists for its kind. moveLayerArticle then shifts the pieces and
// starts entry, exit or special motions as their x falls. Pieces that are done wait in removeObjs
// until removeQueuedPieces drops them after the walks. Each list holds its own reference to a
// piece.
constexpr int kBatchSize = 8;
constexpr float kStreamingBatchDelay = 0.03f;
constexpr int kGroundTag = 1;
constexpr int kBarrierTag = 2;
constexpr int kBreakableTag = 3;
constexpr int kOrnamentTag = 4;
constexpr int kBreakableImage = 5;
constexpr float kExitLine = 100;  // a piece starts its exit at x <= 100

// A missing frame is logged and gives null, so callers must test the result before using it.
eng::Sprite* glowSprite(const std::string& frameName) {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    eng::log("GameMapsLayer: no sprite frame \"%s\"; the glow is left out", frameName.c_str());
    return nullptr;
}

// The ornament animations by level (rows 1..22) and image id (columns 1..5): a cache name, two
// names joined by '+' (the pair repeated forever), "spin:<degrees>" (a turn every 0.5 s,
// forever), "child" (a child sprite, below), or empty.
const char* const kOrnamentAnimations[22][5] = {
    {"bulb", "mummy", "torch", "", ""},
    {"Spider_1+Spider_2", "", "", "fire", "child"},
    {"Crocodile_1+Crocodile_2", "Nail", "Current", "", ""},
    {"bulb", "mummy", "torch", "Korstog", ""},
    {"box", "child", "", "", ""},
    {"blast", "Robot", "Smoking", "", ""},
    {"eruption", "child", "magma", "", ""},
    {"flower", "Ox", "guidepost", "", ""},
    {"Wind", "spin:90", "dust", "spin:-45", "spin:125"},
    {"teacup", "poker", "Puppet", "", ""},
    {"Crane", "Spotlight", "Lighting", "Petal", ""},
    {"Fireball", "Sword", "Samurai", "Dragon", ""},
    {"Morda", "Funny", "io", "", ""},
    {"Gift", "Snowman", "Owl", "", ""},
    {"Obelisk", "Bishop", "CnTech", "", ""},
    {"Resurrection", "PumpkinLantern", "Witch", "Elfin", ""},
    {"Juggle", "PoliceCar", "Technology", "Android", ""},
    {"kite", "Flowers", "Crown", "Mushrooms", ""},
    {"Hydrant", "Gundam", "KCNScrew", "MusicBox", ""},
    {"PumpkinGhost", "Lollipop", "Monster", "Spyderco", ""},
    {"FlyCats", "Injector", "ClownBox", "spin:360", ""},
    {"Lantern", "Ford", "Drum", "Star", ""},
};

eng::Animate* cachedAnimate(const std::string& name) {
    eng::Animation* animation = eng::AnimationCache::getInstance()->getAnimation(name);
    return animation ? eng::Animate::create(animation) : nullptr;
}

// The special ornament of a level: its image id and when its action starts.
struct SpecialOrnament {
    int level;
    int image;
};
// A level listed here also needs a case in specialOrnamentAction; without one its ornament is
// hidden and queued for removal as soon as it reaches the trigger.
constexpr SpecialOrnament kSpecialOrnaments[] = {{1, 1},  {5, 3},  {11, 1}, {12, 1}, {13, 2},
                                                 {16, 3}, {17, 2}, {18, 1}, {19, 2}, {21, 1}};

}  // namespace

// ---- Building ---------------------------------------------------------------------------------

void GameMapsLayer::loadMap(const std::vector<MAPS_INFO>& bucket, bool streaming) {
    // The extra batch takes the remainder: 20 records make 3 batches of 8, 8 and 4. With 16
    // records the third batch is empty, and the size test in its loop ends it at once.
    const size_t batches = bucket.size() / kBatchSize + 1;
    for (size_t i = 0; i < batches; ++i) {
        // Streaming spreads the work while the run goes on: batch 2 starts after 0.06 s. Otherwise
        // all batches are due without delay.
        const float delay = streaming ? static_cast<float>(i) * kStreamingBatchDelay : 0;
        std::vector<MAPS_INFO> copy = bucket;  // each batch keeps its own copy
        // The counter in the key gives each batch a name of its own, so batches of a later bucket
        // cannot collide with ones still waiting.
        scheduleOnce(
            [this, copy, i, streaming](float) {
                for (size_t k = i * kBatchSize; k < copy.size() && k < (i + 1) * kBatchSize; ++k) {
                    loadMapNext(copy, static_cast<int>(k), streaming);
                }
            },
            delay, formatString("loadMap%d", ++nextTimerId_));
    }
}

void GameMapsLayer::retainInto(std::vector<MapObj*>& list, MapObj* piece) {
    piece->retain();
    list.push_back(piece);
}

// A piece that is not in the list is left alone, so callers may try lists it never joined. The
// release can destroy the piece if no other reference is left.
void GameMapsLayer::dropFrom(std::vector<MapObj*>& list, MapObj* piece) {
    auto found = std::find(list.begin(), list.end(), piece);
    if (found == list.end()) return;
    list.erase(found);
    piece->release();
}

// Files the piece by record type: 1 is ground, 2 a barrier, 4 an ornament. Other types, an index
// out of range and a picture that cannot be created add nothing.
void GameMapsLayer::loadMapNext(const std::vector<MAPS_INFO>& bucket, int index, bool streaming) {
    if (index < 0 || static_cast<size_t>(index) >= bucket.size()) return;
    const MAPS_INFO& record = bucket[static_cast<size_t>(index)];
    MapObj* piece = nullptr;
    if (record.type == 1) {
        // Images 1 to 5 share one body picture and get their own as a glow child below. Image 7
        // loads ground_7_1.png as the body and has no glow.
        const std::string frame =
            record.imageID <= 5 ? std::string("ground_1_2.png") : formatString("ground_%d_1.png", record.imageID);
        piece = MapObj::create(frame, 1, record.imageID, 1);
        if (!piece) return;
        piece->setTag(kGroundTag);
        piece->setObjMarker(index);
        piece->setRotation(static_cast<float>(record.rotate));
        // Marks the entry motion as still owed; mapObjPosAction clears it when it starts that
        // motion.
        piece->setIsUpdate(true);
        retainInto(groundObjs, piece);
        piece->setIsGround(record.isGround);
        piece->setIsWall(record.isWall);
        // A ground piece can be in groundObjs, standObjs and wallObjs at once, with a reference
        // for each, so removal has to go through all three.
        if (record.isGround) retainInto(standObjs, piece);
        if (record.isWall) retainInto(wallObjs, piece);
        if (record.imageID <= 5) addGroundColor(piece, record.imageID);
    } else if (record.type == 4) {
        piece = MapObj::create(formatString("ornament_%d_%d_1.png", levelId, record.imageID), 4, record.imageID, 1);
        if (!piece) return;
        piece->setTag(kOrnamentTag);
        piece->setCascadeColorEnabled(false);
        piece->setIsUpdate(true);
        piece->setRotation(static_cast<float>(record.rotate));
        addOrnamentEffect(record.imageID, piece);
        retainInto(ornamentObjs, piece);
    } else if (record.type == 2) {
        piece = MapObj::create(formatString("barrier_%d_2.png", record.imageID), 2, record.imageID, 1);
        if (!piece) return;
        piece->setTag(kBarrierTag);
        piece->setCascadeColorEnabled(false);
        piece->setIsUpdate(true);
        piece->setRotation(static_cast<float>(record.rotate));
        addBarrierColor(piece, record.imageID);
        // The tag decides what a collision does: tag 3 can be broken in a sprint, tag 2 cannot.
        // Removal treats both as barriers.
        if (record.imageID == kBreakableImage) piece->setTag(kBreakableTag);
        retainInto(barrierObjs, piece);
    } else {
        return;
    }
    const float lead = 1.5f * visibleSize.width;
    // A streamed piece lands where it would be had it been there from the start. With a width of
    // 1000, x = 5000 and 4000 already travelled, it goes to 5000 - (4000 - 1500) = 2500, the same
    // as 6500 less 4000.
    piece->setPosition(streaming ? record.x - (moveLength - lead) : record.x + lead, record.y);
    // The entry slide changes y, and this is the height it has to end at.
    piece->setInitialPosY(record.y);
    piece->setVisible(false);
    bgRoot->addChild(piece, record.type == 4 ? kOrnamentZ : kPieceZ);
    if (record.type == 1) {
        setGroundObb(piece);
    } else {
        setBarrierObb(piece);
    }
}

namespace {
// Only the glow child is seen: the piece's own image carries the level colour, transparent
// until a glow flash fades it in.
void addGlow(MapObj* piece, const std::string& frameName, int levelId) {
    if (eng::Sprite* glow = glowSprite(frameName)) {
        glow->setPosition(piece->getContentSize().width / 2, piece->getContentSize().height / 2);
        glow->setTag(GameMapsLayer::kGlowTag);
        glow->setOpacity(220);
        piece->addChild(glow);
    }
    piece->setOpacity(0);
    piece->setColor(GameHelper::getLevelBgColor(levelId));
}
}  // namespace

void GameMapsLayer::addGroundColor(MapObj* piece, int imageId) {
    piece->setCascadeColorEnabled(false);
    // With cascading on, the body's zero opacity would be passed on to the glow child and hide it
    // too.
    piece->setCascadeOpacityEnabled(false);
    addGlow(piece, formatString("ground_%d_1.png", imageId), levelId);
}

void GameMapsLayer::addBarrierColor(MapObj* piece, int imageId) {
    piece->setCascadeColorEnabled(false);
    addGlow(piece, formatString("barrier_%d_1.png", imageId), levelId);
}

void GameMapsLayer::addBarrierBackground(int imageId, MapObj* piece) {
    runfx::addRedBackground(piece, formatString("barrier_%d_2.png", imageId), "GameMapsLayer");
}

void GameMapsLayer::addGroundBackground(int imageId, MapObj* piece) {
    runfx::addRedBackground(piece, formatString("ground_%d_2.png", imageId), "GameMapsLayer");
}

// Levels and images count from 1, the table from 0. A pair outside the table or with an empty
// entry leaves the ornament still.
void GameMapsLayer::addOrnamentEffect(int imageId, MapObj* piece) {
    if (levelId < 1 || levelId > 22 || imageId < 1 || imageId > 5) return;
    const std::string entry = kOrnamentAnimations[levelId - 1][imageId - 1];
    if (entry.empty()) return;
    const eng::Vec2 centre(piece->getContentSize().width / 2, piece->getContentSize().height / 2);
    if (entry == "child") {
        eng::Sprite* child = glowSprite(formatString("ornament_%d_%d_2.png", levelId, imageId));
        if (!child) return;
        piece->addChild(child);
        if (levelId == 2) {
            child->setAnchorPoint(eng::Vec2(0.5f, 0));
            // The child hangs 1 to 6 px below the piece's bottom edge and bobs 10 px, each way
            // taking 0.1 to 0.4 s. The random values keep neighbouring ornaments from moving in
            // step.
            child->setPosition(piece->getContentSize().width / 2,
                               -static_cast<float>(eng::Random::nextU32() % 6 + 1));
            const float t = static_cast<float>((eng::Random::nextU32() & 3) + 1) * 0.1f;
            child->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::MoveBy::create(t, eng::Vec2(0, -10)), eng::DelayTime::create(0.2f),
                                      eng::MoveBy::create(t, eng::Vec2(0, 10)))));
        } else if (levelId == 5) {
            child->setPosition(centre);
            // 30 degrees every 0.1 s make a full turn in 1.2 s.
            child->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, -30)));
        } else {
            child->setPosition(centre);
            child->runAction(eng::RepeatForever::create(eng::Blink::create(0.5f, 1)));
        }
        return;
    }
    if (entry.rfind("spin:", 0) == 0) {
        // The rest of the entry is the signed angle: "spin:90" turns a quarter every half second,
        // so a full turn takes 2 s, and "spin:-45" turns the other way.
        piece->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.5f, std::stof(entry.substr(5)))));
        return;
    }
    const size_t plus = entry.find('+');
    if (plus != std::string::npos) {
        eng::Animate* first = cachedAnimate(entry.substr(0, plus));
        eng::Animate* second = cachedAnimate(entry.substr(plus + 1));
        // Both halves must be in the cache; with one missing, the ornament does not move.
        if (first && second) piece->runAction(eng::RepeatForever::create(eng::Sequence::create(first, second)));
        return;
    }
    // No repeat is added here, so a single animation plays for as many loops as its cached entry
    // sets.
    if (eng::Animate* animate = cachedAnimate(entry)) piece->runAction(animate);
}

// ---- Track step -------------------------------------------------------------------------------

void GameMapsLayer::moveLayerArticle() {
    // Wider than the screen, so pieces are made ready before they show: a width of 800 gives 1000.
    const float containerWidth = visibleSize.width / 0.8f;
    // Walk copies: a motion's end or a handler may change the lists meanwhile.
    std::vector<MapObj*> walk = groundObjs;
    for (MapObj* piece : walk) {
        const float x = piece->getPositionX();
        eng::Node* glow = piece->getChildByTag(kGlowTag);
        // Only pieces between x = 200 and mid-screen are tested. The glow takes the level colour
        // while the role's box overlaps the piece and turns white again afterwards.
        if (x < 0.5f * visibleSize.width && x > 200 && glow) {
            const bool under = piece->getBoundingBox().intersectsRect(role->getRoleBoundingBox());
            glow->setColor(under ? GameHelper::getLevelBgColor(levelId) : eng::Color3B(255, 255, 255));
        }
        if (x < 1.5f * visibleSize.width && !piece->getIsFadeOut()) {
            // Serves as a once-only mark. Without it the piece would join colorObjs again on each
            // call, with another reference each time.
            piece->setIsFadeOut(true);
            if (glow) retainInto(colorObjs, piece);
        }
        mapObjPosAction(piece);
    }
    walk = barrierObjs;
    for (MapObj* piece : walk) {
        if (piece->getPositionX() < containerWidth && !piece->getIsFadeOut()) {
            piece->setIsFadeOut(true);
            if (piece->getChildByTag(kGlowTag)) retainInto(colorObjs, piece);
        }
        mapObjPosAction(piece);
    }
    walk = ornamentObjs;
    for (MapObj* piece : walk) {
        mapObjPosAction(piece);
        // Must follow the scroll step: once this clears the play flag, the next walk leaves the
        // ornament's position to its own action.
        specialOrnamentAction(piece);
    }
    // The walk copies hold plain pointers without references, so pieces may only be released once
    // the walks are over.
    removeQueuedPieces();
}

// The queue's own reference keeps a piece valid while it is dropped from the other lists and from
// its parent, so it is released last. The swap empties the member first, so a piece queued
// meanwhile waits for the next call. Actions are stopped first because their callbacks hold the
// piece as a plain pointer.
void GameMapsLayer::removeQueuedPieces() {
    std::vector<MapObj*> queued;
    queued.swap(removeObjs);
    for (MapObj* piece : queued) {
        piece->stopAllActions();
        const int tag = piece->getTag();
        if (tag == kBarrierTag || tag == kBreakableTag) {
            dropFrom(barrierObjs, piece);
        } else if (tag == kGroundTag) {
            dropFrom(groundObjs, piece);
            dropFrom(standObjs, piece);
            dropFrom(wallObjs, piece);
        } else if (tag == kOrnamentTag) {
            dropFrom(ornamentObjs, piece);
        }
        dropFrom(colorObjs, piece);
        piece->removeFromParentAndCleanup(true);
        piece->release();  // removeObjs' own reference
    }
}

bool GameMapsLayer::isSpecialOrnament(const MapObj* piece) const {
    if (piece->getType() != 4) return false;
    for (const SpecialOrnament& special : kSpecialOrnaments) {
        if (special.level == levelId && special.image == piece->getImageID()) return true;
    }
    return false;
}

// Level 5 is exempt because its special action only plays an animation, so the piece still has to
// scroll with the track.
void GameMapsLayer::mapObjPosAction(MapObj* piece) {
    // A special ornament moves by its own action once that has started.
    if (isSpecialOrnament(piece) && !piece->getIsPlayAction() && levelId != 5) return;
    const float speed = musicNote ? musicNote->getSpeed() : 0;
    // The tests below use the position from before this shift. They are ordered by place: past the
    // left edge, still beyond the right limit, then entry, then exit.
    const float x0 = piece->getPositionX();
    piece->setPositionX(x0 - speed);
    const float width = piece->getContentSize().width;
    if (x0 < -width) {
        // A piece is queued once, and the entry owns the reference that removeQueuedPieces gives
        // back.
        if (std::find(removeObjs.begin(), removeObjs.end(), piece) == removeObjs.end()) {
            piece->retain();
            removeObjs.push_back(piece);
        }
    } else if (x0 >= visibleSize.width / 0.8f + width / 2) {
        piece->setVisible(false);
    } else if (piece->getIsUpdate()) {
        piece->setIsActionOver(false);
        // Cleared so that the entry runs once, though this branch's position test stays true on
        // later calls. The exit flag below works the same way.
        piece->setIsUpdate(false);
        runMapObjAction(piece, true);
    } else if (x0 <= kExitLine && piece->getIsActionOut()) {
        piece->setIsActionOver(false);
        piece->setIsActionOut(false);
        runMapObjAction(piece, false);
    }
}

void GameMapsLayer::runMapObjAction(MapObj* piece, bool entering) {
    if (piece->getType() == 4) {
        const int image = piece->getImageID();
        // On level 1 the special ornament takes the normal motions until its own action has
        // started.
        if (levelId == 1 && image == 1 && !piece->getIsPlayAction()) return;
        // These ornaments have their own motion, and an entry or exit slide would work against it.
        // The special ornaments of levels 5 and 11 are not listed, so they can still get the
        // normal motions.
        if (((levelId == 12 || levelId == 18 || levelId == 21) && image == 1) ||
            ((levelId == 13 || levelId == 17 || levelId == 19) && image == 2) || (levelId == 16 && image == 3)) {
            return;
        }
    }
    // Modes 1 and 2 differ only in the height a piece enters from; mode 3 scales it instead.
    // Pieces are created hidden and the entry motion shows them, so a new mode needs an entry that
    // does this too.
    switch (mapObjActionMode) {
    case 1:
    case 2:
        if (entering) {
            mapObjMoveActionIn(piece, mapObjActionMode == 2);
        } else {
            mapObjMoveActionOut(piece, false);
        }
        break;
    case 3:
        if (entering) {
            mapObjDisplayActionIn(piece);
        } else {
            mapObjDisplayActionOut(piece);
        }
        break;
    default:
        break;
    }
}

namespace {
// Makes motions follow the music: a share of 0.2 lasts 0.2 s at 128 BPM and 0.4 s at 64. A missing
// track or a tempo of zero or less counts as 128.
float beatSeconds(const GameMusicNote* track, float share) {
    const float bpm = track && track->getCurBpm() > 0 ? track->getCurBpm() : 128;
    return 128 / bpm * share;
}
// The plain pointer holds because the piece runs this action itself, and removal stops its actions
// before the last release.
eng::CallFunc* motionOver(MapObj* piece) {
    return eng::CallFunc::create([piece] { piece->setIsActionOver(true); });
}
}  // namespace

void GameMapsLayer::mapObjMoveActionIn(MapObj* piece, bool fromLow) {
    const float d = beatSeconds(musicNote, 0.2f);
    // Mode 2 starts at y = 100 and mode 1 at 70% of the screen height. The move covers the
    // difference, so a piece meant for 300 rises by 200 from the low start.
    const float startY = fromLow ? 100 : 0.7f * visibleSize.height;
    piece->setVisible(true);
    piece->setPositionY(startY);
    // Only y is animated, because mapObjPosAction goes on changing x during the slide.
    piece->runAction(eng::Sequence::create(eng::MoveBy::create(d, eng::Vec2(0, piece->getInitialPosY() - startY)),
                                           motionOver(piece)));
    if (eng::Node* glow = piece->getChildByTag(kGlowTag)) glow->runAction(eng::FadeIn::create(d));
}

void GameMapsLayer::mapObjMoveActionOut(MapObj* piece, bool /*unused*/) {
    const float d = beatSeconds(musicNote, 0.2f);
    // Takes the piece down to y = 0. It is not removed here but scrolls on until mapObjPosAction
    // queues it past the left edge.
    piece->runAction(
        eng::Sequence::create(eng::MoveBy::create(d, eng::Vec2(0, -piece->getPositionY())), motionOver(piece)));
    if (eng::Node* glow = piece->getChildByTag(kGlowTag)) glow->runAction(eng::FadeOut::create(d));
}

void GameMapsLayer::mapObjDisplayActionIn(MapObj* piece) {
    piece->setVisible(true);
    // Grows from a fifth to full size in half the time a slide takes; the exit motion shrinks it
    // back to a fifth.
    piece->setScale(0.2f);
    piece->runAction(eng::Sequence::create(eng::ScaleTo::create(beatSeconds(musicNote, 0.1f), 1.0f), motionOver(piece)));
}

void GameMapsLayer::mapObjDisplayActionOut(MapObj* piece) {
    piece->runAction(eng::Sequence::create(eng::ScaleTo::create(beatSeconds(musicNote, 0.1f), 0.2f), motionOver(piece)));
}

// Holds a special ornament back until it has scrolled to its trigger, then starts its level's
// motion once. The play flag is the switch: while set the track moves the piece, and once cleared
// the action does, except on level 5.
void GameMapsLayer::specialOrnamentAction(MapObj* piece) {
    if (!isSpecialOrnament(piece) || !piece->getIsPlayAction()) return;
    const float containerWidth = visibleSize.width / 0.8f;
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    const float x = piece->getPositionX();
    const float y = piece->getPositionY();
    // With a screen 800 wide the trigger is x = 1000, on level 5 it is 750, and on levels 11 and
    // 18 it is 240.
    float trigger = containerWidth;
    if (levelId == 5) trigger = 0.75f * containerWidth;
    if (levelId == 11 || levelId == 18) trigger = 0.3f * W;
    if (x > trigger) {
        if (levelId == 18) {
            // Level 18's ornament is seen while it scrolls towards its trigger; the others stay
            // hidden until theirs.
            piece->setVisible(x <= containerWidth);
        } else {
            piece->setVisible(false);
        }
        return;
    }
    piece->setIsPlayAction(false);
    if (levelId != 18) piece->setVisible(true);
    // A width of 960 at 8 px a frame gives T = 960 / 8 / 60 = 2 s, so a faster track also speeds
    // up the ornaments.
    const float speed = musicNote ? musicNote->getSpeed() : 0;
    // The seconds the track needs for one screen width; at once when it does not move.
    const float T = speed > 0 ? W / speed / 60 : 0;
    auto r = [](unsigned n) { return static_cast<float>(eng::Random::nextU32() % n); };
    // Runs inside the piece's own action, so it queues the piece instead of removing it on the
    // spot. Level 5's ornament is only hidden, because it is still scrolling and gets queued at
    // the left edge.
    auto finish = eng::CallFunc::create([this, piece] {
        piece->setVisible(false);
        if (levelId == 5) return;
        if (std::find(removeObjs.begin(), removeObjs.end(), piece) == removeObjs.end()) {
            piece->retain();
            removeObjs.push_back(piece);
        }
    });
    // Tilts the piece by the angle whose sine is its height over the distance, in degrees and
    // negated: height 300 and distance 600 give -30. The clamp keeps asin within its domain, and a
    // distance of zero skips the division.
    auto turnedMove = [&](eng::Vec2 target, float duration) {
        const float distance = piece->getPosition().distance(target);
        if (distance > 0) piece->setRotation(std::asin(std::clamp(y / distance, -1.0f, 1.0f)) * -57.29578f);
        return eng::MoveTo::create(duration, target);
    };
    eng::FiniteTimeAction* motion = nullptr;
    // On levels 11, 13, 18 and 21 the offset is more than a screen height upwards, so the ornament
    // leaves at the top. Levels 1, 17 and 19 send it left by one and a half widths.
    switch (levelId) {
    case 1:
    case 17:
    case 19:
        motion = eng::MoveBy::create(T, eng::Vec2(-1.5f * W, 0));
        break;
    case 5:
        // Null when the cache lacks the animation; the branch below then runs finish alone.
        motion = cachedAnimate("shark");
        break;
    case 11:
        motion = eng::MoveBy::create(T, eng::Vec2(0.75f * W, y + H + r(200) + 200));
        break;
    case 12:
        motion = turnedMove(eng::Vec2(r(50) + 50, 0), 0.5f * T);
        break;
    case 13:
        motion = eng::MoveBy::create(2 * T, eng::Vec2(-W, H + r(500) + 100));
        break;
    case 16:
        motion = turnedMove(eng::Vec2(r(100) + 100, 2 * H + 100), 2 * T);
        break;
    case 18:
        motion = eng::MoveBy::create(T, eng::Vec2(W, H + r(200) + 200));
        break;
    case 21:
        motion = eng::MoveBy::create(3 * T, eng::Vec2(-W, y + H + r(100) + 200));
        break;
    default:
        break;
    }
    if (motion) {
        piece->runAction(eng::Sequence::create(motion, finish));
    } else {
        piece->runAction(finish);
    }
}

// ---- Modes and glow flashes -------------------------------------------------------------------

void GameMapsLayer::randMapObjAction(float /*dt*/) {
    // Draws until both values differ from the current ones, so each call changes colour and mode.
    // With mode 1 running, the next is 2 or 3.
    int colour = colorBgMode;
    int mode = mapObjActionMode;
    do {
        do {
            colour = eng::Random::range(1, 3);
        } while (colour == colorBgMode);
        mode = eng::Random::range(1, 3);
    } while (mode == mapObjActionMode);
    colorBgMode = colour;
    mapObjActionMode = mode;
    unschedule("randMapObjAction");
    // The timer replaces itself with a new random wait of 20 to 39 whole seconds, which is why the
    // old one is unscheduled first.
    const float interval = 20 + static_cast<float>(eng::Random::nextU32() % 20);
    schedule([this](float dt) { randMapObjAction(dt); }, interval, "randMapObjAction");
}

void GameMapsLayer::randMapObjColor() {
    int colour = colorBgMode;
    while (colour == colorBgMode) colour = eng::Random::range(1, 3);
    colorBgMode = colour;
}

void GameMapsLayer::showColorBg() {
    if (colorObjs.empty()) return;
    // A quarter of the list, rounded down: 10 pieces give 2 draws, and fewer than 4 give none. A
    // draw can hit a piece that is still flashing, which is skipped, so fewer may light up.
    const size_t flashes = colorObjs.size() / 4;
    for (size_t i = 0; i < flashes; ++i) {
        MapObj* piece = colorObjs[eng::Random::nextU32() % colorObjs.size()];
        if (!piece->getIsMayColor()) continue;
        eng::Node* glow = piece->getChildByTag(kGlowTag);
        if (!glow) continue;
        // Blocks the piece until the fade has ended, so two flashes do not work on one glow at the
        // same time.
        piece->setIsMayColor(false);
        glow->runAction(eng::Sequence::create(eng::FadeIn::create(0.1f), eng::FadeOut::create(0.5f),
                                              eng::CallFunc::create([piece] { piece->setIsMayColor(true); })));
    }
}

void GameMapsLayer::updateColorBgRand(float /*dt*/) { showColorBg(); }

// ---- Backgrounds ------------------------------------------------------------------------------

namespace {
// Only the copy is sorted. The source array must keep its order, because moveBackground pairs far
// and near tiles by index.
void sortByX(eng::Sprite* tiles[3], eng::Sprite* out[3]) {
    std::copy(tiles, tiles + 3, out);
    std::sort(out, out + 3, [](eng::Sprite* a, eng::Sprite* b) { return a->getPositionX() < b->getPositionX(); });
}
// Switches the texture to nearest-neighbour sampling; a sprite without a texture is passed over.
void alias(eng::Sprite* sprite) {
    if (sprite->getTexture()) sprite->getTexture()->setAliasTexParameters();
}
}  // namespace

// Scrolls three layers: the speed lines seen only in a sprint or long note, the city tiles, and
// the ground. In the city and ground rows only the leftmost tile is moved and the others are set
// edge to edge behind it, so rounding cannot open gaps.
void GameMapsLayer::moveBackground() {
    float s = 1;
    if (isSprint || isLongNote) {
        s = 5;
        // The wrap tests use these positions from before the shift, but a wrapped strip is placed
        // behind the other's shifted position, so the two stay joined.
        const float x0 = speedBgs[0]->getPositionX();
        const float x1 = speedBgs[1]->getPositionX();
        for (eng::Sprite* line : speedBgs) {
            line->setVisible(true);
            line->setPositionX(line->getPositionX() - 28);
        }
        // With a strip 1000 wide, reaching x = -500 sends it one full width behind the other.
        if (x0 <= -0.5f * speedBgs[0]->getContentSize().width) {
            speedBgs[0]->setPositionX(speedBgs[1]->getPositionX() + speedBgs[1]->getContentSize().width);
        } else if (x1 <= -0.5f * speedBgs[1]->getContentSize().width) {
            speedBgs[1]->setPositionX(speedBgs[0]->getPositionX() + speedBgs[0]->getContentSize().width);
        }
        for (eng::Sprite* tile : farBgs) alias(tile);
    } else {
        for (eng::Sprite* line : speedBgs) line->setVisible(false);
    }

    eng::Sprite* order[3];
    sortByX(farBgs, order);
    eng::Sprite* left = order[0];
    left->setPositionX(left->getPositionX() - s);
    order[1]->setPositionX(left->getPositionX() + left->getScaleX() * left->getContentSize().width);
    order[2]->setPositionX(order[1]->getPositionX() + order[1]->getScaleX() * order[1]->getContentSize().width);
    // A tile one full width past the left moves to the end of the row. Its picture is changed at
    // that moment, while it is out of view.
    if (left->getPositionX() <= -farBgs[0]->getContentSize().width) {
        left->setPositionX(order[2]->getPositionX() + order[2]->getContentSize().width);
        if (levelId != 0) {
            // The index is looked up in farBgs, not in the sorted copy, so that the near tile
            // above this far tile gets the matching picture.
            const int index = static_cast<int>(std::find(farBgs, farBgs + 3, left) - farBgs);
            // Successive wraps alternate: an even count takes pictures 3 and 1, an odd count 4 and
            // 2.
            const bool odd = bgChangeNum % 2 == 1;
            left->setSpriteFrame(formatString("city_%d_%d.png", levelId, odd ? 4 : 3));
            nearBgs[index]->setSpriteFrame(formatString("city_%d_%d.png", levelId, odd ? 2 : 1));
        }
        bgChangeNum += 1;
    }
    for (int i = 0; i < 3; ++i) {
        // Near tiles have no motion of their own; each takes its far tile's x and sits on top of
        // it.
        nearBgs[i]->setPosition(farBgs[i]->getPositionX(),
                                farBgs[i]->getPositionY() + farBgs[i]->getContentSize().height);
        alias(nearBgs[i]);
    }

    // Level 0 ends here, so its ground tiles are not moved by this method.
    if (levelId == 0) return;
    const float speed = musicNote ? musicNote->getSpeed() : 0;
    for (eng::Sprite* tile : grounds) alias(tile);
    sortByX(grounds, order);
    // The ground uses the same speed as the pieces in mapObjPosAction, so the two do not slide
    // against each other.
    order[0]->setPositionX(order[0]->getPositionX() - speed);
    order[1]->setPositionX(order[0]->getPositionX() + order[0]->getScaleX() * order[0]->getContentSize().width);
    order[2]->setPositionX(order[1]->getPositionX() + order[1]->getScaleX() * order[1]->getContentSize().width);
    if (order[0]->getPositionX() <= -grounds[0]->getContentSize().width) {
        order[0]->setPositionX(order[2]->getPositionX() + order[2]->getContentSize().width);
    }
}
