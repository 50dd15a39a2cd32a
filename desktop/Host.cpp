/*
 * Runs the game on a desktop from command-line options, in fixed steps of game time.
 * parseArguments has to succeed first: it checks the options, sorts the script steps and makes the
 * folders absolute. run then hands them to a Runner, which prepares files, clock and random
 * source, launches the app and loops: input that has fallen due, one frame, then reports on what
 * the screen shows. Reports feed back into the input, since a new scene or a results screen makes
 * script steps waiting for it due. The exit code is 1 when a step, the awaited scene or a monkey
 * check failed.
 */
#include "desktop/Host.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "core/app/AppDelegate.h"
#include "core/save/SettingKeys.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "core/ui/SceneTags.h"
#include "dialogs/GameOverUI.h"
#include "economy/GameLuckyDrawLayer.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/GLView.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameLoadingScene.h"
#include "tools/EncryptUI.h"
#include "tools/GameWorld.h"
#include "tools/RGameScene.h"

namespace host {
namespace {

// Game time per frame. The loop does not wait for the real clock, so 10 s always means 600 frames,
// however long they take to compute.
constexpr double kFrame = 1.0 / 60;

// The readable name of a type. __cxa_demangle allocates its answer with malloc, so it has to go
// back through free, which the unique_ptr does; on failure the raw name serves.
std::string demangle(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : type.name();
}

// What a scene shows: the game class of its first layer ("GameStartLayer"), "fade to X"
// during a fade, "Scene" for one without a game layer.
std::string nameOf(eng::Scene* scene) {
    if (!scene) return "none";
    if (auto* fade = dynamic_cast<eng::TransitionScene*>(scene)) {
        // Names the scene being faded to, so the name changes once more when the fade ends and
        // that scene itself runs.
        return "fade to " + nameOf(fade->getInScene());
    }
    for (eng::Node* child : scene->getChildren()) {
        std::string name = demangle(typeid(*child));
        // typeid sees the real class of the child. rfind with position 0 tests the beginning of
        // the name only, so engine nodes are passed over until a game class turns up.
        if (name.rfind("eng::", 0) != 0) return name;
    }
    return "Scene";
}

// Turns a script's key name into a key code. Names are matched exactly and in lower case, and an
// unknown one gives KEY_NONE.
eng::EventKeyboard::KeyCode keyCode(const std::string& key) {
    using K = eng::EventKeyboard::KeyCode;
    if (key == "back" || key == "escape") return K::KEY_BACK;
    if (key == "enter") return K::KEY_ENTER;
    if (key == "space") return K::KEY_SPACE;
    if (key == "menu") return K::KEY_MENU;
    if (key == "backspace") return K::KEY_BACKSPACE;
    if (key == "tab") return K::KEY_TAB;
    if (key == "left") return K::KEY_LEFT_ARROW;
    if (key == "right") return K::KEY_RIGHT_ARROW;
    if (key == "up") return K::KEY_UP_ARROW;
    if (key == "down") return K::KEY_DOWN_ARROW;
    if (key == "grave") return K::KEY_GRAVE;
    if (key == "hyper") return K::KEY_HYPER;
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
        // Counts on the digit codes following each other in the enum, as the letter codes must
        // below: "7" is KEY_0 plus 7.
        return static_cast<K>(static_cast<int>(K::KEY_0) + (key[0] - '0'));
    }
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
        return static_cast<K>(static_cast<int>(K::KEY_A) + (key[0] - 'a'));
    }
    return K::KEY_NONE;
}

std::string withSlash(std::string dir) {
    // An empty folder stays empty; a slash added to it would turn it into the root of the file
    // system.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// A folder as the host is given it, made absolute once from the working directory.
std::string absoluteFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(dir, ec);
    // The tidying is done on the text alone, so "art/../build" becomes "build" without a look at
    // the disk. If no absolute path can be made, the folder is kept as given.
    return ec ? withSlash(dir) : withSlash(path.lexically_normal().string());
}

// The options that take a value; any other word but --help is unknown.
bool takesValue(const std::string& option) {
    // Has to agree with the branches in parseArguments: an option missing here is refused before
    // its branch is reached, and one without a branch ends as unknown there.
    static const char* const kOptions[] = {"--assets",     "--writable", "--seconds",  "--until",
                                           "--script",     "--screenshot", "--frame",  "--language",
                                           "--seed",       "--level",    "--song",     "--variant",
                                           "--tool",       "--monkey",   "--monkey-weights"};
    for (const char* known : kOptions) {
        if (option == known) return true;
    }
    return false;
}

// `value` of `option` as a finite number; else false with `error` ("... is not finite", or
// `expected` when it is no number at all).
bool readNumberOption(const std::string& option, const std::string& value, double& number,
                      const std::string& expected, std::string& error) {
    NumberRead read = readNumber(value, number);
    if (read == NumberRead::Ok) return true;
    error = read == NumberRead::NotFinite ? option + ": \"" + value + "\" is not finite"
                                          : option + " takes " + expected + ", not \"" + value + "\"";
    return false;
}

