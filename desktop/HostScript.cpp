/*
 * Turns script text into a sorted list of steps, refusing the whole script at its first bad line.
 * Each line is cut at its comment and split into words by one string stream; small readers take
 * the next word and put a reason into `why` when they refuse it. All numbers go through
 * readNumber(), which the monkey's weight parser uses too, so the same whole-word and finite rules
 * hold for times, coordinates and counts. Nothing is kept between calls.
 */
#include "desktop/HostScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace host {

NumberRead readNumber(const std::string& word, double& value) {
    // strtod skips leading white space by itself, so without this test " 5" would pass as a
    // number. The end check below does the same job at the tail: "1.5s" stops at the s and is
    // refused.
    if (word.empty() || std::isspace(static_cast<unsigned char>(word[0]))) return NumberRead::NotANumber;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size()) return NumberRead::NotANumber;
    return std::isfinite(value) ? NumberRead::Ok : NumberRead::NotFinite;
}

namespace {

// A time in seconds: a finite number, not below zero; `why` says what is wrong.
bool readTime(const std::string& word, double& time, std::string& why) {
    NumberRead read = readNumber(word, time);
    if (read == NumberRead::NotFinite) {
        why = "the time \"" + word + "\" is not finite";
        return false;
    }
    if (read != NumberRead::Ok || time < 0) {
        why = "the time \"" + word + "\" is not a number of seconds";
        return false;
    }
    return true;
}

// A coordinate of a touch: a number that is finite as a float.
bool readCoordinate(std::istringstream& words, float& value, std::string& why) {
    std::string word;
    double number = 0;
    // A missing word returns false with `why` left empty; parseScript tells by that whether to add
    // a reason to its message.
    if (!(words >> word)) return false;
    NumberRead read = readNumber(word, number);
    // 1e39 is finite as a double but too large for a float, so the value is tested again after
    // narrowing.
    if (read == NumberRead::Ok && !std::isfinite(static_cast<float>(number))) read = NumberRead::NotFinite;
    if (read != NumberRead::Ok) {
        why = "\"" + word + "\" is not " + (read == NumberRead::NotANumber ? "a number" : "finite");
        return false;
    }
    value = static_cast<float>(number);
    return true;
}

// Expects the named keys in lower case; parseScript lowers the word before asking.
bool isKeyName(const std::string& key) {
    static const char* const kNamed[] = {"back", "escape", "enter", "space", "menu", "backspace",
                                         "tab", "left", "right", "up", "down", "grave", "hyper"};
    for (const char* name : kNamed) {
        if (key == name) return true;
    }
    return key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]));
}

// "GameMenuScene" or "results#2": the event and which time it happens, from 1.
bool readEvent(const std::string& word, ScriptStep& step, std::string& why) {
    const size_t hash = word.find('#');
    step.after = word.substr(0, hash);
    step.occurrence = 1;
    if (hash != std::string::npos) {
        double n = 0;
        // The range is tested before the cast to int below. "results#" leaves an empty count and
        // "results#1.5" a fraction, and both are refused.
        if (readNumber(word.substr(hash + 1), n) != NumberRead::Ok || n < 1 || n > 1000 || n != std::floor(n)) {
            why = "\"" + word + "\": the count after # is not a whole number from 1 to 1000";
            return false;
        }
        step.occurrence = static_cast<int>(n);
    }
    return true;
}

// The next word of a tap is a name, not a coordinate: no number ("inf" is one) and it starts
// with a letter or "_".
bool isNodeName(std::istringstream& words) {
    // Looks ahead without consuming: the position is taken here and restored at the end, so the
    // caller reads the same word again.
    std::istringstream::pos_type at = words.tellg();
    std::string word;
    double number = 0;
    const bool name = (words >> word) && readNumber(word, number) == NumberRead::NotANumber &&
                      (std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_');
    // A read that finds no word sets the fail flag, and seekg does nothing on a failed stream, so
    // the flags are cleared before going back.
    words.clear();
    words.seekg(at);
    return name;
}

}  // namespace

void sortSteps(std::vector<ScriptStep>& steps) {
    std::stable_sort(steps.begin(), steps.end(), [](const ScriptStep& a, const ScriptStep& b) {
        // Two "on" steps compare equal, as their seconds count from events and not from launch;
        // the stable sort then leaves them in file order.
        if (a.after.empty() != b.after.empty()) return a.after.empty();
        return a.after.empty() && a.time < b.time;
    });
}

