// The map layer's decorations: the selection mark, the ground and barrier glows, the hammer of
// barrier 9, and the per-level ornament tables (where an ornament sits in its cell, what it
// plays there).
#include "tools/GameMaps.h"

#include "core/data/FormatString.h"
#include "engine/actions/Actions.h"
#include "engine/base/Color.h"
#include "engine/base/Random.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "run/MapObj.h"

namespace {

const char* const kMarkImage = "res/image/touch.png";

// Where an ornament sits inside its cell; `stays`: it keeps the position it was dragged to.
struct Snap {
    // Offset from the cell's corner at (cx * kCell, cy * kCell), added in ornamentSnap; a negative
    // value puts the piece outside the cell on that axis.
    float dx;
    float dy;
    bool stays = false;
};

// With it, {H, H} names the cell's centre and {H, 0} the middle of the edge at cy * kCell.
constexpr float H = 17.75f;  // half a cell
// Its zeros are not used: ornamentSnap returns on `stays` before it reads the offsets.
const Snap kStays{0, 0, true};

// Images 1 to 4, then every other image id, of levels 1 to 24.
const Snap kSnaps[24][5] = {
    {{H, 0}, {H, 0}, {H, -9}, {H, 0}, {H, 0}},
    {{H, H}, {H, 0}, {H, H}, {H, 0}, {H, 0}},  // image 5 below
    {{H, H}, {H, 19.75f}, {H, 6}, kStays, kStays},
    {{H, H}, {H, H}, {H, 0}, {H, H}, {H, H}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{H, 0}, {H, 0}, {H, 0}, {H, 0}, {H, 0}},
    {{H, -15.75f}, {H, 0}, {H, -9.75f}, {H, -9.75f}, {H, -9.75f}},
    {{H, -5}, {H, -H}, {H, -5}, {H, -5}, {H, -5}},
    {{H, 0}, {H, -H}, {0, H}, {0, 0}, {0, 0}},
    {{H, 25}, {H, 25}, {H, 22}, {0, -12.75f}, {0, -12.75f}},
    {{0, H}, {H, 25}, {H, 5}, {H, 25}, kStays},
    {{0, H}, {H, 0}, {H, -11}, {H, 0}, kStays},
    {{0, 21}, {0, H}, {0, H}, {0, H}, {0, H}},
    {{0, -6}, {0, -10}, {0, -10}, {0, -10}, {0, -10}},
    {{0, -10}, {18, 14}, {15, 29}, {15, 29}, {15, 29}},
    {{H, -5}, {H, 0}, {H, 15.75f}, {H, 15.75f}, {H, 15.75f}},
    {kStays, kStays, kStays, kStays, kStays},
    {{H, 5}, {H, -7}, {H, -2}, {H, 15.75f}, {H, 15.75f}},
    {{0, 25.75f}, {0, H}, {0, 20.75f}, {0, 0}, {0, 0}},
    {{15.75f, -5}, {0, 0}, {0, H}, {0, -6}, {0, -6}},
    {{0, H}, {0, H}, {0, -7}, {0, H}, {0, H}},
    {{0, -6}, {0, H}, {0, -2}, {0, H}, {0, H}},
    {{0, 20.5f}, {0, H}, {0, 6}, {0, 2}, {0, 2}},
    {{0, 30.5f}, {0, 17}, {0, 19.75f}, {0, 19.75f}, {0, 19.75f}},
};
// Serves levels outside 1 to 24, whatever the image id, so that such a level does not index the
// table.
const Snap kOtherLevelSnap{0, 19.75f};

// The animation each ornament of images 1 to 4 plays, by level (1 to 24); nullptr: none here
// (some have an effect of their own, in addOrnamentEffect).
const char* const kAnimations[24][4] = {
    {"bulb", "mummy", "torch", "Korstog"},
    {"Spider", nullptr, nullptr, "fire"},
    {"Crocodile_1", "Nail", "Current", nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {"box", nullptr, "shark", "boatAnchor"},
    {"blast", "Robot", "Smoking", "vessel"},
    {"eruption", nullptr, "magma", "meteorite"},
    {"flower", "Ox", "guidepost", "plane"},
    {"Wind", nullptr, "dust", nullptr},
    {"teacup", "poker", "Puppet", "carriage"},
    {"Crane", "Spotlight", "Lighting", "Petal"},
    {"Fireball", "Sword", "Samurai", "Dragon"},
    {"Morda", "Funny", "io", nullptr},
    {"Gift", "Snowman", "Owl", nullptr},
    {"Obelisk", "Bishop", "CnTech", nullptr},
    {"Resurrection", "PumpkinLantern", "Witch", "Elfin"},
    {"Juggle", "PoliceCar", "Technology", "Android"},
    {"kite", "Flowers", "Crown", "Mushrooms"},
    {"Hydrant", "Gundam", "KCNScrew", "MusicBox"},
    {"PumpkinGhost", "Lollipop", "Monster", "Spyderco"},
    {"FlyCats", "Injector", "ClownBox", nullptr},
    {"Lantern", "Ford", "Drum", "Star"},
    {"Cyclopia", "MachineMonster", "Rocket", "Alienware"},
    {"DustStorm", "Fins", "Pudding", nullptr},
};

// A child sprite of the frame, or null (nothing added) when the frame does not exist.
eng::Sprite* childSprite(eng::Node* parent, const std::string& frame, const eng::Vec2& at) {
    // Looked up before creation because some names are built from an image id and need not have a
    // frame loaded. Callers take null as "no decoration" and skip the tint or action.
    if (!eng::SpriteFrameCache::getInstance()->hasSpriteFrame(frame)) return nullptr;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    parent->addChild(sprite);
    return sprite;
}

// The centre in the node's own coordinates, which is what a child's position is measured in; the
// node's place on the map does not enter into it.
eng::Vec2 centreOf(const eng::Node* node) {
    return eng::Vec2(node->getContentSize().width * 0.5f, node->getContentSize().height * 0.5f);
}

// Wraps an interval action so that it restarts as soon as it ends. A sequence passed in should
// finish where it began, or the node jumps or drifts with each round.
eng::Action* forever(eng::ActionInterval* action) { return eng::RepeatForever::create(action); }

// Turns by `degrees` in every `every` seconds. The turn is relative, so rounds add up: 45 degrees
// in 0.2 s is 225 degrees a second.
void turn(eng::Node* node, float degrees, float every) { node->runAction(forever(eng::RotateBy::create(every, degrees))); }

// Runs the cached animation without forever(), unlike the hand-made effects below. A name that is
// not in the cache leaves the piece with its still image.
void play(eng::Node* piece, const char* name) {
    eng::Animation* animation = eng::AnimationCache::getInstance()->getAnimation(name);
    if (animation) piece->runAction(eng::Animate::create(animation));
}

}  // namespace

// Gives the position for an ornament dropped in cell (cx, cy), or returns false with `out`
// untouched when it should stay put. With a cell of 35.5 (twice H), level 1, image 3, cell (2, 1)
// gives x = 71 + 17.75 = 88.75 and y = 35.5 - 9 = 26.5.
bool GameMaps::ornamentSnap(int level, int imageID, int cx, int cy, eng::Vec2& out) {
    Snap snap = kOtherLevelSnap;
    if (level >= 1 && level <= 24) {
        // Images 1 to 4 use columns 0 to 3; any other id, 0 included, falls to column 4. Level 3,
        // image 7 reads row 2, column 4 and so stays where it is.
        snap = kSnaps[level - 1][imageID >= 1 && imageID <= 4 ? imageID - 1 : 4];
        // Image 5 of level 2 departs from the shared last column; image 6 of that level still gets
        // {H, 0}.
        if (level == 2 && imageID == 5) snap = {H, H};
    }
    if (snap.stays) return false;
    out = eng::Vec2(cx * kCell + snap.dx, cy * kCell + snap.dy);
    return true;
}

// Puts the red selection mark on the piece, or returns the one already there, so that a piece
// picked both by a tap and by the selection rectangle carries a single mark. Null comes back for a
// null piece or when the image cannot be loaded.
eng::Sprite* GameMaps::addTouchEffect(MapObj* piece) {
    if (!piece) return nullptr;
    if (auto* mark = dynamic_cast<eng::Sprite*>(piece->getChildByTag(kSelectionTag))) return mark;
    eng::Sprite* mark = eng::Sprite::create(kMarkImage);
    if (!mark) return nullptr;
    mark->setColor(eng::Color3B(255, 0, 0));
    mark->setPosition(centreOf(piece));
    // The tag is how the mark is found again: by the test above and by collectRegion, which reads
    // it as "this piece is marked".
    piece->addChild(mark, 0, kSelectionTag);
    return mark;
}

// Tries the animation table first and, where it has a name, stops there. The branches below
// therefore serve the table's nullptr entries and image ids above 4: on level 9, image 1 plays
// "Wind", while image 2 falls through and spins.
void GameMaps::addOrnamentEffect(int imageID, MapObj* piece) {
    if (!piece) return;
    const int level = currentLevel();
    const eng::Size size = piece->getContentSize();
    const float w = size.width;
    const float h = size.height;
    // The range tests come before the lookup because they guard both table indexes.
    if (level >= 1 && level <= 24 && imageID >= 1 && imageID <= 4 && kAnimations[level - 1][imageID - 1]) {
        play(piece, kAnimations[level - 1][imageID - 1]);
        return;
    }
    if (level == 2 && imageID == 5) {
        // Each ornament bobs at a height and pace of its own.
        const int r = eng::Random::range(1, 6);
        // Seconds for one stroke, in steps of 0.1.
        const float d = 0.1f * static_cast<float>(eng::Random::range(1, 4));
        eng::Sprite* bob = childSprite(piece, "ornament_2_5_2.png", eng::Vec2(w * 0.5f, static_cast<float>(-r)));
        if (!bob) return;
        // Anchored by its lower edge, so the random drop of r is measured from the piece's bottom
        // to the bob's bottom.
        bob->setAnchorPoint(eng::Vec2(0.5f, 0));
        // Down 10, a pause, then up 10: the net move is zero, so the bob does not drift. A round
        // lasts 2 * d + 0.2 s, which is 0.4 s for d = 0.1.
        bob->runAction(forever(eng::Sequence::create(eng::MoveBy::create(d, eng::Vec2(0, -10)),
                                                     eng::DelayTime::create(0.2f),
                                                     eng::MoveBy::create(d, eng::Vec2(0, 10)))));
    } else if (level == 4 && imageID == 1) {
        if (eng::Sprite* lamp = childSprite(piece, "ornament_4_1_2.png", eng::Vec2(w * 0.5f, h - 26))) {
            // Anchored at its top, so the lamp hangs down from a point 26 below the piece's upper
            // edge.
            lamp->setAnchorPoint(eng::Vec2(0.5f, 1));
            // The fade stops at 75 of 255, so the lamp dims without vanishing.
            lamp->runAction(forever(eng::Sequence::create(eng::FadeTo::create(0.3f, 75), eng::FadeTo::create(0.4f, 255))));
        }
    } else if (level == 4 && imageID == 3) {
        if (eng::Sprite* light = childSprite(piece, "ufo_light.png", eng::Vec2(w * 0.5f, h - 30))) {
            light->setAnchorPoint(eng::Vec2(0.5f, 1));
        }
        // The swing ends at 0, where the next round starts, so there is no jump. The light is a
        // child of the piece and tilts with it.
        piece->runAction(forever(eng::Sequence::create(eng::RotateTo::create(0.2f, 20), eng::RotateTo::create(0.2f, -20),
                                                       eng::RotateTo::create(0.2f, 0))));
    } else if (level == 4 && imageID == 4) {
        // Rotation is about the anchor, so the piece rocks on its foot. Its position now names the
        // foot too: the {H, H} snap of this ornament puts the foot, not the middle, at the cell's
        // centre.
        piece->setAnchorPoint(eng::Vec2(0.5f, 0));
        piece->runAction(forever(eng::Sequence::create(eng::RotateTo::create(0.3f, 10), eng::RotateTo::create(0.3f, -10),
                                                       eng::RotateTo::create(0.3f, 0))));
    } else if (level == 4 && (imageID == 5 || imageID == 6)) {
        // 225 degrees a second, a full turn in 1.6 s; the piece itself stands still.
        if (eng::Sprite* gear = childSprite(piece, "gear.png", eng::Vec2(w * 0.5f, h - 35))) turn(gear, 45, 0.2f);
    } else if (level == 5 && imageID == 2) {
        // Turns the other way from the gear, at 300 degrees a second.
        if (eng::Sprite* spin = childSprite(piece, "ornament_5_2_2.png", centreOf(piece))) turn(spin, -30, 0.1f);
    } else if (level == 7 && imageID == 2) {
        if (eng::Sprite* blink = childSprite(piece, "ornament_7_2_2.png", centreOf(piece))) {
            // Two blinks a second.
            blink->runAction(forever(eng::Blink::create(1, 2)));
        }
    } else if (level == 9 && (imageID == 2 || imageID == 4 || imageID == 5)) {
        // Here the whole piece turns, children included: 180 degrees a second for image 2, -90 for
        // image 4 and 250 for image 5.
        turn(piece, imageID == 2 ? 90.0f : imageID == 4 ? -45.0f : 125.0f, 0.5f);
    } else if (level == 9 && imageID == 6) {
        play(piece, "pirate");
    } else if (level == 21 && imageID == 4) {
        // Two full turns a second. It works because turn() rotates by an amount; rotating to an
        // angle of 360 would end where it started.
        turn(piece, 360, 0.5f);
    }
}

// Lays the red-tinted second frame of a barrier image on the piece, "barrier_3_2.png" for image 3.
// There is no check for an earlier glow as in addTouchEffect, so each call adds another sprite.
void GameMaps::addBarrierBackground(int imageID, MapObj* piece) {
    if (!piece) return;
    if (eng::Sprite* glow = childSprite(piece, formatString("barrier_%d_2.png", imageID), centreOf(piece))) {
        glow->setColor(eng::Color3B(255, 0, 0));
    }
}

// The same for ground images, which have their own frame family: image 3 looks for
// "ground_3_2.png". An image without such a frame is left as it is.
void GameMaps::addGroundBackground(int imageID, MapObj* piece) {
    if (!piece) return;
    if (eng::Sprite* glow = childSprite(piece, formatString("ground_%d_2.png", imageID), centreOf(piece))) {
        glow->setColor(eng::Color3B(255, 0, 0));
    }
}

// Uses the same frame as addBarrierBackground but keeps its own colours and makes it pulse: one
// second out, one second in.
void GameMaps::addSprite(MapObj* piece, int imageID) {
    if (!piece) return;
    if (eng::Sprite* glow = childSprite(piece, formatString("barrier_%d_2.png", imageID), centreOf(piece))) {
        glow->runAction(forever(eng::Sequence::create(eng::FadeOut::create(1), eng::FadeIn::create(1))));
    }
}

// Builds the hammer as a small tree: a still back and a swinging arm on the piece, and the head on
// the arm. The back is added first so that the arm is drawn over it, and a missing back does not
// stop the arm.
void GameMaps::addHammer(MapObj* piece) {
    if (!piece) return;
    const eng::Color3B dark(32, 0, 48);
    if (eng::Sprite* back = childSprite(piece, "barrier_9_1_2.png", centreOf(piece))) back->setColor(dark);
    eng::Sprite* arm = childSprite(piece, "barrier_9_1.png", eng::Vec2(piece->getContentSize().width * 0.5f, 0));
    if (!arm) return;
    // The top of the arm is pinned to the middle of the piece's lower edge, so it hangs below the
    // piece and swings like a pendulum.
    arm->setAnchorPoint(eng::Vec2(0.5f, 1));
    arm->setColor(eng::Color3B(0, 255, 12));
    // The angles are absolute, so after the first quarter swing from 0 the arm sweeps 90 degrees
    // each second between -45 and 45. Each stroke starts slowly and speeds up.
    arm->runAction(forever(eng::Sequence::create(eng::EaseSineIn::create(eng::RotateTo::create(1, -45)),
                                                 eng::EaseSineIn::create(eng::RotateTo::create(1, 45)))));
    // A child of the arm, not of the piece, so that it follows the swing without an action of its
    // own.
    if (eng::Sprite* head = childSprite(arm, "barrier_9_2.png", centreOf(arm))) head->setColor(dark);
}