// What the game reads first: its texts and its scene files.
bool holdsGameAssets(const std::filesystem::path& dir) {
    // The calls below take ec so that a missing or unreadable folder counts as holding nothing
    // instead of throwing.
    std::error_code ec;
    for (const char* texts : {"csv/texts.csv", "texts.csv"}) {
        if (std::filesystem::is_regular_file(dir / texts, ec)) return true;
    }
    for (const char* scenes : {"res/scene", "res", "."}) {
        std::filesystem::directory_iterator it(dir / scenes, ec), end;
        // A folder that cannot be opened sets ec, which skips the loop for it.
        for (; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() == ".csb") return true;
        }
        ec.clear();
    }
    return false;
}

// Every asset folder exists, and one of them at least holds the game's texts or scene files: a
// wrong folder would otherwise run a black game. `given` names where they came from.
bool checkAssetFolders(const std::vector<std::string>& roots, const std::string& given, std::string& error) {
    std::error_code ec;
    // Each folder has to exist, so a mistyped one is reported even when another would do.
    for (const std::string& root : roots) {
        if (!std::filesystem::is_directory(root, ec)) {
            error = given + " \"" + root + "\": no such folder";
            return false;
        }
    }
    // One folder with texts or scenes is enough, which lets an extra folder hold nothing but art.
    for (const std::string& root : roots) {
        if (holdsGameAssets(root)) return true;
    }
    std::string named;
    // Builds a quoted list for the message, such as "a/", "b/".
    for (const std::string& root : roots) named += (named.empty() ? "\"" : ", \"") + root + "\"";
    error = given + " " + named + ": no \"texts.csv\" (csv/texts.csv) and no scene files (res/scene/*.csb); " +
            "not an asset folder of the game";
    return false;
}

// Carries out one run and holds its state. options and out are kept as references and must outlive
// it. frame_ is the time base: scripted steps, stamps and monkey checks are all counted in it.
class Runner {
public:
    Runner(const Options& options, std::ostream& out) : options_(options), out_(out) {}

    // What the Android side does when it loads the library and the view is ready.
    AppDelegate* launch() {
        // The caller has to delete the app returned. The view gets its size and goes to the
        // director before the app's launch callback, which can then rely on both. A relaunch comes
        // through here again, after the director has been destroyed.
        AppDelegate* app = blenvikNativeInit();
        auto* director = eng::Director::getInstance();
        eng::GLView* view = eng::GLView::create("Blenvik");
        view->setFrameSize(options_.frameWidth, options_.frameHeight);
        director->setOpenGLView(view);
        app->initGLContextAttrs();
        app->applicationDidFinishLaunching();
        return app;
    }

