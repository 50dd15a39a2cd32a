// The frame animations a run plays by name: the hit pick effect, the role's death and revive,
// and each level's animated ornaments. The loading scene puts them into the engine's animation
// cache once per loading, after the run's sprite sheets; the play layers start them by key.
// Delays are seconds per frame.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

struct AnimationFrameRef {
    std::string name;  // a sprite-frame name, or an image file when cut is not empty
    eng::Size cut;     // image files are cut to this rectangle at their origin
};

struct LevelAnimationSpec {
    std::string key;
    std::vector<AnimationFrameRef> frames;
    float delay = 0.1f;
    bool loopForever = true;  // else played once
};

// The entries of a loading that starts a run: the three shared ones, then those of the level
// (levels 1 to 24; the tutorial level 0 and level 4 have none). Frame names as the sheets
// name them, in play order.
std::vector<LevelAnimationSpec> levelAnimationSpecs(int levelId, int roleId);

// Builds every entry from the sprite-frame cache (and image files) and adds it to the
// animation cache under its key, replacing an earlier one. A frame that cannot be found is
// left out; an entry left without frames is not added. Returns the number of entries added.
int loadLevelAnimations(int levelId, int roleId);

// The same for a list of the caller's own (the level editor registers its ornament entries).
int registerLevelAnimations(const std::vector<LevelAnimationSpec>& entries);
