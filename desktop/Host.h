// The desktop host: plays the Android side's part. It makes the application object with the
// asset folders and a writable directory, runs the frame loop headless at 60 frames a second
// on a clock that moves with the frames, carries out a script of taps, keys and lifecycle
// steps, prints every scene change and writes the screenshots asked for.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/HostScript.h"
#include "desktop/Monkey.h"

namespace host {

struct Options {
    std::vector<std::string> assetRoots;  // searched last to first: the last lies on top
    std::string writableDir;              // ends in "/"
    double seconds = 10;                  // frame time to run at most
    std::string untilScene;               // stop once this scene runs ("" = run all seconds)
    Script script;
    float frameWidth = 1136, frameHeight = 640;  // the screen, pixels
    std::string language = "en";                 // en, zh, other
    bool seeded = false;
    uint32_t seed = 0;
    // Straight into a run through the loading scene, the tutorial marked done: a song level by
    // its index in the menu's level order, or a catalogue song and its chart variant.
    int levelIndex = -1;  // -1: none
    int songId = -1;      // -1: none
    int chartVariant = 1;
    bool autoplay = false;  // UserData::isTest: the note track hits every note itself
    // A developer screen opened straight away: "test" (the service test scene) or "cipher"
    // (the file-cipher tool); "" for none.
    std::string tool;
    // --monkey: random input for this many seconds of game time, the invariants checked after
    // every frame; with a script, the script's steps replay a monkey's run instead.
    double monkeySeconds = -1;  // -1: no monkey
    MonkeyWeights monkeyWeights;
    bool writableGiven = false;
    // The level editor opened straight away, on its level picker.
    bool editor = false;
};

// Command line to options; false with a message for bad usage. `help` asks for the usage text.
bool parseArguments(const std::vector<std::string>& args, Options& options, std::string& error, bool& help);
std::string usage();

// The start-up line: the asset folders in the order they are searched, and the writable one.
std::string startLine(const Options& options);

// The writable directory when none is given: $XDG_DATA_HOME/blenvik/ or ~/.local/share/blenvik/.
std::string defaultWritableDir();

// Runs the app; returns the process exit code (0, or 1 when `untilScene` never ran, a
// screenshot failed or the monkey saw a violation).
int run(const Options& options, std::ostream& out);

}  // namespace host