    // Plays the whole run and returns the exit code. A failure sets code to 1 without stopping the
    // loop, so one run can report several.
    int run() {
        // Comes before the launch, because the app reads its files, clock and random numbers from
        // the moment it starts.
        setUpPlatform();
        if (monkey_) {
            out_ << "monkey: seed " << seed_ << ", " << options_.seconds << " s, writable " << writable_
                 << (options_.script.steps.empty() ? "" : ", replaying the script") << std::endl;
        }
        AppDelegate* app = launch();
        auto* director = eng::Director::getInstance();

        const long totalFrames = std::lround(options_.seconds / kFrame);
        for (size_t i = 0; i < options_.script.steps.size(); ++i) {
            const ScriptStep& step = options_.script.steps[i];
            // A step with a plain time has a known frame from the start: 1.5 s is frame 90. One
            // that follows an event gets its frame from event(), once that has happened.
            if (step.after.empty()) due_.push_back({std::lround(step.time / kFrame), i});
            else waiting_.push_back(i);
        }
        int code = 0;
        // Without a scene to wait for there is nothing to miss.
        bool reached = options_.untilScene.empty();
        while (frame_ < totalFrames && !director->isEnded()) {
            // Input arrives between frames, as a phone delivers it.
            while (!due_.empty()) {
                // Searched each time instead of kept sorted, because event() adds steps during the
                // run. Steps for the same frame come out in script order.
                auto next = std::min_element(due_.begin(), due_.end());
                if (next->frame > frame_) break;
                // Copied before the erase, which leaves next invalid.
                const size_t index = next->index;
                due_.erase(next);
                // A step that cannot be done fails the run, but the rest are still played.
                if (!perform(*app, options_.script.steps[index])) code = 1;
            }
            if (monkey_) {
                for (const ScriptStep& step : monkey_->stepsBefore(frame_, director->getRunningScene(), lastName_)) {
                    // Written before the step is done, and in the script's own form, so that the
                    // printed log and the saved steps can both be replayed.
                    out_ << "step " << scriptLine(step) << "\n";
                    steps_ << scriptLine(step) << "\n";
                    // The result is ignored: unlike a script, the monkey may miss its target.
                    perform(*app, step);
                }
            }
            director->mainLoop(static_cast<float>(kFrame));
            ++frame_;
            // The game's clock moves by the same amount as the frame count, so the time the game
            // sees and the stamps stay in step.
            eng::Clock::advance(kFrame);
            // Happens once in a run, after the first frame. A relaunch leaves frame_ as it is, so
            // the monkey's later launches go through the game's own start.
            if (frame_ == 1) startRun();
            // Kept because reportScene may change lastName_; the test below needs the scene that
            // was showing before this frame.
            const std::string shown = lastName_;
            reportScene(director->getRunningScene());
            reportResults(director->getRunningScene());
            reportLottery(director->getRunningScene());
            // Ending from the menu is a normal exit and leads to a new launch. Ending from another
            // scene leaves the director ended, and the loop stops.
            const bool quit = monkey_ && director->isEnded() && shown == "GameMenuScene";
            if (quit || (monkey_ && monkey_->takeRelaunch())) {
                // The player confirmed the menu's exit, or a dead end was reported: as a phone's
                // monkey, launch the app again (the save stays) and go on.
                out_ << stamp() << (quit ? "the game quit from its menu" : "a dead end") << "; launching it again"
                     << std::endl;
                if (!quit) app->applicationDidEnterBackground();  // left, then closed from the recent apps
                delete app;
                // Both singletons go, so that the launch builds a new director and the next use of
                // UserData starts from the save file.
                eng::Director::destroyInstance();
                UserData::destroyInstance();
                app = launch();
                // The old pointer belongs to the destroyed director.
                director = eng::Director::getInstance();
                // Emptied so that the first scene after the launch is reported even if its name is
                // the same as the last one.
                lastName_.clear();
                away_ = false;
                monkey_->noteRelaunch(frame_);
            }
            if (monkey_) monkey_->check(frame_, director->getRunningScene(), lastName_, away_);
            // Compared with the reported name, so "fade to X" does not count as X: the run stops
            // when the fade is over.
            if (!options_.untilScene.empty() && lastName_ == options_.untilScene) {
                reached = true;
                break;
            }
        }
        // Puts the leftovers in order of time for the report.
        std::sort(due_.begin(), due_.end());
        for (const Due& left : due_) {
            // A step still due was planned later than the last frame played. It fails the run,
            // since a script that did not finish has not shown what it was written for.
            const ScriptStep& step = options_.script.steps[left.index];
            out_ << "not reached: the step " << (step.after.empty() ? "at " : "on " + step.after + "#" +
                                                 std::to_string(step.occurrence) + " + ")
                 << step.time << " s"
                 << (step.line > 0 ? " (script line " + std::to_string(step.line) + ")" : std::string()) << "\n";
            code = 1;
        }
        // These waited for an event that did not occur often enough.
        for (size_t index : waiting_) {
            const ScriptStep& step = options_.script.steps[index];
            out_ << "not reached: the step on " << step.after << "#" << step.occurrence << " (script line "
                 << step.line << ")\n";
            code = 1;
        }
        if (!reached) {
            out_ << "scene " << options_.untilScene << " not reached within " << options_.seconds << " s\n";
            code = 1;
        }
        out_ << stamp() << "stop after " << frame_ << " frames" << std::endl;
        if (monkey_) {
            monkey_->report(out_);
            // The line printed holds what a replay needs: the same length, the same seed and the
            // file of steps that writeSteps saves below.
            if (monkey_->violations() > 0) {
                out_ << "monkey: replay with --monkey " << options_.seconds << (options_.editor ? " --editor" : "")
                     << " --seed " << seed_
                     << " --script " << writable_ << "monkey-steps.txt" << std::endl;
                code = 1;
            }
            writeSteps();
        }
        // After the loop, so it shows the save as the whole run left it.
        reportSaved();
        delete app;
        eng::Director::destroyInstance();
        return code;
    }

private:
    // Settles the seed first, because the monkey's folder is named after it, then the folders,
    // then the clock, and seeds the random source last.
    void setUpPlatform() {
        seed_ = options_.seed;
        if (!options_.seeded) {
            eng::Random::seedFromSystem();
            // Drawn from the source just seeded by the system. The source is seeded again with
            // this number below, so passing the printed one to --seed gives the same sequence.
            if (options_.monkeySeconds >= 0) seed_ = eng::Random::nextU32();  // printed, so replayable
        }
        writable_ = options_.writableDir;
        if (options_.monkeySeconds >= 0 && !options_.writableGiven) {
            // A fresh player each time, in a folder of the monkey's own, so that the seed replays.
            std::error_code ec;
            writable_ = (std::filesystem::temp_directory_path(ec) / ("blenvik-monkey-" + std::to_string(seed_))).string() + "/";
            // An earlier run with this seed would have left its save here, and the game would then
            // start from another state.
            std::filesystem::remove_all(writable_, ec);
        }
        auto* files = eng::FileUtils::getInstance();
        // The first folder is the default root and the others are added in the order given.
        // front() needs at least one; parseArguments refuses an empty list.
        files->setDefaultResourceRootPath(options_.assetRoots.front());
        for (size_t i = 1; i < options_.assetRoots.size(); ++i) files->addResourceRootPath(options_.assetRoots[i]);
        files->createDirectory(writable_);
        files->setWritablePath(writable_);
        // The game clears its writable folder at launch; screenshots may go to other folders.
        for (const ScriptStep& step : options_.script.steps) {
            // Only absolute paths matter here; the relative ones end up under the writable folder.
            if (step.kind != ScriptStep::Kind::Screenshot || step.file.empty() || step.file[0] != '/') continue;
            // Keeps the slash: "/tmp/shots/a.png" gives "/tmp/shots/", the form that writable_ has
            // for the comparison.
            const std::string folder = step.file.substr(0, step.file.rfind('/') + 1);
            if (folder != writable_) files->removeStaleTemporaries(folder);
        }

        eng::Clock::setFixed(eng::Clock::now());  // moves with the frames from here on
        // A plain run without a seed keeps the system's seeding from above.
        if (options_.seeded || options_.monkeySeconds >= 0) eng::Random::seed(seed_);
        if (options_.monkeySeconds >= 0) {
            // Created only in monkey mode, so the rest of the class tests this pointer to know the
            // mode. The third argument is true when no script was given, that is, when this is not
            // a replay.
            monkey_ = std::make_unique<Monkey>(seed_, options_.monkeyWeights, options_.script.steps.empty(), out_);
        }
        eng::Device::setCurrentLanguage(options_.language == "zh"   ? eng::LanguageType::Chinese
                                        : options_.language == "en" ? eng::LanguageType::English
                                                                    : eng::LanguageType::Other);
    }

