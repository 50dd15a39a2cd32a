/*
 * Describes a level's animations as data and puts them into the shared animation cache under their
 * keys. levelAnimationSpecs lists the pick, death and revive effects for every level and adds the
 * table rows of the given one; registerLevelAnimations then turns each frame reference into a
 * sprite frame and builds the animation. A reference without a cut size is looked up in the sprite
 * frame cache, so those frames must be loaded before; one with a size is cut from an image file.
 * Missing frames shorten an animation, and one left with no frame is not registered.
 */
#include "run/LevelAnimations.h"

#include "core/data/FormatString.h"

#include "engine/base/Log.h"
#include "engine/nodes/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

// One ornament animation: frames "ornament_<level>_<ornament>_<n>.png", n = 1..frames, unless
// a pattern of its own is given.
struct OrnamentRow {
    int level;
    // The name in the animation cache. It carries no level number, so rows of different levels
    // need different keys to stay apart.
    const char* key;
    // The middle number of the frame name. Rows may share it: Spider_1 and Spider_2 play the same
    // three pictures in opposite order.
    int ornament;
    int frames;
    float delay;
    bool once;
    bool backwards;
    const char* pattern = nullptr;  // "%d" = frame number; "" for an image-file entry
    // A width above 0 marks the frames as image files, each cut to this size from its origin; 0
    // leaves them to the sprite frame cache.
    float cutWidth = 0;
    float cutHeight = 0;
};

constexpr float D = 0.1f;  // the usual delay
constexpr bool ONCE = true;
constexpr bool LOOP = false;
constexpr bool BACK = true;
constexpr bool FWD = false;

