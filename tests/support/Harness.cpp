/*
 * Gives each test a process that looks newly started and a temporary folder of its own, then lets
 * it play the device by hand. SetUp clears the singletons before it points the engine at the
 * folder, since the settings would otherwise go to instances about to be destroyed. From there the
 * test runs frames one by one and sends touches, keys and scrolls straight to the event
 * dispatcher. The last scene point of each finger is remembered between calls, so a release or
 * cancel can be given by finger alone.
 */
#include "tests/support/Harness.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "chartmode/MusicClassifyMgr.h"
#include "core/app/AppDelegate.h"
#include "core/app/Framework.h"
#include "core/media/GameGirlAnimation.h"
#include "core/media/SoundMgr.h"
#include "core/media/TexturesMgr.h"
#include "core/platform/ObbProgress.h"
#include "core/save/UserData.h"
#include "core/services/AVOSConfigMgr.h"
#include "core/services/AdsMgr.h"
#include "core/services/KTPlayMgr.h"
#include "core/services/LBMgr.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/ChannelMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/DailyTaskTable.h"
#include "core/tables/PurchaseMgr.h"
#include "core/tables/TextMgr.h"
#include "economy/DailyTasksMgr.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Animation.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/FontRasterizer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/ui/WebView.h"
#include "run/obstacleVertexMgr.h"
#include "tools/GameArchive.h"
#include "tools/GameNote.h"

namespace testing_support {

namespace {
// Asked of the director at each use: a kept pointer would outlive the director that
// resetProcessState destroys.
eng::EventDispatcher* dispatcher() {
    return eng::Director::getInstance()->getEventDispatcher();
}
eng::Vec2 toView(const eng::Vec2& scenePoint) {
    return eng::Director::getInstance()->convertToUI(scenePoint);
}

}  // namespace

// Runs at the start of a test, so it also clears what a failed test left behind. The order goes
// from users to used: application, director, game managers, then the engine services that those
// may still call while they are destroyed.
void resetProcessState() {
    // The application object first: its timers are on the director. Then the director, so that
    // nodes left by an earlier test go while the other singletons still stand.
    AppDelegate::destroyInstance();
    eng::Director::destroyInstance();
    GameGirlAnimation::destroyInstance();

    // The game's managers, those that use others first.
    DailyTasksMgr::destroyInstance();
    DailyTaskTable::destroyInstance();
    UserData::destroyInstance();
    TexturesMgr::destroyInstance();
    SoundMgr::destroyInstance();
    AdsMgr::destroyInstance();
    AVOSConfigMgr::destroyInstance();
    KTPlayMgr::destroyInstance();
    UmengConfigMgr::destroyInstance();
    LBMgr::destroyInstance();
    PurchaseMgr::destroyInstance();
    RaffleRewardsMsg::destroyInstance();
    RafflePriceInfoMsg::destroyInstance();
    RoleCollectionMsg::destroyInstance();
    LevelCollectionMsg::destroyInstance();
    RaffleTypeProbMsg::destroyInstance();
    TextMgr::destroyInstance();
    ChannelMgr::destroyInstance();
    __Framework::destroyInstance();
    obstacleVertexMgr::destroyInstance();
    GameArchive::destroyInstance();
    // The level editor's note palette: nothing chosen.
    noteFileName.clear();
    noteImageID = 1;
    MusicClassifyMgr::destroyInstance();
    // Plain static fields with no instance to destroy, so they are put back by hand.
    ObbProgress::mSpeed = ObbProgress::mObbSize = ObbProgress::mCurDownSize = 0;
    ObbProgress::mUnzipPercent = 0;

    // The engine's.
    eng::AnimationCache::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    eng::FontRasterizer::destroyInstance();
    eng::NotificationCenter::destroyInstance();
    eng::UserDefault::destroyInstance();
    eng::FileUtils::destroyInstance();
    eng::AutoreleasePool::destroyInstance();
    // These are settings of the class, not of a singleton: a test's choice would carry over into
    // the next one.
    eng::Texture2D::setDefaultAlphaPixelFormat(eng::Texture2D::PixelFormat::DEFAULT);
    eng::ui::WebView::setLoadOutcome(eng::ui::WebView::LoadOutcome::FINISH);
    eng::clearShownMessageBoxes();
    eng::AudioEngine::end();
    eng::AudioEngine::clearCallLog();
    eng::Device::clearVibrations();
    eng::JniHelper::setJavaVM(nullptr);
}

void setUpEnvironment(const std::string& writableDir, const std::string& fixtureDir) {
    auto* files = eng::FileUtils::getInstance();
    files->createDirectory(writableDir);
    files->createDirectory(fixtureDir);
    files->setDefaultResourceRootPath(BLENVIK_ASSETS_DIR);
    // Assets the build makes (enciphered tables, generated art) lie over the sample assets.
    files->addResourceRootPath(BLENVIK_GENERATED_ASSETS_DIR);
    files->addResourceRootPath(fixtureDir);
    files->setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common", "res/scene"});
    files->setWritablePath(writableDir);

    // A fixed time, no UTC offset and a fixed seed make dates and random draws the same on each
    // run and machine.
    eng::Clock::setUtcOffset(0);
    eng::Clock::setFixed(kFixedStartTime);
    eng::Random::seed(12345);
    eng::Device::setCurrentLanguage(eng::LanguageType::English);

    auto* director = eng::Director::getInstance();
    // The frame and the design have the same size, so the scale is 1 and a scene point needs no
    // scaling to become a touch.
    director->setFrameSize(1136, 640);
    director->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::FIXED_WIDTH);
    director->setAnimationInterval(1.0 / 60);
}

