/*
 * Plays the app with random input and watches it for broken rules, frame by frame. stepsBefore()
 * chooses the steps that fall due, noteStep() records a step as the cause of what follows, and
 * check() compares the amounts, the save file, the open screens and the node tree with what they
 * were. A longer gesture waits in `pending_`, and no new action is picked until that queue is
 * empty. The shared cause and its frame let a printed change name what led to it. Without random
 * choice only the checking half works.
 */
#include "desktop/Monkey.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <typeinfo>

#include <json/value.h>

#include "core/data/EncryptUtil.h"
#include "core/save/UserData.h"
#include "core/ui/SceneTags.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/GameResurrection.h"
#include "dialogs/StopUI.h"
#include "engine/base/JsonText.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace host {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr long kStuckFrames = 30 * 60;  // 30 s of game time
constexpr long kCauseFrames = 10 * 60;  // a change this long after its cause is unexplained

std::string className(const eng::Node* node) {
    int status = 0;
    // The demangler returns a buffer from malloc, so the deleter is free and not delete. If it
    // fails, the raw type name is used. `node` must not be null, since typeid would throw.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : typeid(*node).name();
}

// Gathers the nodes that a tap at their own centre could aim at. A hidden node ends the walk for
// its whole branch; a disabled widget is left out itself, but its children are still visited.
void collectTargets(eng::Node* node, eng::EventDispatcher* dispatcher, const eng::Rect& screen,
                    std::vector<eng::Node*>& out) {
    if (!node->isVisible()) return;
    auto centreShows = [&](eng::Node* target) {
        const eng::Size size = target->getContentSize();
        return screen.containsPoint(target->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)));
    };
    if (dispatcher->hasActiveTouchListener(node) && node->isRunning()) {
        auto* widget = dynamic_cast<eng::ui::Widget*>(node);
        if (auto* menu = dynamic_cast<eng::Menu*>(node)) {
            // A menu's listener serves its items: they are what a tap aims at.
            if (!menu->isEnabled()) return;
            for (eng::Node* child : menu->getChildren()) {
                auto* item = dynamic_cast<eng::MenuItem*>(child);
                if (item && item->isVisible() && item->isEnabled() && centreShows(item)) out.push_back(item);
            }
            return;
        }
        if ((!widget || widget->isEnabled()) && centreShows(node)) out.push_back(node);
    }
    for (eng::Node* child : node->getChildren()) collectTargets(child, dispatcher, screen, out);
}

// Hundredths survive the printed script line: a stream shows six significant digits by default, so
// 1136.25 reads back as the same number, as does any coordinate below 10000.
float rounded(float value) { return std::round(value * 100) / 100; }

// The save document's integer at `path`, `fallback` when it is missing or no number.
long amountAt(const Json::Value& document, std::initializer_list<const char*> path, long fallback) {
    const Json::Value* node = &document;
    for (const char* key : path) {
        if (!node->isObject() || !node->isMember(key)) return fallback;
        node = &(*node)[key];
    }
    return node->isNumeric() ? static_cast<long>(node->asDouble()) : fallback;
}

// Gold, diamonds, tickets, hearts and every level's and role's fragments, by name.
std::map<std::string, long> amountsOf(const Json::Value& document) {
    // The fallbacks stand in for fields the document does not hold, so a null document counts as
    // gold 888, diamonds 8 and tickets 12, and storing those same values later shows as no change.
    std::map<std::string, long> amounts{{"gold", amountAt(document, {"user", "goldNumber"}, 888)},
                                        {"diamonds", amountAt(document, {"user", "diamondNumber"}, 8)},
                                        {"tickets", amountAt(document, {"user", "ticketNumber"}, 12)},
                                        {"hearts", amountAt(document, {"heart"}, UserData::kMaxHeart)}};
    for (const char* kind : {"music", "role"}) {
        const Json::Value& group = document.isObject() && document.isMember(kind) ? document[kind] : Json::Value();
        if (!group.isObject()) continue;
        for (const std::string& id : group.getMemberNames()) {
            const Json::Value& entry = group[id];
            if (entry.isObject() && entry.isMember("collection") && entry["collection"].isNumeric()) {
                amounts[std::string(kind == std::string("music") ? "level" : "role") + " " + id + " fragments"] =
                    static_cast<long>(entry["collection"].asDouble());
            }
        }
    }
    return amounts;
}

