// The level editor scene. For now its registry of the ornament animations that the map layer
// plays on the pieces by name.
#pragma once

class GameWorld {
public:
    // Adds every ornament animation of the editor (frames of the loaded "ornament_%d" sheets,
    // and the shark cut from its image files) to the engine's animation cache under its name,
    // replacing an earlier one. A missing frame is left out with a log line; an entry left
    // without frames is not added.
    static void loadAnimation();
};