bool parseScript(const std::string& text, Script& out, std::string& error) {
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    std::vector<ScriptStep> steps;
    while (std::getline(lines, raw)) {
        ++number;
        // A comment starts with a word beginning with "#"; "results#2" names an event.
        size_t comment = raw.find('#');
        // In "on results#2 1 tap 5 5 # go" the loop passes the first # and cuts the line at the
        // second.
        while (comment != std::string::npos && comment > 0 && !std::isspace(static_cast<unsigned char>(raw[comment - 1]))) {
            comment = raw.find('#', comment + 1);
        }
        std::string line = raw.substr(0, comment);
        std::istringstream words(line);
        std::string at, when, verb;
        if (!(words >> at)) continue;  // blank or comment
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why + " (\"" + raw + "\")";
            return false;
        };
        ScriptStep step;
        step.line = number;
        std::string why;
        if (at == "on") {
            std::string event;
            if (!(words >> event) || !(words >> when)) return fail("expected \"on <event>[#n] <seconds> <step>\"");
            if (!readEvent(event, step, why)) return fail("expected \"on <event>[#n] <seconds> <step>\": " + why);
            if (!readTime(when, step.time, why)) return fail("expected \"on <event>[#n] <seconds> <step>\": " + why);
        } else {
            if (at != "at" || !(words >> when)) return fail("expected \"at <seconds> <step>\"");
            if (!readTime(when, step.time, why)) return fail("expected \"at <seconds> <step>\": " + why);
        }
        if (!(words >> verb)) return fail("missing step after the time");
        // The order of these branches matters: "tap start" names a node, while "tap 40 50", "tap
        // inf 3" and a bare "tap" fall through to the coordinate branch, which reports what is
        // wrong with the last two.
        if (verb == "tap" && isNodeName(words)) {
            step.kind = ScriptStep::Kind::TapNode;
            words >> step.node;
        } else if (verb == "tap" || verb == "press" || verb == "move") {
            step.kind = verb == "tap" ? ScriptStep::Kind::Tap
                        : verb == "press" ? ScriptStep::Kind::Press
                                          : ScriptStep::Kind::Move;
            if (!readCoordinate(words, step.x, why) || !readCoordinate(words, step.y, why)) {
                return fail(verb + " needs x and y" + (why.empty() ? std::string() : ": " + why));
            }
        } else if (verb == "release") {
            step.kind = ScriptStep::Kind::Release;
        } else if (verb == "key") {
            step.kind = ScriptStep::Kind::Key;
            if (!(words >> step.key)) return fail("key needs a key name");
            // "Back" and "back" are one key. The unsigned char parameter keeps tolower defined for
            // bytes above 127.
            std::transform(step.key.begin(), step.key.end(), step.key.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (!isKeyName(step.key)) return fail("unknown key \"" + step.key + "\"");
        } else if (verb == "scroll") {
            step.kind = ScriptStep::Kind::Scroll;
            if (!readCoordinate(words, step.x, why) || !readCoordinate(words, step.y, why) ||
                !readCoordinate(words, step.scroll, why)) {
                return fail("scroll needs x, y and the amount" + (why.empty() ? std::string() : ": " + why));
            }
        } else if (verb == "background") {
            step.kind = ScriptStep::Kind::Background;
        } else if (verb == "foreground") {
            step.kind = ScriptStep::Kind::Foreground;
        } else if (verb == "autoplay") {
            step.kind = ScriptStep::Kind::Autoplay;
            if (!(words >> step.key) || (step.key != "on" && step.key != "off")) return fail("autoplay takes on or off");
        } else if (verb == "screenshot") {
            step.kind = ScriptStep::Kind::Screenshot;
            if (!(words >> step.file)) return fail("screenshot needs a file name");
        } else {
            return fail("unknown step \"" + verb + "\"");
        }
        // A node name is one word here: "tap my node" is refused at "node".
        std::string extra;
        if (words >> extra) return fail("unexpected \"" + extra + "\"");
        steps.push_back(step);
    }
    // `out` is filled only once every line has passed, so a failed parse leaves the caller's
    // script as it was.
    sortSteps(steps);
    out.steps = std::move(steps);
    return true;
}

bool parseScreenshotOption(const std::string& value, ScriptStep& out, std::string& error) {
    size_t colon = value.find(':');
    std::string why;
    // The split is at the first colon, so the file name may hold more of them.
    if (colon == std::string::npos || colon + 1 >= value.size() || !readTime(value.substr(0, colon), out.time, why)) {
        error = "--screenshot takes <seconds>:<file.png>, not \"" + value + "\"" + (why.empty() ? "" : ": " + why);
        return false;
    }
    out.kind = ScriptStep::Kind::Screenshot;
    out.file = value.substr(colon + 1);
    return true;
}

}  // namespace host