// The game's own nodes that show, in drawing order (the engine's own nodes only by name).
void collectShown(const eng::Node* node, std::vector<std::string>& out) {
    if (!node->isVisible()) return;
    const std::string name = className(node);
    if (name.rfind("eng::", 0) != 0) out.push_back(name + (node->getName().empty() ? "" : " \"" + node->getName() + "\""));
    for (const eng::Node* child : node->getChildren()) collectShown(child, out);
}

// What a dead end shows: the last game nodes drawn, the front-most first.
std::string topNodes(eng::Scene* scene) {
    if (!scene) return "no scene";
    std::vector<std::string> shown;
    collectShown(scene, shown);
    std::string text;
    for (size_t i = shown.size(), n = 0; i > 0 && n < 6; --i, ++n) text += (text.empty() ? "" : ", ") + shown[i - 1];
    return text.empty() ? "no nodes" : text;
}

// What the screen is made of, all the way down: each node's class, whether it shows and how
// many children it has (not where it stands: idle animations do not count as a change).
void hashTree(const eng::Node* node, size_t& hash) {
    auto mix = [&](size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    mix(typeid(*node).hash_code());
    mix(node->isVisible() ? 1 : 2);
    mix(node->getChildrenCount());
    // A hidden node counts with its class and number of children, but changes deeper inside it go
    // unseen.
    if (!node->isVisible()) return;
    for (const eng::Node* child : node->getChildren()) hashTree(child, hash);
}

// The scene name is part of the key, so two scenes with the same tree still differ. Type hashes
// may change from one launch of the program to the next, so signatures can be compared only within
// one.
std::string signatureOf(eng::Scene* scene, const std::string& sceneName) {
    size_t hash = 0;
    if (scene) hashTree(scene, hash);
    return sceneName + "|" + std::to_string(hash);
}

template <typename T>
int countOf(eng::Node* node) {
    // Subclasses of T count too. Only the node's own flag is asked, so a visible T under a hidden
    // parent is still counted.
    int n = dynamic_cast<T*>(node) && node->isVisible() ? 1 : 0;
    for (eng::Node* child : node->getChildren()) n += countOf<T>(child);
    return n;
}

}  // namespace

// Weights that are not named keep what they held, and a name given twice keeps the last value.
// Fields are written as each item passes, so after a failure the earlier items have already
// changed `weights`.
bool parseMonkeyWeights(const std::string& text, MonkeyWeights& weights, std::string& error) {
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t eq = item.find('=');
        const std::string name = item.substr(0, eq);
        int* field = name == "widget"       ? &weights.widget
                     : name == "point"      ? &weights.point
                     : name == "drag"       ? &weights.drag
                     : name == "back"       ? &weights.back
                     : name == "pause"      ? &weights.pause
                     : name == "background" ? &weights.background
                     : name == "autoplay"   ? &weights.autoplay
                                            : nullptr;
        double value = 0;
        const int high = field == &weights.autoplay ? 100 : 1000;
        if (!field || eq == std::string::npos) {
            error = "--monkey-weights: \"" + item + "\" is not NAME=N (widget, point, drag, back, pause, background, autoplay)";
            return false;
        }
        if (readNumber(item.substr(eq + 1), value) != NumberRead::Ok || value < 0 || value > high ||
            value != std::floor(value)) {
            error = "--monkey-weights: " + name + " takes a whole number from 0 to " + std::to_string(high);
            return false;
        }
        *field = static_cast<int>(value);
    }
    // autoplay stays out of the sum, as it is a percentage and picks no action. A total of 0 would
    // leave stepsBefore() drawing from 0 to -1.
    if (weights.widget + weights.point + weights.drag + weights.back + weights.pause + weights.background == 0) {
        error = "--monkey-weights: every weight is 0";
        return false;
    }
    return true;
}

