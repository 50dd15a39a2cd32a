/*
 * Turns a compact table of ornaments into full lists of animation frames and registers them in one
 * call. Each table row becomes one entry whose frame names are made from its level, ornament and
 * frame numbers; a shark entry made from separate image files is added last. The list is built
 * anew on every call and no state is kept here.
 */
#include "tools/GameWorld.h"

#include <vector>

#include "core/data/FormatString.h"
#include "run/LevelAnimations.h"

namespace {

// One ornament entry: frames "ornament_<level>_<ornament>_<n>.png", n = 1..frames.
struct EditorOrnament {
    int level;
    int ornament;
    // The name the animation is registered under. Two rows may share level and ornament, and so
    // the same frames, as long as their keys differ.
    const char* key;
    int frames;
    float delay = 0.1f;
    // Stored inverted in the entry: a row that leaves it out passes true as the last value, as the
    // shark does. Rows fill the fields by position, so setting this one means writing the delay
    // too.
    bool once = false;
    bool backwards = false;
};

// The two Crocodile rows use the same five frames, one in rising and one in falling order, so one
// motion and its reverse need no extra images.
const EditorOrnament kOrnaments[] = {
    {1, 1, "bulb", 6}, {1, 2, "mummy", 8}, {1, 3, "torch", 6}, {1, 4, "Korstog", 10},
    {2, 1, "Spider", 3}, {2, 4, "fire", 5},
    {3, 1, "Crocodile_1", 5, 0.1f, true}, {3, 1, "Crocodile_2", 5, 0.1f, true, true}, {3, 2, "Nail", 4},
    {3, 3, "Current", 3},
    {5, 1, "box", 3}, {5, 4, "boatAnchor", 3},
    {6, 1, "blast", 13}, {6, 2, "Robot", 4}, {6, 3, "Smoking", 6}, {6, 4, "vessel", 3},
    {7, 1, "eruption", 9}, {7, 3, "magma", 9, 0.2f}, {7, 4, "meteorite", 4, 0.2f},
    {8, 1, "flower", 5}, {8, 2, "Ox", 8}, {8, 3, "guidepost", 16}, {8, 4, "plane", 4},
    {9, 1, "Wind", 14}, {9, 3, "dust", 10, 0.2f}, {9, 6, "pirate", 3, 0.2f},
    {10, 1, "teacup", 12}, {10, 2, "poker", 12}, {10, 3, "Puppet", 9}, {10, 4, "carriage", 12},
    {11, 1, "Crane", 6}, {11, 2, "Spotlight", 6}, {11, 3, "Lighting", 5, 0.2f}, {11, 4, "Petal", 7, 0.15f},
    {12, 1, "Fireball", 4, 0.15f}, {12, 2, "Sword", 12, 0.15f}, {12, 3, "Samurai", 10, 0.15f},
    {12, 4, "Dragon", 4, 0.15f},
    {13, 1, "Morda", 9}, {13, 2, "Funny", 5}, {13, 3, "io", 8},
    {14, 1, "Gift", 11}, {14, 2, "Snowman", 7}, {14, 3, "Owl", 4},
    {15, 1, "Obelisk", 4, 0.3f}, {15, 2, "Bishop", 3, 0.2f}, {15, 3, "CnTech", 4},
    {16, 1, "Resurrection", 9}, {16, 2, "PumpkinLantern", 8}, {16, 3, "Witch", 8}, {16, 4, "Elfin", 8},
    {17, 1, "Juggle", 10}, {17, 2, "PoliceCar", 7}, {17, 3, "Technology", 6}, {17, 4, "Android", 7},
    {18, 1, "kite", 4, 0.05f}, {18, 2, "Flowers", 6, 0.2f}, {18, 3, "Crown", 7}, {18, 4, "Mushrooms", 6},
    {19, 1, "Hydrant", 9}, {19, 2, "Gundam", 4}, {19, 3, "KCNScrew", 17}, {19, 4, "MusicBox", 8},
    {20, 1, "PumpkinGhost", 6}, {20, 2, "Lollipop", 5}, {20, 3, "Monster", 4}, {20, 4, "Spyderco", 6},
    {21, 1, "FlyCats", 10}, {21, 2, "Injector", 6}, {21, 3, "ClownBox", 8},
    {22, 1, "Lantern", 5}, {22, 2, "Ford", 8}, {22, 3, "Drum", 3}, {22, 4, "Star", 6},
    {23, 1, "Cyclopia", 7}, {23, 2, "MachineMonster", 3}, {23, 3, "Rocket", 5}, {23, 4, "Alienware", 6},
    {24, 1, "DustStorm", 14}, {24, 2, "Fins", 5}, {24, 3, "Pudding", 9},
};

// Must match the numbered shark images, which count from 1.
constexpr int kSharkFrames = 7;
const eng::Size kSharkCut(648, 216);  // the top-left region of each shark image

std::vector<LevelAnimationSpec> editorSpecs() {
    std::vector<LevelAnimationSpec> entries;
    for (const EditorOrnament& row : kOrnaments) {
        LevelAnimationSpec entry{row.key, {}, row.delay, !row.once};
        for (int i = 0; i < row.frames; ++i) {
            // Frame numbers start at 1. With 5 frames, i from 0 to 4 gives 1 to 5, or 5 down to 1
            // when backwards.
            const int n = row.backwards ? row.frames - i : i + 1;
            entry.frames.push_back({formatString("ornament_%d_%d_%d.png", row.level, row.ornament, n), {}});
        }
        entries.push_back(entry);
    }
    LevelAnimationSpec shark{"shark", {}, 0.1f, true};
    // Each shark frame carries a cut size, while the ornament frames above leave that value empty.
    for (int i = 1; i <= kSharkFrames; ++i) shark.frames.push_back({formatString("image/Mark/shark_%d.png", i), kSharkCut});
    entries.push_back(shark);
    return entries;
}

}  // namespace

void GameWorld::loadAnimation() { registerLevelAnimations(editorSpecs()); }