    // A negative number means that the option was not given, since level 0 is a valid choice.
    bool startsRun() const { return options_.levelIndex >= 0 || options_.songId >= 0; }

    // The developer screens no screen of the game opens.
    void openTool() {
        // The editor goes first. Of the tools only "test" is compared, as parseArguments lets
        // nothing but "test" and "cipher" through.
        eng::Scene* scene = options_.editor           ? GameWorld::createScene()
                            : options_.tool == "test" ? RGameScene::createScene()
                                                      : EncryptUI::createScene();
        eng::Director::getInstance()->replaceScene(scene);
    }

    // What role selection does before it opens the loading scene, for a player who has done
    // the tutorials.
    void startRun() {
        UserData* user = UserData::getInstance();
        // Set even when neither a tool nor a run is opened, so --autoplay also holds for a start
        // from the menu.
        user->setIsTest(options_.autoplay);
        if (!options_.tool.empty() || options_.editor) {
            openTool();
            return;
        }
        if (!startsRun()) return;
        auto* settings = eng::UserDefault::getInstance();
        // Both flags go to the app's settings, so the run is not held up by a tutorial.
        settings->setBoolForKey("isTutorial", true);
        settings->setBoolForKey(setting_keys::kFinishSosTutorial, true);
        if (options_.songId >= 0) {
            // Mode 2 plays a song of the library by its id and chart, mode 1 a level by its place
            // in the menu order. Each branch fills in only what its own mode uses.
            user->playMode = 2;
            user->librarySongId = options_.songId;
            user->chartVariant = options_.chartVariant;
        } else {
            user->playMode = 1;
            user->setUserMusicID(options_.levelIndex);
        }
        eng::Director::getInstance()->replaceScene(GameLoadingScene::createScene(false, false));
    }

    // The run's totals once, when its results screen opens, then its score, grade and gold.
    void reportResults(eng::Scene* scene) {
        GameOverUI* results = nullptr;
        if (scene && scene->getTag() == kRunSceneTag) {
            results = dynamic_cast<GameOverUI*>(scene->getChildByTag(kGameOverUITag));
        }
        // The panel is there for many frames; comparing it with the last one seen prints it once.
        // When it is gone the pointer becomes null, and the next one counts as new.
        if (results && results != lastResults_) {
            const RunTally& tally = results->tally();
            out_ << stamp() << "results perfect " << tally.perfectCount << " cool " << tally.coolCount << " pass "
                 << tally.passCount << " miss " << tally.missCount << " progress " << tally.progressPercent
                 << std::endl;
            out_ << stamp() << "results score " << results->getScore() << " grade " << gradeName(results->getGradeFrame())
                 << " gold " << results->getRunGold() << " level " << results->getLevelId() << std::endl;
            const UserData* user = UserData::getInstance();
            if (user->playMode == 2) {
                out_ << stamp() << "results song " << user->librarySongId << " chart " << user->chartVariant << std::endl;
            }
            // Each level is kept once, however often it was played, as reportSaved prints one line
            // for each entry.
            if (std::find(levels_.begin(), levels_.end(), results->getLevelId()) == levels_.end()) {
                levels_.push_back(results->getLevelId());
            }
            // Lets script steps written to follow "results" fall due.
            event("results");
            if (monkey_) monkey_->noteResults(frame_);
        }
        lastResults_ = results;
    }

    // A lottery draw's prizes once, when its result panel takes its tap, with the currencies
    // and energy the save then holds.
    void reportLottery(eng::Scene* scene) {
        GameLuckyDrawLayer* lottery = nullptr;
        if (scene) {
            for (eng::Node* child : scene->getChildren()) {
                // Only direct children of the scene are looked at, and the first lottery layer
                // ends the search.
                if ((lottery = dynamic_cast<GameLuckyDrawLayer*>(child))) break;
            }
        }
        const bool shown = lottery && lottery->isResultShown();
        // Prints on the change from hidden to shown, so an open panel is reported once and the
        // next draw again.
        if (shown && !lotteryResultShown_) {
            out_ << stamp() << "lottery prizes";
            const auto& prizes = lottery->getRewardsList();
            for (int slot : lottery->getPrizeSlots()) {
                // A slot outside the list of prizes is left out instead of read.
                if (slot >= 0 && slot < static_cast<int>(prizes.size())) out_ << " " << prizes[slot]->FileName;
            }
            UserData* user = UserData::getInstance();
            out_ << " gold " << user->getUserGoldNumber() << " diamonds " << user->getUserDiamondNumber() << " energy "
                 << user->getRaffleEnergyNumber() << std::endl;
            event("lottery");
        }
        lotteryResultShown_ = shown;
    }