std::string scriptLine(const ScriptStep& step) {
    char time[32];
    // Four decimals are enough to find the frame again: frame 1 is 0.016667 s and prints as
    // 0.0167, which times 60 is 1.002 and rounds to 1.
    std::snprintf(time, sizeof time, "at %.4f ", step.time);
    std::ostringstream line;
    line << time;
    auto point = [&](const char* verb) { line << verb << " " << step.x << " " << step.y; };
    switch (step.kind) {
        case ScriptStep::Kind::Tap: point("tap"); break;
        case ScriptStep::Kind::TapNode: line << "tap " << step.node; break;
        case ScriptStep::Kind::Press: point("press"); break;
        case ScriptStep::Kind::Move: point("move"); break;
        case ScriptStep::Kind::Release: line << "release"; break;
        case ScriptStep::Kind::Key: line << "key " << step.key; break;
        case ScriptStep::Kind::Background: line << "background"; break;
        case ScriptStep::Kind::Foreground: line << "foreground"; break;
        case ScriptStep::Kind::Screenshot: line << "screenshot " << step.file; break;
        case ScriptStep::Kind::Autoplay: line << "autoplay " << step.key; break;
        case ScriptStep::Kind::Scroll: line << "scroll " << step.x << " " << step.y << " " << step.scroll; break;
    }
    // The name follows a # after a space, so parseScript drops it as a comment and a replay taps
    // the coordinates.
    if (step.kind == ScriptStep::Kind::Tap && !step.node.empty()) line << "  # " << step.node;
    return line.str();
}

// With `random` false the monkey chooses no steps and only checks, as a replay needs. `out` is
// kept by reference and must outlive the monkey.
Monkey::Monkey(uint32_t seed, const MonkeyWeights& weights, bool random, std::ostream& out)
    : random_(seed), weights_(weights), choosing_(random), out_(out) {}

std::string Monkey::stamp(long frame) const {
    char text[32];
    std::snprintf(text, sizeof text, "%8.3f s  ", frame * kFrame);
    return text;
}

std::vector<eng::Node*> Monkey::touchTargets(eng::Scene* scene) {
    std::vector<eng::Node*> targets;
    auto* director = eng::Director::getInstance();
    if (!scene) return targets;
    const eng::Rect screen(director->getVisibleOrigin(), director->getVisibleSize());
    collectTargets(scene, director->getEventDispatcher(), screen, targets);
    return targets;
}

