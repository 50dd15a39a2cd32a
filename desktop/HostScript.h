// The host's script: what a player does, one step a line, at a time in seconds since launch.
// Parsing only; the host carries the steps out in its frame loop. Errors name the line.
#pragma once

#include <string>
#include <vector>

namespace host {

struct ScriptStep {
    enum class Kind { Tap, TapNode, Press, Move, Release, Key, Scroll, Background, Foreground, Screenshot, Autoplay };
    Kind kind = Kind::Tap;
    double time = 0;  // seconds since launch, or since the event `after`
    // "on <event>[#n] <seconds> <step>": the step waits for the n-th time the scene `after`
    // shows (named as the host prints it) or, for "results", a results screen opens.
    std::string after;   // "" for "at" steps
    int occurrence = 1;  // with `after`: which time, from 1
    float x = 0, y = 0;  // scene coordinates (design points, y up) for touches
    std::string node;    // TapNode: the name of a node of the running scene, tapped at its centre;
                         // Tap: what the monkey aimed at, for the printed line
    std::string key;     // Key: "back", "enter", "space", "menu", "grave", "hyper", "a".."z", "0".."9";
                         // Autoplay: "on", "off"
    float scroll = 0;    // Scroll: the wheel's vertical amount, at the point (x, y)
    std::string file;    // Screenshot: a PNG path
    int line = 0;
};

struct Script {
    // "at" steps in time order (lines of one time in file order), then "on" steps in file order.
    std::vector<ScriptStep> steps;
};

// Sorts the "at" steps by their seconds, keeping the file order within one second, then the
// "on" steps in file order.
void sortSteps(std::vector<ScriptStep>& steps);

// Reads script text; false with `error` ("line 3: ...") on the first bad line.
bool parseScript(const std::string& text, Script& out, std::string& error);

// How a word reads as a number: the whole word, and a finite value ("inf", "nan" and
// "1e999" read as NotFinite).
enum class NumberRead { Ok, NotANumber, NotFinite };
NumberRead readNumber(const std::string& word, double& value);

// "1.5:title.png" -> a screenshot step; false on a malformed value.
bool parseScreenshotOption(const std::string& value, ScriptStep& out, std::string& error);

}  // namespace host