// A level may have no row: level 4 has none and gets just the three common effects. The frame
// count of a row must match its pictures, since numbers 1 to that count are asked for by name.
const OrnamentRow kOrnaments[] = {
    {1, "bulb", 1, 2, D, LOOP, FWD},
    {1, "mummy", 2, 3, D, LOOP, FWD},
    {1, "torch", 3, 5, D, LOOP, FWD},
    {1, "Korstog", 4, 10, D, LOOP, FWD},
    {2, "Spider_1", 1, 3, 0.2f, ONCE, FWD},
    {2, "Spider_2", 1, 3, 0.2f, ONCE, BACK},
    {2, "fire", 4, 5, D, LOOP, FWD},
    {3, "Crocodile_1", 1, 5, D, ONCE, FWD},
    {3, "Crocodile_2", 1, 5, D, ONCE, BACK},
    {3, "Nail", 2, 4, D, LOOP, FWD},
    {3, "Current", 3, 3, D, LOOP, FWD},
    {3, "Skipmatch_3", 0, 3, 0.05f, LOOP, FWD, "over_3_%d.png"},
    {5, "box", 1, 3, D, LOOP, FWD},
    {5, "shark", 0, 7, D, ONCE, FWD, "image/Mark/shark_%d.png", 648, 216},
    {5, "boatAnchor", 4, 3, D, LOOP, FWD},
    {6, "Robot", 2, 4, D, LOOP, FWD},
    {6, "Smoking", 3, 6, D, LOOP, FWD},
    {6, "blast", 1, 13, D, LOOP, FWD},
    {6, "vessel", 4, 3, D, LOOP, FWD},
    {7, "eruption", 1, 9, D, LOOP, FWD},
    {7, "magma", 3, 9, 0.2f, LOOP, FWD},
    {7, "meteorite", 4, 4, 0.2f, LOOP, FWD},
    {8, "flower", 1, 5, D, LOOP, FWD},
    {8, "Ox", 2, 8, D, LOOP, FWD},
    {8, "guidepost", 3, 16, D, LOOP, FWD},
    {8, "plane", 4, 4, D, LOOP, FWD},
    {9, "Wind", 1, 14, D, LOOP, FWD},
    {9, "dust", 3, 10, 0.2f, LOOP, FWD},
    {9, "pirate", 6, 3, 0.2f, LOOP, FWD},
    {10, "teacup", 1, 12, D, LOOP, FWD},
    {10, "poker", 2, 12, D, LOOP, FWD},
    {10, "Puppet", 3, 9, D, LOOP, FWD},
    {10, "carriage", 4, 12, D, LOOP, FWD},
    {11, "Crane", 1, 6, D, LOOP, FWD},
    {11, "Spotlight", 2, 6, D, LOOP, FWD},
    {11, "Lighting", 3, 5, 0.2f, LOOP, FWD},
    {11, "Petal", 4, 7, 0.15f, LOOP, FWD},
    {12, "Fireball", 1, 4, 0.15f, LOOP, FWD},
    {12, "Sword", 2, 12, 0.15f, LOOP, FWD},
    {12, "Samurai", 3, 10, 0.15f, LOOP, FWD},
    {12, "Dragon", 4, 4, 0.15f, LOOP, FWD},
    {13, "Morda", 1, 9, D, LOOP, FWD},
    {13, "Funny", 2, 5, D, LOOP, FWD},
    {13, "io", 3, 8, D, LOOP, FWD},
    {14, "Gift", 1, 11, D, LOOP, FWD},
    {14, "Snowman", 2, 7, D, LOOP, FWD},
    {14, "Owl", 3, 4, D, LOOP, FWD},
    {15, "Obelisk", 1, 4, 0.3f, LOOP, FWD},
    {15, "Bishop", 2, 3, 0.2f, LOOP, FWD},
    {15, "CnTech", 3, 4, D, LOOP, FWD},
    {16, "Resurrection", 1, 9, D, LOOP, FWD},
    {16, "PumpkinLantern", 2, 8, D, LOOP, FWD},
    {16, "Witch", 3, 8, D, LOOP, FWD},
    {16, "Elfin", 4, 8, D, LOOP, FWD},
    {17, "Juggle", 1, 10, D, LOOP, FWD},
    {17, "PoliceCar", 2, 7, D, LOOP, FWD},
    {17, "Technology", 3, 6, D, LOOP, FWD},
    {17, "Android", 4, 7, D, LOOP, FWD},
    {18, "kite", 1, 4, 0.05f, LOOP, FWD},
    {18, "Flowers", 2, 6, 0.2f, LOOP, FWD},
    {18, "Crown", 3, 7, D, LOOP, FWD},
    {18, "Mushrooms", 4, 6, D, LOOP, FWD},
    {19, "Hydrant", 1, 9, D, LOOP, FWD},
    {19, "Gundam", 2, 4, D, LOOP, FWD},
    {19, "KCNScrew", 3, 17, D, LOOP, FWD},
    {19, "MusicBox", 4, 8, D, LOOP, FWD},
    {20, "PumpkinGhost", 1, 6, D, LOOP, FWD},
    {20, "Lollipop", 2, 5, D, LOOP, FWD},
    {20, "Monster", 3, 4, D, LOOP, FWD},
    {20, "Spyderco", 4, 6, D, LOOP, FWD},
    {21, "FlyCats", 1, 10, D, LOOP, FWD},
    {21, "Injector", 2, 6, D, LOOP, FWD},
    {21, "ClownBox", 3, 8, D, LOOP, FWD},
    {22, "Lantern", 1, 5, D, LOOP, FWD},
    {22, "Ford", 2, 8, D, LOOP, FWD},
    {22, "Drum", 3, 3, D, LOOP, FWD},
    {22, "Star", 4, 6, D, LOOP, FWD},
    {23, "Cyclopia", 1, 7, D, LOOP, FWD},
    {23, "MachineMonster", 2, 3, D, LOOP, FWD},
    {23, "Rocket", 3, 5, D, LOOP, FWD},
    {23, "Alienware", 4, 6, D, LOOP, FWD},
    {24, "DustStorm", 1, 14, D, LOOP, FWD},
    {24, "Fins", 2, 5, D, LOOP, FWD},
    {24, "Pudding", 3, 9, D, LOOP, FWD},
};

constexpr int kRoleDeathFrames = 14;
constexpr int kRoleOwnDeathFrames = 4;  // the first frames are drawn per role