    // "score_value_ss.png" -> "SS".
    static std::string gradeName(std::string frame) {
        const std::string prefix = "score_value_", suffix = ".png";
        if (frame.rfind(prefix, 0) == 0) frame = frame.substr(prefix.size());
        // A name without the prefix or the suffix keeps that part and is only put in capitals. The
        // size test leaves a name that is nothing but the suffix as it is.
        if (frame.size() > suffix.size() && frame.compare(frame.size() - suffix.size(), suffix.size(), suffix) == 0) {
            frame.resize(frame.size() - suffix.size());
        }
        // toupper is undefined for negative values, which a plain char can have, hence the
        // unsigned parameter.
        std::transform(frame.begin(), frame.end(), frame.begin(), [](unsigned char c) { return std::toupper(c); });
        return frame;
    }

    // What the save file holds at the end for each level a results screen showed: read again
    // from the file, as the next launch will.
    void reportSaved() {
        if (levels_.empty()) return;
        UserData::destroyInstance();
        UserData* saved = UserData::getInstance();
        for (int level : levels_) {
            out_ << "saved level " << level << " best " << saved->getSongHighSocore(level);
            for (const char* counter : {"complete", "perfect", "good", "jump", "glide", "flight"}) {
                out_ << " " << counter << " " << saved->getLevelDate(level, counter);
            }
            // The player's total, not what this level earned, so it is the same on each line.
            out_ << " gold " << saved->getUserGoldNumber() << "\n";
        }
        out_.flush();
    }