void Harness::SetUp() {
    resetProcessState();
    // mkdtemp writes the folder's name over the six X's, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/blenvik-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    ASSERT_NE(made, nullptr) << "cannot make a temporary folder";
    root_ = std::string(made) + "/";
    writableDir_ = root_ + "writable/";
    fixtureDir_ = root_ + "fixture/";
    setUpEnvironment(writableDir_, fixtureDir_);
    fingers_.clear();
}

void Harness::TearDown() {
    // The nodes go while the scripted Java side still stands, so a bridge call made on their way
    // out still meets it.
    eng::Director::destroyInstance();
    java_.reset();
    // root_ is empty when SetUp could not make the folder. A failed test keeps its files for a
    // look afterwards; the error code keeps a failed removal from throwing.
    if (!root_.empty() && !HasFailure()) {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
}

std::string Harness::writeFixture(const std::string& relativePath, const std::string& content) {
    std::string path = fixtureDir_ + relativePath;
    // A slash is found even for a bare file name, because fixtureDir_ ends in one. "a/b.json"
    // makes the folder "a" first.
    auto slash = path.rfind('/');
    eng::FileUtils::getInstance()->createDirectory(path.substr(0, slash));
    // Through the engine, so that its remembered lookups see the new file.
    eng::FileUtils::writeFileAtomically(path, content.data(), content.size());
    return path;
}

// Moves the time back from its present value, so two calls of 60 age the file by 120 s. A failed
// check leaves this helper but not the test that called it.
void Harness::ageFile(const std::string& fullPath, long seconds) {
    std::error_code ec;
    const auto when = std::filesystem::last_write_time(fullPath, ec);
    ASSERT_FALSE(ec) << fullPath << ": " << ec.message();
    std::filesystem::last_write_time(fullPath, when - std::chrono::seconds(seconds), ec);
    ASSERT_FALSE(ec) << fullPath << ": " << ec.message();
}

std::string Harness::writeWritable(const std::string& relativePath, const std::string& content) {
    std::string path = writableDir_ + relativePath;
    auto slash = path.rfind('/');
    eng::FileUtils::getInstance()->createDirectory(path.substr(0, slash));
    // Through the engine, so that its remembered lookups see the new file.
    eng::FileUtils::writeFileAtomically(path, content.data(), content.size());
    return path;
}

// A missing file gives an empty string and no failure, the same as an empty file.
std::string Harness::readFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

ScriptedJava& Harness::java() {
    if (!java_) {
        // Calls the bridge made before the side was installed found no Java side: they took
        // their fallbacks and are in no record, so a test that looks for them would be misled.
        EXPECT_EQ(eng::JniHelper::getLookupsWithoutVm(), 0u)
            << "the bridge was called before java() installed the scripted Java side; those calls are "
               "not recorded: call java() before the code under test runs";
        java_ = std::make_unique<ScriptedJava>();
    }
    return *java_;
}

// ---- Frames

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) eng::Director::getInstance()->mainLoop(kFrame);
}

// Rounds to the nearest frame: 2.5 s is 150 frames, and 0.005 s is none.
void Harness::advance(double seconds) {
    step(static_cast<int>(std::lround(seconds * 60)));
}