// Returns what to carry out at `frame`: the autoplay choice on entering role selection, queued
// steps now due, and at most one new action. Steps carried out have to be passed to noteStep(),
// which keeps `away_` up to date.
std::vector<ScriptStep> Monkey::stepsBefore(long frame, eng::Scene* scene, const std::string& sceneName) {
    std::vector<ScriptStep> steps;
    if (!choosing_) return steps;
    auto make = [&](ScriptStep::Kind kind, long at) {
        ScriptStep step;
        step.kind = kind;
        step.time = at * kFrame;
        return step;
    };
    // Role selection: whether the run it starts plays itself.
    if (sceneName == "GameSelectRole" && lastScene_ != sceneName) {
        ScriptStep step = make(ScriptStep::Kind::Autoplay, frame);
        // With autoplay at 30, draws from 1 to 30 give "on" and the rest "off"; 0 is never on and
        // 100 always is.
        step.key = random_.range(1, 100) <= weights_.autoplay ? "on" : "off";
        steps.push_back(step);
    }
    lastScene_ = sceneName;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The time was made as a frame number times kFrame, and dividing back may land just under
        // the whole number, so it is rounded. Due steps leave in the order they were queued, which
        // keeps the moves of a drag before its release.
        if (std::lround(it->time / kFrame) <= frame) {
            steps.push_back(*it);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Nothing new starts during the wait, in the middle of a gesture or while the app is in the
    // background.
    if (frame < nextFrame_ || !pending_.empty() || away_) return steps;

    auto* director = eng::Director::getInstance();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const eng::Size size = director->getVisibleSize();
    auto randomPoint = [&](ScriptStep& step) {
        step.x = rounded(origin.x + random_.real(0, size.width));
        step.y = rounded(origin.y + random_.real(0, size.height));
    };
    const int total = weights_.widget + weights_.point + weights_.drag + weights_.back + weights_.pause + weights_.background;
    int pick = random_.range(0, total - 1);
    long wait = random_.range(6, 40);
    // Each branch takes its weight off `pick` until it goes below zero. With widget 60, point 20
    // and drag 10, a pick of 65 leaves 5, then -15, and so taps a random point. A weight of 0 can
    // never be chosen.
    if ((pick -= weights_.widget) < 0) {
        std::vector<eng::Node*> targets = touchTargets(scene);
        ScriptStep step = make(ScriptStep::Kind::Tap, frame);
        // With nothing to aim at, the tap goes to a random point, so a screen without targets
        // still gets input.
        if (targets.empty()) {
            randomPoint(step);
        } else {
            eng::Node* node = targets[static_cast<size_t>(random_.range(0, static_cast<int>(targets.size()) - 1))];
            const eng::Size content = node->getContentSize();
            const eng::Vec2 at = node->convertToWorldSpace(eng::Vec2(content.width * 0.5f, content.height * 0.5f));
            step.x = rounded(at.x);
            step.y = rounded(at.y);
            step.node = node->getName().empty() ? className(node) : node->getName();
        }
        steps.push_back(step);
    } else if ((pick -= weights_.point) < 0) {
        ScriptStep step = make(ScriptStep::Kind::Tap, frame);
        randomPoint(step);
        steps.push_back(step);
    } else if ((pick -= weights_.drag) < 0) {
        ScriptStep from = make(ScriptStep::Kind::Press, frame), to;
        randomPoint(from);
        randomPoint(to);
        steps.push_back(from);
        const int moves = random_.range(3, 12);
        // With the press at frame 100 and 4 moves from x 0 to 100, the moves fall on frames 101 to
        // 104 at 25, 50, 75 and 100, and the release on 105.
        for (int i = 1; i <= moves; ++i) {
            ScriptStep move = make(ScriptStep::Kind::Move, frame + i);
            move.x = rounded(from.x + (to.x - from.x) * i / moves);
            move.y = rounded(from.y + (to.y - from.y) * i / moves);
            pending_.push_back(move);
        }
        pending_.push_back(make(ScriptStep::Kind::Release, frame + moves + 1));
        wait += moves + 1;
    } else if ((pick -= weights_.back) < 0) {
        ScriptStep step = make(ScriptStep::Kind::Key, frame);
        step.key = "back";
        steps.push_back(step);
    } else if ((pick -= weights_.pause) < 0) {
        // A pause sends no step; it replaces the short wait with one of 10 to 180 frames, 3 s at
        // most.
        wait = random_.range(10, 180);
    } else {
        steps.push_back(make(ScriptStep::Kind::Background, frame));
        // Away for half a second to 15 s. The return is queued now, and the wait grows by the same
        // amount so that the next action comes after it.
        const long away = random_.range(30, 900);
        pending_.push_back(make(ScriptStep::Kind::Foreground, frame + away));
        wait += away;
    }
    nextFrame_ = frame + wait;
    return steps;
}

void Monkey::noteStep(long frame, const ScriptStep& step, const std::string& sceneName) {
    if (step.kind == ScriptStep::Kind::Screenshot) return;
    if (step.kind == ScriptStep::Kind::Background) away_ = true;
    if (step.kind == ScriptStep::Kind::Foreground) away_ = false;
    if (step.kind == ScriptStep::Kind::Key && step.key == "back") lastBackFrame_ = frame;
    std::string line = scriptLine(step);
    // Position 3 is just past "at ", so the next space ends the time: "at 1.5000 key back" becomes
    // "key back on GameMenuScene".
    cause_ = line.substr(line.find(' ', 3) + 1) + " on " + sceneName;
    causeFrame_ = frame;
    if (step.kind == ScriptStep::Kind::Foreground) aliveFrame_ = frame;
}

// Makes the results the cause and restarts the ten-second window, so a reward paid at the end of a
// run is not laid to an old tap.
void Monkey::noteResults(long frame) {
    cause_ = "a run's results";
    causeFrame_ = frame;
}

void Monkey::noteRelaunch(long frame) {
    cause_ = "launch";
    causeFrame_ = frame;
    aliveFrame_ = frame;
    relaunched_ = true;  // what the save holds must be what the last launch had
}

void Monkey::violation(long frame, const std::string& what) {
    ++violations_;
    out_ << stamp(frame) << "VIOLATION (frame " << frame << "): " << what << std::endl;
}

// noteScene() goes before the other checks so that their reports can name a scene entered in this
// frame as the cause.
void Monkey::check(long frame, eng::Scene* scene, const std::string& sceneName, bool backgrounded) {
    auto* director = eng::Director::getInstance();
    if (director->isEnded()) violation(frame, "the frame loop stopped: the director ended");
    else if (!backgrounded && !director->isAnimating()) {
        if (!loopReported_) violation(frame, "the frame loop stopped: no frames while the app is in the foreground");
        loopReported_ = true;
    }
    noteScene(scene, sceneName);
    checkCurrency(frame);
    checkSave(frame);
    checkScreens(frame, scene);
    checkStuck(frame, scene, sceneName, backgrounded);
}

void Monkey::noteScene(eng::Scene* scene, const std::string& sceneName) {
    // A scene counts when its name differs from the last one counted. Frames without a name are
    // skipped, so a gap does not count the same scene twice.
    if (sceneName.empty() || sceneName == lastCounted_) return;
    lastCounted_ = sceneName;
    ++reached_[sceneName];
    cause_ = "scene " + sceneName;
    if (scene && scene->getTag() == kRunSceneTag) {
        const UserData* user = UserData::getInstance();
        ++reached_[user->playMode == 2 ? "chart run" : "song level run"];
        ++reached_[user->getIsTest() ? "run under autoplay" : "run under the monkey's taps"];
    }
}

void Monkey::checkCurrency(long frame) {
    const std::map<std::string, long> now = amountsOf(UserData::getInstance()->getDocument());
    for (const auto& [name, value] : now) {
        if (value < 0) {
            const std::string message = name + " below zero: " + std::to_string(value);
            // The value is part of the key, so -5 is reported once however long it lasts, and a
            // further drop to -6 is reported anew.
            if (violationFrames_.count(message) == 0) {
                violationFrames_[message] = frame;
                violation(frame, message + " (cause: " + cause_ + ")");
            }
        }
        // Apart from the test for negative values, the first call only stores the amounts to
        // compare with later.
        if (!amountsKnown_) continue;
        auto old = amounts_.find(name);
        // A name not seen before starts from 0: a level's first 3 fragments print as 0 -> 3 (+3).
        const long before = old == amounts_.end() ? 0 : old->second;
        if (before == value) continue;
        const long delta = value - before;
        out_ << stamp(frame) << name << " " << before << " -> " << value << " (" << (delta > 0 ? "+" : "") << delta
             << ") cause: " << cause_ << std::endl;
        // Right after a relaunch any changed amount is a violation, however recent the cause.
        // Otherwise a change passes up to 600 frames after the last step or event and is reported
        // from frame 601 on.
        if (relaunched_) {
            violation(frame, name + " changed when the game was launched again: " + std::to_string(before) + " -> " +
                                 std::to_string(value) + " (the save did not hold what the last launch had)");
        } else if (frame - causeFrame_ > kCauseFrames) {
            violation(frame, name + " changed with nothing to grant or spend it: " + std::to_string(before) + " -> " +
                                 std::to_string(value) + " (the last step or event, " + cause_ + ", was " +
                                 std::to_string((frame - causeFrame_) / 60) + " s before)");
        }
    }
    // Names that vanished are printed but not counted as violations, and one that stood at 0 goes
    // without a line.
    for (const auto& [name, value] : amounts_) {
        if (now.count(name) == 0 && value != 0) {
            out_ << stamp(frame) << name << " " << value << " -> gone cause: " << cause_ << std::endl;
        }
    }
    amounts_ = now;
    amountsKnown_ = true;
    // Cleared after one comparison, so the strict rule holds only for the first check after a
    // relaunch.
    relaunched_ = false;
}

void Monkey::checkSave(long frame) {
    const std::string path = EncryptUtil::fullPathForFilename(UserData::kSaveFileName, false);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return;  // nothing saved yet
    const auto written = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    // Size and write time together stand for the content, so the file is decoded and parsed only
    // when one of them has changed, and a bad save is not reported again on each frame.
    if (ec || (static_cast<long long>(size) == saveSize_ && written == saveStamp_)) return;
    saveSize_ = static_cast<long long>(size);
    saveStamp_ = written;
    eng::Data bytes = EncryptUtil::getFileData(path, true);
    std::string text;
    if (!bytes.isNull()) {
        const char* begin = reinterpret_cast<const char*>(bytes.getBytes());
        // The text ends at the first zero byte. The size bounds the search, since the bytes need
        // not hold one.
        text.assign(begin, strnlen(begin, static_cast<size_t>(bytes.getSize())));
    }
    Json::Value parsed;
    std::string errors;
    // A JSON null passes as an empty document, while a list, a number or an empty text does not.
    if (text.empty() || !eng::parseJson(text, parsed, &errors) || !(parsed.isObject() || parsed.isNull())) {
        violation(frame, std::string("the save file \"") + UserData::kSaveFileName + "\" is not a valid document" +
                             (errors.empty() ? "" : ": " + errors) + " (cause: " + cause_ + ")");
    }
}

void Monkey::checkScreens(long frame, eng::Scene* scene) {
    if (!scene) return;
    const int results = countOf<GameOverUI>(scene), pause = countOf<StopUI>(scene),
              revive = countOf<GameResurrection>(scene);
    if (results + pause + revive <= 1) return;
    const std::string message = "more than one results screen, pause screen or revive offer: " +
                                std::to_string(results) + " results, " + std::to_string(pause) + " pause, " +
                                std::to_string(revive) + " revive";
    auto seen = violationFrames_.find(message);
    // The stored frame moves along while the state lasts, so one stretch gives one report. Seen on
    // frames 100 to 400, it prints at 100; back at 430 it stays silent, and only after 60 frames
    // or more unseen does it print again. Other counts make another message and so a report of
    // their own.
    if (seen != violationFrames_.end() && frame - seen->second < 60) {
        seen->second = frame;
        return;
    }
    violationFrames_[message] = frame;
    violation(frame, message + " (cause: " + cause_ + ")");
}

void Monkey::checkStuck(long frame, eng::Scene* scene, const std::string& sceneName, bool backgrounded) {
    std::string signature = signatureOf(scene, sceneName);
    // Time in the background does not count towards the 30 s, and any change of signature starts
    // them again.
    if (backgrounded || signature != signature_) {
        aliveFrame_ = frame;
        signature_ = std::move(signature);
        stuckReported_ = false;
        return;
    }
    // A screen left only by Back is no dead end until a Back press has failed too.
    if (frame - aliveFrame_ < kStuckFrames || lastBackFrame_ <= aliveFrame_ || stuckReported_) return;
    stuckReported_ = true;
    relaunch_ = true;
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    const size_t targets = touchTargets(scene).size();
    // Switched-off input is named first, as the number of targets says little while it is off.
    std::string why = !dispatcher->isEnabled() || !dispatcher->isInputEnabled() ? "input is switched off"
                      : targets == 0 ? "nothing takes touches"
                                     : std::to_string(targets) + " nodes have touch listeners but no tap changed anything";
    violation(frame, "stuck for 30 s: " + why + ", and no Back press changed the screen (scene " + sceneName +
                         "; top nodes: " + topNodes(scene) + ")");
}

void Monkey::report(std::ostream& out) const {
    out << "monkey: scenes reached";
    for (const auto& [name, count] : reached_) out << "\n  " << name << " " << count;
    // These texts must match the keys that noteScene() counts under, or a kind that was reached
    // would be listed as not reached. "GameWorld" is counted there as a plain scene name.
    for (const char* kind : {"run under autoplay", "run under the monkey's taps", "chart run", "GameWorld"}) {
        if (reached_.count(kind) == 0) out << "\n  " << kind << " 0 (not reached)";
    }
    out << "\nmonkey: " << violations_ << (violations_ == 1 ? " violation" : " violations") << std::endl;
}

}  // namespace host
