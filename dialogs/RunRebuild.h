// A restart from the pause or results screen: a fresh play layer built from the level the screen
// kept, in a new run scene, under a 1 s fade; the loading scene is not shown again. Shared by
// both screens.
#pragma once

class RunLayer;

namespace run_rebuild {

// Whether autoplay survives the restart: the pause screen switches it off, the results screen
// keeps it.
enum class Autoplay { Keep, SwitchOff };

// Stops the current play layer (tag 125 of the running scene) from hearing the new one's run
// events, then builds the new layer of the play mode chosen now (a chart run from the kept
// notes and tempo segments) and fades to it. When the new layer cannot be made the run is left
// through the loading scene to the menu, with a log line: the old layer no longer listens.
// Answers whether the new run was built.
bool rebuild(const RunLayer& kept, Autoplay autoplay);

}  // namespace run_rebuild