    // A scene showed or a results screen opened: the "on" steps waiting for it fall due.
    void event(const std::string& name) {
        // Counted before the comparison, so the first time is occurrence 1. A step waiting for the
        // second "results" plus 1.5 s, with that event at frame 600, falls due at frame 690.
        const int count = ++events_[name];
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            const ScriptStep& step = options_.script.steps[*it];
            if (step.after == name && step.occurrence == count) {
                due_.push_back({frame_ + std::lround(step.time / kFrame), *it});
                // erase returns the following entry, which is why the loop header does not
                // advance.
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::string stamp() const {
        char text[32];
        // The fixed width keeps the log in columns: frame 90 prints as 1.500 s, padded on the
        // left.
        std::snprintf(text, sizeof text, "%8.3f s  ", frame_ * kFrame);
        return text;
    }

    void reportScene(eng::Scene* scene) {
        std::string name = nameOf(scene);
        // Scenes are told apart by name alone, so a scene replaced by one of the same name prints
        // nothing and raises no event.
        if (name == lastName_) return;
        lastName_ = name;
        out_ << stamp() << "scene " << name << std::endl;
        // The main menu switches the test switch off; the run after role selection plays itself.
        if (name == "GameSelectRole") UserData::getInstance()->setIsTest(options_.autoplay);
        // After lastName_ is set and the line is printed, so the log shows the scene before
        // anything it triggers.
        event(name);
    }

    // Carries out one step, from the script or the monkey alike. It answers false only when a
    // named node is not there or a screenshot could not be saved; other steps count as done once
    // they are delivered.
    bool perform(AppDelegate& app, const ScriptStep& step) {
        if (step.kind == ScriptStep::Kind::Background) away_ = true;
        if (step.kind == ScriptStep::Kind::Foreground) away_ = false;
        // The monkey hears of a step before it takes effect, together with the scene it was meant
        // for.
        if (monkey_) monkey_->noteStep(frame_, step, lastName_);
        auto* view = eng::Director::getInstance()->getOpenGLView();
        auto* director = eng::Director::getInstance();
        // Scene points to the view's pixels, as the phone's touches arrive.
        auto toFrame = [&](float x, float y) {
            // Two stages: the director turns scene points into UI points, then its scale turns
            // those into pixels. At a scale of 2 a UI x of 100 becomes 200.
            eng::Vec2 ui = director->convertToUI({x, y});
            return eng::Vec2(ui.x * director->getScaleX(), ui.y * director->getScaleY());
        };
        switch (step.kind) {
            case ScriptStep::Kind::Tap:
                // Finger 0 goes down and up between the same two frames. The other touch steps use
                // the same finger, so Press, Move and Release add up to one gesture.
                view->handleTouchesBegin({0}, {toFrame(step.x, step.y)});
                view->handleTouchesEnd({0}, {toFrame(step.x, step.y)});
                lastTouch_ = {step.x, step.y};
                out_ << stamp() << "tap " << step.x << " " << step.y << "\n";
                return true;
            case ScriptStep::Kind::TapNode: {
                // Finds the first node of that name in depth-first order, so a repeated name taps
                // the earliest one.
                eng::Node* node = GameHelper::getChild(director->getRunningScene(), step.node);
                if (!node) {
                    out_ << stamp() << "tap: no node \"" << step.node << "\" in " << lastName_ << "\n";
                    return false;
                }
                const eng::Size size = node->getContentSize();
                // The middle in the node's own space, (100, 40) for a size of 200x80, carried to
                // the world so that the parents' positions and scales count.
                const eng::Vec2 at = node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
                view->handleTouchesBegin({0}, {toFrame(at.x, at.y)});
                view->handleTouchesEnd({0}, {toFrame(at.x, at.y)});
                lastTouch_ = at;
                out_ << stamp() << "tap " << step.node << "\n";
                return true;
            }
            case ScriptStep::Kind::Press:
                view->handleTouchesBegin({0}, {toFrame(step.x, step.y)});
                lastTouch_ = {step.x, step.y};
                return true;
            case ScriptStep::Kind::Move:
                view->handleTouchesMove({0}, {toFrame(step.x, step.y)});
                lastTouch_ = {step.x, step.y};
                return true;
            case ScriptStep::Kind::Release:
                // The step's own position is not used: the finger lifts where the last touch step
                // left it.
                view->handleTouchesEnd({0}, {toFrame(lastTouch_.x, lastTouch_.y)});
                return true;
            case ScriptStep::Kind::Key: {
                auto* dispatcher = director->getEventDispatcher();
                // One step is a full key stroke, the press and then the release, each as an event
                // of its own.
                for (bool pressed : {true, false}) {
                    auto* event = new eng::EventKeyboard(keyCode(step.key), pressed);
                    dispatcher->dispatchEvent(event);
                    // Gives back the reference that new created, now that the dispatch is over.
                    event->release();
                }
                out_ << stamp() << "key " << step.key << "\n";
                return true;
            }
            case ScriptStep::Kind::Scroll: {
                auto* event = new eng::EventMouse(eng::EventMouse::MouseEventType::MOUSE_SCROLL);
                // The position is passed on as the script gives it, without the conversion to
                // pixels that touches get.
                event->setCursorPosition(eng::Vec2(step.x, step.y));
                event->setScrollData(0, step.scroll);
                director->getEventDispatcher()->dispatchEvent(event);
                event->release();
                out_ << stamp() << "scroll " << step.scroll << "\n";
                return true;
            }
            case ScriptStep::Kind::Background:
                out_ << stamp() << "background\n";
                app.applicationDidEnterBackground();
                return true;
            case ScriptStep::Kind::Foreground:
                out_ << stamp() << "foreground\n";
                app.applicationWillEnterForeground();
                return true;
            case ScriptStep::Kind::Screenshot:
                return screenshot(step.file);
            case ScriptStep::Kind::Autoplay:
                // Any word other than "on" switches it off.
                UserData::getInstance()->setIsTest(step.key == "on");
                return true;
        }
        return true;
    }

    // The visible area scaled to the frame: a picture of the frame's pixels.
    bool screenshot(const std::string& file) {
        auto* director = eng::Director::getInstance();
        eng::Size visible = director->getVisibleSize();
        eng::Vec2 origin = director->getVisibleOrigin();
        // A relative name goes under the writable folder, an absolute one is used as it is.
        std::string path = file.empty() || file[0] == '/' ? file : writable_ + file;
        const int width = static_cast<int>(options_.frameWidth), height = static_cast<int>(options_.frameHeight);
        bool ok = false;
        // An empty visible size would mean a division by zero in the scale below.
        if (director->getRunningScene() && visible.width > 0 && visible.height > 0) {
            auto* image = new eng::Image();
            image->initWithSize(width, height, eng::Color4B(0, 0, 0, 255));
            {
                // The block ends the renderer before the image it draws into is saved and
                // released.
                eng::Renderer renderer(image);
                // Moves the visible corner to zero and stretches to the frame: 1136 visible points
                // on a frame 2272 wide give a scale of 2.
                renderer.setWorldToCanvas(eng::AffineTransform::scaling(width / visible.width, height / visible.height) *
                                          eng::AffineTransform::translation(-origin.x, -origin.y));
                renderer.drawTree(director->getRunningScene());
            }
            ok = image->saveToFile(path);
            image->release();
        }
        out_ << stamp() << (ok ? "screenshot " : "screenshot failed: ") << path << "\n";
        return ok;
    }

    // The monkey's steps as a script, beside the save it played.
    void writeSteps() {
        // The same path that run() prints in the replay line, so the two have to change together.
        const std::string path = writable_ + "monkey-steps.txt";
        // An older file is replaced. If it cannot be opened, the steps remain in the printed log.
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            const std::string text = "# blenvik --monkey " + std::to_string(options_.seconds) + " --seed " +
                                     std::to_string(seed_) + "\n" + steps_.str();
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }

    const Options& options_;
    std::ostream& out_;
    // The seed in use for a seeded or a monkey run; a plain run without --seed leaves it at the
    // option's value.
    uint32_t seed_ = 0;
    std::string writable_;
    std::unique_ptr<Monkey> monkey_;
    std::ostringstream steps_;  // the monkey's steps as script lines
    bool away_ = false;         // the app is in the background
    // Frames finished since the start, carried on across relaunches.
    long frame_ = 0;
    std::string lastName_;
    const GameOverUI* lastResults_ = nullptr;  // non-owning: only compared, never used
    bool lotteryResultShown_ = false;
    // In scene points, not pixels; toFrame converts it when the finger is lifted.
    eng::Vec2 lastTouch_;
    struct Due {
        long frame;
        size_t index;  // into the script's steps
        // Equal frames fall back on the place in the script, so two steps at the same time keep
        // the order of the sorted script.
        bool operator<(const Due& other) const {
            return frame != other.frame ? frame < other.frame : index < other.index;
        }
    };
    std::vector<Due> due_;          // steps whose frame is known
    std::vector<size_t> waiting_;   // "on" steps whose event has not happened yet
    std::map<std::string, int> events_;  // how often each event happened
    std::vector<int> levels_;            // the levels results screens showed, in order
};

}  // namespace

std::string defaultWritableDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as not set, here and for HOME.
    if (xdg && *xdg) return withSlash(xdg) + "blenvik/";
    const char* home = std::getenv("HOME");
    // HOME=/home/me gives /home/me/.local/share/blenvik/; without HOME the path starts at the
    // working directory.
    return withSlash(home && *home ? home : ".") + ".local/share/blenvik/";
}

