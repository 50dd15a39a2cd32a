/*
 * Shows the expansion file's download and extraction and moves on to the next scene when they are
 * done. Commands go out as static JNI calls to a Java helper class; progress comes back as
 * notifications, whose handlers read the figures from ObbProgress and not from the sender. The
 * handlers switch between three panels, for loading, extracting and failure, with one visible at a
 * time. Widget pointers may be null, and the screen keeps following the download without them.
 */
#include "core/app/DownloadObbUI.h"

#include <cmath>

#include "core/platform/ObbProgress.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "menus/GameHeadphoneLayer.h"
#include "run/GameLoadingScene.h"

using eng::JniHelper;

namespace {

// JNI finds the class and its methods by these strings at run time, so renaming anything on the
// Java side means changing the matching string here.
const char* const kHelperClass = "com/example/expansion/downloader/ObbDownloadHelper";
const char* const kScreen = "DownloadObbUI";

// Skips a null widget, so the handlers need no checks of their own when the layout did not load.
void setText(eng::ui::Text* text, const std::string& value) {
    if (text) text->setString(value);
}

void show(eng::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

DownloadObbUI* DownloadObbUI::create(bool toHeadphoneScene) {
    return eng::createAutoreleased<DownloadObbUI>(toHeadphoneScene);
}

// The observers registered in init capture this object as a raw pointer, so they must go before it
// does.
DownloadObbUI::~DownloadObbUI() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool DownloadObbUI::init(bool toHeadphone) {
    if (!eng::Layer::init()) return false;
    toHeadphoneScene = toHeadphone;
    // Comes before doDownLoad, which writes to t_tips and would find it still null.
    loadDownloadObbUI();
    doDownLoad();
    auto* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, [this](eng::Ref* s) { refreshDownUI(s); }, kNotificationRefreshDownload, nullptr);
    centre->addObserver(this, [this](eng::Ref* s) { downFailed(s); }, kNotificationDownloadFailed, nullptr);
    centre->addObserver(this, [this](eng::Ref* s) { initUnzipUI(s); }, kNotificationInitUnzipUI, nullptr);
    centre->addObserver(this, [this](eng::Ref* s) { refreshUnzipUI(s); }, kNotificationRefreshUnzip, nullptr);
    centre->addObserver(this, [this](eng::Ref* s) { unzipCompleted(s); }, kNotificationUnzipCompleted, nullptr);
    return true;
}

void DownloadObbUI::loadDownloadObbUI() {
    eng::Node* root = GameHelper::createCsb("scene/GpGameUpdate.csb");
    // Without a layout the widget fields stay null, yet init goes on: the download still starts
    // and its completion still changes the scene.
    if (!root) return;
    addChild(root);
    if (eng::ActionTimeline* timeline = GameHelper::createActionTimeline("res/scene/GpGameUpdate.csb", "", true)) {
        root->runAction(timeline);
        timeline->play("loopAction", true);
    }
    loadRoot = GameHelper::findWidget<eng::Node>(root, "loadRoot", kScreen);
    zipRoot = GameHelper::findWidget<eng::Node>(root, "zipRoot", kScreen);
    t_percentage = GameHelper::findWidget<eng::ui::Text>(root, "t_percentage", kScreen);
    t_size = GameHelper::findWidget<eng::ui::Text>(root, "t_size", kScreen);
    t_speed = GameHelper::findWidget<eng::ui::Text>(root, "t_speed", kScreen);
    t_tips = GameHelper::findWidget<eng::ui::Text>(root, "t_tips", kScreen);
    t_zipPercentage = GameHelper::findWidget<eng::ui::Text>(root, "t_zipPercentage", kScreen);
    btn_stop = GameHelper::findWidget<eng::ui::Button>(root, "btn_stop", kScreen);
    loadingBar = GameHelper::findWidget<eng::ui::LoadingBar>(root, "loadingBar", kScreen);
    failureRoot = GameHelper::findWidget<eng::Node>(root, "failureRoot", kScreen);
    btn_failure = GameHelper::findWidget<eng::ui::Button>(root, "btn_failure", kScreen);

    // One listener serves both buttons; buttonCallBack tells them apart by the tags set below.
    auto onButton = [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { buttonCallBack(sender, type); };
    if (btn_stop) {
        btn_stop->setTag(kStopButtonTag);
        btn_stop->addTouchEventListener(onButton);
        btn_stop->setTitleText("Pause");
    }
    if (btn_failure) {
        btn_failure->setTag(kRetryButtonTag);
        btn_failure->addTouchEventListener(onButton);
    }
    setText(t_percentage, "0%");
    setText(t_size, "0MB");
    setText(t_speed, "0KB/s");
    setText(t_tips, "Downloading...");
    if (loadingBar) loadingBar->setPercent(0);
    show(loadRoot, true);
    show(zipRoot, false);
    show(failureRoot, false);
}

// Restores the loading panel each time, because a progress report may arrive while the failure or
// extraction panel is showing.
void DownloadObbUI::refreshDownUI(eng::Ref*) {
    show(loadRoot, true);
    show(failureRoot, false);
    show(zipRoot, false);
    const float total = ObbProgress::mObbSize;
    // Downloaded 50 of 200 gives 25. A total of 0, before the size is known, gives 0 instead of a
    // division by zero.
    float percent = total > 0 ? ObbProgress::mCurDownSize / total * 100.0f : 0.0f;
    if (!(percent >= 0)) percent = 0;  // also catches a NaN from the reported sizes
    if (percent > 100) percent = 100;
    // The format rounds to whole numbers, so 49.6 is shown as "50%".
    setText(t_percentage, formatString("%.f%%", percent));
    if (loadingBar) loadingBar->setPercent(percent);
    // Shows the total size, not the amount downloaded so far.
    setText(t_size, formatString("%.2fMB", total));
    setText(t_speed, formatString("%.fKB/s", ObbProgress::mSpeed));
}

void DownloadObbUI::downFailed(eng::Ref*) {
    show(loadRoot, false);
    show(zipRoot, false);
    show(failureRoot, true);
    setText(t_tips, "Download Failed");
}

// The first extraction notice needs the same panel switch and figures as the later ones, so it
// shares their handler.
void DownloadObbUI::initUnzipUI(eng::Ref* sender) { refreshUnzipUI(sender); }

void DownloadObbUI::refreshUnzipUI(eng::Ref*) {
    show(loadRoot, false);
    show(failureRoot, false);
    show(zipRoot, true);
    setText(t_tips, "Extracting...");
    setText(t_zipPercentage, formatString("%.f%%", ObbProgress::mUnzipPercent));
    // The download uses this same bar, so it starts over when extraction begins.
    if (loadingBar) loadingBar->setPercent(ObbProgress::mUnzipPercent);
}

void DownloadObbUI::unzipCompleted(eng::Ref*) {
    auto* director = eng::Director::getInstance();
    // runWithScene puts the notice above the scene already running, as in LaunchScene, while
    // replaceScene gives this scene up for the loading scene.
    if (toHeadphoneScene) director->runWithScene(GameHeadphoneLayer::createScene());
    else director->replaceScene(GameLoadingScene::createScene(false, false));
}

void DownloadObbUI::buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    // Acts on release only; otherwise one tap would run the action for its press as well and
    // toggle the pause twice.
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    if (!button) return;
    if (button->getTag() == kRetryButtonTag) {
        // Switches the panel at once, without waiting for the first progress report of the new
        // attempt.
        show(loadRoot, true);
        show(zipRoot, false);
        show(failureRoot, false);
        doDownLoad();
    } else if (button->getTag() == kStopButtonTag) {
        // The Java side holds the paused state and its answer picks the title, so the button
        // offers the opposite action. The speed is zeroed by hand, as the last reported figure
        // would otherwise stay on screen.
        if (doPauseBT()) {
            button->setTitleText("Resume");
            setText(t_speed, "0KB/s");
        } else {
            button->setTitleText("Pause");
        }
    }
}

// Used for the first start and for a retry, so it also replaces the "Download Failed" text.
void DownloadObbUI::doDownLoad() {
    setText(t_tips, "Downloading...");
    JniHelper::callStaticVoidMethod(kHelperClass, "doDownload", "()V");
}

// The method name must match the Java one letter for letter, odd spelling included. "()Z" stands
// for no arguments and a boolean result.
bool DownloadObbUI::doPauseBT() { return JniHelper::callStaticBooleanMethod(kHelperClass, "Pausedonwload", "()Z"); }

bool DownloadObbUI::checkUnzipResState() {
    return JniHelper::callStaticBooleanMethod(kHelperClass, "checkUnzipResState", "()Z");
}

bool DownloadObbUI::checkResState(int n) {
    return JniHelper::callStaticBooleanMethod(kHelperClass, "checkResState", "(I)Z", n);
}

// Returns nothing, so the caller cannot learn the state from this call itself.
void DownloadObbUI::QueryResState(int n) { JniHelper::callStaticVoidMethod(kHelperClass, "checkAssetState", "(I)V", n); }

std::string DownloadObbUI::getAssetPathFromOnDemand(int n) {
    std::string path =
        JniHelper::callStaticStringMethod(kHelperClass, "getAssetPathFromOnDemand", "(I)Ljava/lang/String;", n);
    // The quotes make an empty path visible in the log.
    eng::logTag("DownloadObbUI", "asset pack %d: \"%s\"", n, path.c_str());
    return path;
}