LevelAnimationSpec ornamentSpec(const OrnamentRow& row) {
    LevelAnimationSpec entry;
    entry.key = row.key;
    entry.delay = row.delay;
    entry.loopForever = !row.once;
    const eng::Size cut(row.cutWidth, row.cutHeight);
    for (int i = 0; i < row.frames; ++i) {
        // Frame numbers start at 1; a backwards row of 3 frames asks for 3, 2, 1.
        const int n = row.backwards ? row.frames - i : i + 1;
        std::string name = row.pattern != nullptr
                               ? formatString(row.pattern, n)
                               : formatString("ornament_%d_%d_%d.png", row.level, row.ornament, n);
        entry.frames.push_back({name, cut});
    }
    return entry;
}

}  // namespace

std::vector<LevelAnimationSpec> levelAnimationSpecs(int levelId, int roleId) {
    std::vector<LevelAnimationSpec> entries;

    LevelAnimationSpec pick{"pickEffect", {}, 0.05f, false};
    // The cut size makes these four come from image files of their own, so they need no entry in
    // the sprite frame cache.
    for (int i = 1; i <= 4; ++i) pick.frames.push_back({formatString("image/RoleEffect/pickEffect_%d.png", i), {403, 403}});
    entries.push_back(pick);

    LevelAnimationSpec death{"roleDeath", {}, 0.05f, false};
    for (int i = 1; i <= kRoleDeathFrames; ++i) {
        // Only the first 4 of the 14 names contain the role id: role 3 goes from roleDeath_3_4.png
        // to the shared roleDeath_5.png.
        death.frames.push_back({i <= kRoleOwnDeathFrames ? formatString("roleDeath_%d_%d.png", roleId, i)
                                                         : formatString("roleDeath_%d.png", i),
                                {}});
    }
    // Has to follow the loop that fills death.frames, because it copies them in reverse, 14 down
    // to 1. With twice the delay, the revival lasts 1.4 s against 0.7 s for the death.
    LevelAnimationSpec revive{"roleRevive", {death.frames.rbegin(), death.frames.rend()}, 0.1f, false};
    entries.push_back(death);
    entries.push_back(revive);

    for (const OrnamentRow& row : kOrnaments) {
        if (row.level == levelId) entries.push_back(ornamentSpec(row));
    }
    return entries;
}

int loadLevelAnimations(int levelId, int roleId) { return registerLevelAnimations(levelAnimationSpecs(levelId, roleId)); }

// The result counts the animations registered, not those asked for: level 1 asks for 7, and if all
// frames of one are missing the result is 6.
int registerLevelAnimations(const std::vector<LevelAnimationSpec>& entries) {
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    eng::AnimationCache* cache = eng::AnimationCache::getInstance();
    int added = 0;
    for (const LevelAnimationSpec& entry : entries) {
        std::vector<eng::SpriteFrame*> list;
        int missing = 0;
        for (const AnimationFrameRef& ref : entry.frames) {
            eng::SpriteFrame* frame = nullptr;
            if (ref.cut.width > 0) {
                frame = eng::SpriteFrame::create(ref.name, eng::Rect(eng::Vec2::ZERO, ref.cut));
            } else if (frames->hasSpriteFrame(ref.name)) {
                frame = frames->getSpriteFrameByName(ref.name);
            }
            if (frame != nullptr) {
                list.push_back(frame);
            } else {
                // The remaining frames close up and keep their order and delay: 5 frames at 0.1 s
                // with one missing play for 0.4 s.
                ++missing;
            }
        }
        if (missing > 0) {
            eng::log("animation \"%s\": %d of %zu frames missing, left out", entry.key.c_str(), missing,
                     entry.frames.size());
        }
        // Skipped entries add nothing under their key, so code that plays an animation must allow
        // for its absence.
        if (list.empty()) continue;
        // A loop count of -1 repeats without end; 1 plays the frames once.
        eng::Animation* animation =
            eng::Animation::createWithSpriteFrames(list, entry.delay, entry.loopForever ? -1 : 1);
        cache->addAnimation(animation, entry.key);
        ++added;
    }
    return added;
}