// Written by hand beside takesValue and parseArguments, so a new option needs a change in all
// three, and the ranges and defaults named here have to follow the code.
std::string usage() {
    return "usage: blenvik [options]\n"
           "  --assets DIR         the asset folder, holding csv/texts.csv or res/scene/*.csb; repeatable,\n"
           "                       the last searched first (default: the art the build made over the\n"
           "                       sample assets)\n"
           "  --writable DIR       the app's writable folder (default: $XDG_DATA_HOME/blenvik or\n"
           "                       ~/.local/share/blenvik)\n"
           "  --seconds S          frame time to run, seconds (default 10)\n"
           "  --until NAME         stop as soon as scene NAME runs (for example GameStartLayer)\n"
           "  --script FILE        steps to carry out: taps, keys, background, foreground, screenshots\n"
           "  --screenshot T:FILE  write a PNG of the screen at T seconds (FILE under the writable\n"
           "                       folder unless absolute); may be given more than once\n"
           "  --frame WxH          the screen in pixels (default 1136x640): the design's 1136 points of\n"
           "                       width scaled to W; screenshots are W x H pixels\n"
           "  --language L         en, zh or other (default en)\n"
           "  --seed N             seed the game's random source (default: from the system)\n"
           "  --level N            start song level N of the menu's level order (0..24; 1 is level 1)\n"
           "                       through the loading scene, the tutorial marked done\n"
           "  --song ID            start catalogue song ID in chart mode (csv/MusicClassify.csv)\n"
           "  --variant V          the song's chart, 1..3 (default 1; with --song)\n"
           "  --autoplay           the notes are hit by themselves (the game's test switch)\n"
           "  --tool T             open a developer screen straight away: test (the service test\n"
           "                       scene) or cipher (the file-cipher tool)\n"
           "  --editor             open the level editor straight away, on its level picker (its\n"
           "                       test play shows the tutorial until \"isTutorial\" is stored)\n"
           "  --monkey S           random input for S seconds of game time from boot, the invariants\n"
           "                       checked every frame; exit 1 on a violation (with --script: replay)\n"
           "  --monkey-weights L   how often each step is chosen, e.g. widget=60,point=8,drag=8,\n"
           "                       back=8,pause=14,background=2,autoplay=50 (percent of runs)\n"
           "  --help               this text\n";
}