bool Harness::advanceUntil(const std::function<bool()>& done, double maxSeconds) {
    const long frames = std::lround(maxSeconds * 60);
    // Asks before each frame, so a condition already true costs no frame, and once more after the
    // last. One second means up to 60 frames and 61 calls of `done`.
    for (long i = 0; i < frames; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

void Harness::runScene(eng::Scene* scene) {
    eng::Director::getInstance()->runWithScene(scene);
    step();
}

eng::Scene* Harness::runningScene() const {
    return eng::Director::getInstance()->getRunningScene();
}

// ---- Touch

void Harness::press(const std::vector<Finger>& fingers) {
    std::vector<eng::EventDispatcher::TouchPoint> points;
    for (const Finger& f : fingers) {
        // The record keeps the scene point; the dispatcher gets the view point.
        fingers_[f.id] = f.point;
        points.push_back({f.id, toView(f.point)});
    }
    dispatcher()->handleTouchesBegin(points);
}

void Harness::move(const std::vector<Finger>& fingers) {
    std::vector<eng::EventDispatcher::TouchPoint> points;
    for (const Finger& f : fingers) {
        fingers_[f.id] = f.point;
        points.push_back({f.id, toView(f.point)});
    }
    dispatcher()->handleTouchesMove(points);
}

void Harness::release(const std::vector<Finger>& fingers) {
    std::vector<eng::EventDispatcher::TouchPoint> points;
    for (const Finger& f : fingers) {
        fingers_.erase(f.id);
        points.push_back({f.id, toView(f.point)});
    }
    dispatcher()->handleTouchesEnd(points);
}

void Harness::press(const eng::Vec2& point, int finger) {
    press(std::vector<Finger>{{finger, point}});
}

void Harness::move(const eng::Vec2& point, int finger) {
    move(std::vector<Finger>{{finger, point}});
}

// Ends the touch where the finger was last pressed or moved to. A finger not on record ends at the
// origin.
void Harness::release(int finger) {
    auto it = fingers_.find(finger);
    eng::Vec2 point = it == fingers_.end() ? eng::Vec2::ZERO : it->second;
    release(std::vector<Finger>{{finger, point}});
}

void Harness::release(const eng::Vec2& point, int finger) {
    release(std::vector<Finger>{{finger, point}});
}

void Harness::cancel(int finger) {
    auto it = fingers_.find(finger);
    eng::Vec2 point = it == fingers_.end() ? eng::Vec2::ZERO : it->second;
    // The point was copied first, since erasing invalidates the iterator. release() leaves this
    // step to its list overload; a cancel has to do it here.
    fingers_.erase(finger);
    dispatcher()->handleTouchesCancel({{finger, toView(point)}});
}

// No frame runs after the release, so an effect that needs one waits for the caller's next step.
// With holdFrames 0 the touch begins and ends within one frame.
void Harness::tap(const eng::Vec2& point, int holdFrames) {
    press(point);
    step(holdFrames);
    release(point, 0);
}

void Harness::tap(const eng::Node* node, int holdFrames) {
    if (!node) {
        ADD_FAILURE() << "tap: no node to tap";
        return;
    }
    const eng::Size size = node->getContentSize();
    // The centre is taken in the node's own space and then converted, so anchor, parents and scale
    // are accounted for: a 100 x 40 node is touched at its (50, 20). It is still a touch at a
    // point, which a node above may take.
    tap(node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)), holdFrames);
}

void Harness::drag(const eng::Vec2& from, const eng::Vec2& to, int steps) {
    press(from);
    for (int i = 1; i <= steps; ++i) {
        step();
        // Four steps from x 0 to 100 give 25, 50, 75 and 100, with a frame before each move. The
        // cast keeps i / steps from being cut to 0.
        move(from + (to - from) * (static_cast<float>(i) / steps));
    }
    release(to, 0);
}

// ---- Keys and mouse

void Harness::keyDown(eng::EventKeyboard::KeyCode code) {
    auto* event = new eng::EventKeyboard(code, true);
    dispatcher()->dispatchEvent(event);
    event->release();
}

void Harness::keyUp(eng::EventKeyboard::KeyCode code) {
    auto* event = new eng::EventKeyboard(code, false);
    dispatcher()->dispatchEvent(event);
    event->release();
}

// No frame runs between the two, so code that looks at the key once a frame would miss it; use
// keyDown, step and keyUp for a held key.
void Harness::key(eng::EventKeyboard::KeyCode code) {
    keyDown(code);
    keyUp(code);
}

void Harness::scroll(const eng::Vec2& point, float scrollY, float scrollX) {
    auto* event = new eng::EventMouse(eng::EventMouse::MouseEventType::MOUSE_SCROLL);
    event->setCursorPosition(point);
    // The event takes x first, while this method takes y first. The point goes in unconverted,
    // unlike those of the touches.
    event->setScrollData(scrollX, scrollY);
    dispatcher()->dispatchEvent(event);
    event->release();
}

// ---- The launched app

void AppHarness::TearDown() {
    // Before the base, which destroys the director that the application's timers are on. Deleting
    // null is harmless when launch() was not called.
    delete app;
    app = nullptr;
    Harness::TearDown();
}

void AppHarness::launch() {
    // Stored before the launch is checked, so TearDown deletes the application even when launching
    // fails.
    app = blenvikNativeInit();
    app->initGLContextAttrs();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
}

}  // namespace testing_support