// Fills options from the command line and checks them. False comes with a message in error, and
// options may then be half filled. With help set it answers true at once, before the folders are
// checked, so a caller has to look at help before it runs anything.
bool parseArguments(const std::vector<std::string>& args, Options& options, std::string& error, bool& help) {
    help = false;
    // Screenshots wait here until all options are read and then join the script's steps, whichever
    // stood first on the command line.
    std::vector<ScriptStep> shots;
    bool customAssets = false;
    // Needed because the field has a valid default, so its value alone does not show whether the
    // user chose it.
    bool variantGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            return true;
        }
        if (arg == "--autoplay") {
            options.autoplay = true;
            continue;
        }
        if (arg == "--editor") {
            options.editor = true;
            continue;
        }
        // The plain switches were dealt with above, so what is left has to take a value.
        if (!takesValue(arg)) {
            error = (arg.rfind("-", 0) == 0 ? "unknown option \"" : "unknown argument \"") + arg + "\"";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        // Takes the next word whatever it looks like, even one that begins with a dash.
        const std::string& value = args[++i];
        double number = 0;
        if (arg == "--assets") {
            // The first --assets drops the default folders; later ones add to it.
            if (!customAssets) options.assetRoots.clear();
            customAssets = true;
            options.assetRoots.push_back(withSlash(value));
        } else if (arg == "--writable") {
            options.writableDir = withSlash(value);
            options.writableGiven = true;
        } else if (arg == "--monkey") {
            if (!readNumberOption(arg, value, number, "a number of seconds", error)) return false;
            // A negative number is how the options say that there is no monkey, so it cannot be
            // let through.
            if (number < 0) {
                error = "--monkey takes a number of seconds, not \"" + value + "\"";
                return false;
            }
            options.monkeySeconds = number;
        } else if (arg == "--monkey-weights") {
            if (!parseMonkeyWeights(value, options.monkeyWeights, error)) return false;
        } else if (arg == "--seconds") {
            if (!readNumberOption(arg, value, number, "a number of seconds", error)) return false;
            if (number < 0) {
                error = "--seconds takes a number of seconds, not \"" + value + "\"";
                return false;
            }
            options.seconds = number;
        } else if (arg == "--until") {
            options.untilScene = value;
        } else if (arg == "--script") {
            std::string text;
            if (FILE* f = std::fopen(value.c_str(), "rb")) {
                char buffer[4096];
                size_t n;
                while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
                std::fclose(f);
            } else {
                error = "cannot read the script \"" + value + "\"";
                return false;
            }
            std::string why;
            if (!parseScript(text, options.script, why)) {
                error = value + ": " + why;
                return false;
            }
        } else if (arg == "--screenshot") {
            ScriptStep shot;
            if (!parseScreenshotOption(value, shot, error)) return false;
            shots.push_back(shot);
        } else if (arg == "--frame") {
            const std::string expected = "WIDTHxHEIGHT in pixels";
            // Splits at the first x: "1136x640" gives 1136 and 640. Both halves go through the
            // same number check, so an empty half is refused as well.
            size_t x = value.find('x');
            double w = 0, h = 0;
            if (x == std::string::npos) {
                error = "--frame takes " + expected + ", not \"" + value + "\"";
                return false;
            }
            if (!readNumberOption(arg, value.substr(0, x), w, expected, error) ||
                !readNumberOption(arg, value.substr(x + 1), h, expected, error)) {
                return false;
            }
            // Checked as doubles, which catches fractions and sizes out of range before they are
            // stored.
            if (w < 16 || h < 16 || w > 8192 || h > 8192 || w != std::floor(w) || h != std::floor(h)) {
                error = "--frame takes " + expected + " (whole numbers, 16 to 8192), not \"" + value + "\"";
                return false;
            }
            options.frameWidth = static_cast<float>(w);
            options.frameHeight = static_cast<float>(h);
        } else if (arg == "--language") {
            if (value != "en" && value != "zh" && value != "other") {
                error = "--language takes en, zh or other";
                return false;
            }
            options.language = value;
        } else if (arg == "--seed") {
            if (!readNumberOption(arg, value, number, "a whole number", error)) return false;
            // 4294967295 is the largest uint32_t. The test has to come before the cast, since
            // converting a larger or a negative double is undefined.
            if (number < 0 || number > 4294967295.0 || number != std::floor(number)) {
                error = "--seed takes a whole number";
                return false;
            }
            options.seeded = true;
            options.seed = static_cast<uint32_t>(number);
        } else if (arg == "--tool") {
            if (value != "test" && value != "cipher") {
                error = "--tool takes test or cipher, not \"" + value + "\"";
                return false;
            }
            options.tool = value;
        } else if (arg == "--level" || arg == "--song" || arg == "--variant") {
            // The three share one branch and differ in range: levels 0 to 24, variants 1 to 3,
            // songs 1 to 100000.
            const int low = arg == "--level" ? 0 : 1;
            const int high = arg == "--level" ? GameHelper::kLevelCount - 1 : arg == "--variant" ? 3 : 100000;
            const std::string expected = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
            if (!readNumberOption(arg, value, number, expected, error)) return false;
            if (number < low || number > high || number != std::floor(number)) {
                error = arg + " takes " + expected + ", not \"" + value + "\"";
                return false;
            }
            // A reference, so the assignment below goes straight into the chosen option.
            int& field = arg == "--level" ? options.levelIndex : arg == "--song" ? options.songId : options.chartVariant;
            field = static_cast<int>(number);
            variantGiven = variantGiven || arg == "--variant";
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    // From here on the options are checked against each other, which has to wait for the last one
    // because they may come in any order.
    if (options.levelIndex >= 0 && options.songId >= 0) {
        error = "--level and --song each start a run: give one of them";
        return false;
    }
    if (options.editor && (!options.tool.empty() || options.levelIndex >= 0 || options.songId >= 0)) {
        error = "--editor opens the level editor instead of a run or another tool: give it alone";
        return false;
    }
    if (!options.tool.empty() && (options.levelIndex >= 0 || options.songId >= 0)) {
        error = "--tool opens a developer screen instead of a run: give it without --level and --song";
        return false;
    }
    if (variantGiven && options.songId < 0) {
        error = "--variant chooses the chart of --song: give --song too";
        return false;
    }
    if (options.monkeySeconds >= 0) {
        // A script is not refused here: together with --monkey it means a replay.
        if (!options.tool.empty() || options.levelIndex >= 0 || options.songId >= 0 || options.autoplay) {
            error = "--monkey plays from boot: give it without --tool, --level, --song and --autoplay";
            return false;
        }
        // Overrides --seconds, so the main loop and the replay line need only one length.
        options.seconds = options.monkeySeconds;
    }
    for (const ScriptStep& shot : shots) options.script.steps.push_back(shot);
    // Sorted after the join, so the extra screenshots take their place in time among the script's
    // steps.
    sortSteps(options.script.steps);
    if (options.assetRoots.empty()) {
        error = "no asset folder";
        return false;
    }
    // Absolute from here on: the engine never looks a full path up again.
    for (std::string& root : options.assetRoots) root = absoluteFolder(root);
    // Done on the absolute folders, so a message shows the full path that was tried.
    if (!checkAssetFolders(options.assetRoots, customAssets ? "--assets" : "the default asset folder", error)) {
        return false;
    }
    if (options.writableDir.empty()) options.writableDir = defaultWritableDir();
    options.writableDir = absoluteFolder(options.writableDir);
    return true;
}

std::string startLine(const Options& options) {
    std::string line = "blenvik: assets ";
    // Listed from the back, in the order of search: folders a/ and b/ are shown as "b/ then a/".
    for (auto root = options.assetRoots.rbegin(); root != options.assetRoots.rend(); ++root) {
        line += (root == options.assetRoots.rbegin() ? "" : " then ") + *root;
    }
    // The monkey's folder carries its seed, which is not known until the Runner has chosen it.
    if (options.monkeySeconds >= 0 && !options.writableGiven) return line + ", writable: the monkey's own (below)";
    return line + ", writable " + options.writableDir;
}

// A new Runner each time, so no state of an earlier run is carried over in it.
int run(const Options& options, std::ostream& out) { return Runner(options, out).run(); }

}  // namespace host
