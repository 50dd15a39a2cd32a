/*
 * Drives the download screen from outside: a test sets the static numbers in ObbProgress, posts a
 * notification, and reads the labels and panels that result. The notifications are posted by name
 * alone, so a number has to be in place before its post. The fixture zeroes those shared numbers
 * and puts the screen into a running scene. The tests follow the screen from download through
 * failure, retry and unpacking to the scene that comes next, and finish with a screen that was
 * created but never shown.
 */
#include <gtest/gtest.h>

#include "core/app/DownloadObbUI.h"
#include "core/platform/ObbProgress.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "menus/GameHeadphoneLayer.h"
#include "run/GameLoadingScene.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

class DownloadObbUITest : public Harness {
protected:
    // The progress numbers are static and outlive a test. Without this reset the 0% start check
    // would depend on which test ran before it.
    void SetUp() override {
        Harness::SetUp();
        ObbProgress::mSpeed = ObbProgress::mObbSize = ObbProgress::mCurDownSize = 0;
        ObbProgress::mUnzipPercent = 0;
    }

    // Builds the screen and runs it in a new scene. The flag goes straight to create() and decides
    // where the screen leads once unpacking completes.
    DownloadObbUI* open(bool toHeadphone) {
        eng::Scene* scene = eng::Scene::create();
        DownloadObbUI* ui = DownloadObbUI::create(toHeadphone);
        EXPECT_NE(ui, nullptr);
        scene->addChild(ui);
        runScene(scene);
        return ui;
    }

    // A missing child and a child that is not a Text both give "<missing>", because dynamic_cast
    // turns either into null. The comparison then fails with a readable value instead of crashing.
    static std::string text(eng::Node* root, const char* name) {
        auto* t = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(root, name));
        return t ? t->getString() : "<missing>";
    }
    // Unlike text(), this dereferences the child unchecked, so the name must exist in the screen.
    static bool visible(eng::Node* root, const char* name) { return GameHelper::getChild(root, name)->isVisible(); }
    static void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }
    void tapOn(eng::Node* root, const char* name) { tap(GameHelper::getChild(root, name)); }
};

TEST_F(DownloadObbUITest, StartsOnTheDownloadPanelAtZero) {
    DownloadObbUI* ui = open(true);
    EXPECT_EQ(text(ui, "t_percentage"), "0%");
    EXPECT_EQ(text(ui, "t_size"), "0MB");
    EXPECT_EQ(text(ui, "t_speed"), "0KB/s");
    EXPECT_EQ(text(ui, "t_tips"), "Downloading...");
    EXPECT_TRUE(visible(ui, "loadRoot"));
    EXPECT_FALSE(visible(ui, "zipRoot"));
    EXPECT_FALSE(visible(ui, "failureRoot"));
    EXPECT_EQ(GameHelper::getChild(ui, "btn_stop")->getTag(), 10);
    EXPECT_EQ(GameHelper::getChild(ui, "btn_failure")->getTag(), 11);
    EXPECT_EQ(findWidget<eng::ui::Button>("btn_stop")->getTitleText(), "Pause");
}

TEST_F(DownloadObbUITest, ProgressIsLimitedToTheWhole) {
    DownloadObbUI* ui = open(true);
    // The inputs and the three labels they must give. For example 25 of 100 at 512.4 shows "25%",
    // "100.00MB" and "512KB/s": the size label shows the total, not the part done.
    struct Case {
        float done, total, speed;
        const char* percent;
        const char* size;
        const char* rate;
    } cases[] = {
        {25, 100, 512.4f, "25%", "100.00MB", "512KB/s"},
        {120, 100, 0, "100%", "100.00MB", "0KB/s"},  // more than the total
        {5, 0, 3, "0%", "0.00MB", "3KB/s"},          // no total yet
        {-5, 10, 0, "0%", "10.00MB", "0KB/s"},
    };
    auto* bar = findWidget<eng::ui::LoadingBar>("loadingBar");
    ASSERT_NE(bar, nullptr);
    // All cases run on one screen, so each post must overwrite what the case before it left in the
    // labels.
    for (const Case& c : cases) {
        ObbProgress::mCurDownSize = c.done;
        ObbProgress::mObbSize = c.total;
        ObbProgress::mSpeed = c.speed;
        post(kNotificationRefreshDownload);
        EXPECT_EQ(text(ui, "t_percentage"), c.percent);
        EXPECT_EQ(text(ui, "t_size"), c.size);
        EXPECT_EQ(text(ui, "t_speed"), c.rate);
        // The bar is checked apart from the label: 120 of 100 would be 120 percent and -5 of 10
        // would be -50, and both must be held within 0 to 100.
        EXPECT_LE(bar->getPercent(), 100);
        EXPECT_GE(bar->getPercent(), 0);
    }
}

TEST_F(DownloadObbUITest, FailureRetryAndUnpacking) {
    DownloadObbUI* ui = open(true);
    post(kNotificationDownloadFailed);
    EXPECT_EQ(text(ui, "t_tips"), "Download Failed");
    EXPECT_TRUE(visible(ui, "failureRoot"));
    EXPECT_FALSE(visible(ui, "loadRoot"));

    // Calls the handler directly with a touch that has only begun; the tap further down is what
    // triggers the retry.
    ui->buttonCallBack(GameHelper::getChild(ui, "btn_failure"), eng::ui::Widget::TouchEventType::BEGAN);
    EXPECT_TRUE(visible(ui, "failureRoot"));  // only a release acts
    tapOn(ui, "btn_failure");
    EXPECT_FALSE(visible(ui, "failureRoot"));
    EXPECT_TRUE(visible(ui, "loadRoot"));
    EXPECT_EQ(text(ui, "t_tips"), "Downloading...");

    // 42.6 must appear as 43%, so the label rounds to the nearest whole number rather than cutting
    // the fraction.
    ObbProgress::mUnzipPercent = 42.6f;
    post(kNotificationInitUnzipUI);
    EXPECT_TRUE(visible(ui, "zipRoot"));
    EXPECT_FALSE(visible(ui, "loadRoot"));
    EXPECT_EQ(text(ui, "t_tips"), "Extracting...");
    EXPECT_EQ(text(ui, "t_zipPercentage"), "43%");
    ObbProgress::mUnzipPercent = 90;
    post(kNotificationRefreshUnzip);
    EXPECT_EQ(text(ui, "t_zipPercentage"), "90%");
}

TEST_F(DownloadObbUITest, PauseFollowsTheDownloadClassAnswer) {
    DownloadObbUI* ui = open(true);
    auto* stop = findWidget<eng::ui::Button>("btn_stop");
    // Without the Java side the class answers nothing: the title stays "Pause".
    stop->setTitleText("Resume");
    // The title was set to "Resume" beforehand, so reading "Pause" now proves that the tap rewrote
    // it.
    tapOn(ui, "btn_stop");
    EXPECT_EQ(stop->getTitleText(), "Pause");
    EXPECT_FALSE(DownloadObbUI::checkUnzipResState());
    EXPECT_FALSE(DownloadObbUI::checkResState(1));
    EXPECT_EQ(DownloadObbUI::getAssetPathFromOnDemand(1), "");
}

TEST_F(DownloadObbUITest, UnpackedGoesToTheHeadphoneNoticeOrTheLoadingScene) {
    open(true);
    post(kNotificationUnzipCompleted);
    // The scene change is checked after one frame has run, not straight after the post.
    step(1);
    auto* director = eng::Director::getInstance();
    EXPECT_EQ(director->getSceneCount(), 2u);  // pushed
    EXPECT_NE(runningLayer<GameHeadphoneLayer>(), nullptr);

    // The first half leaves two scenes on the director. Starting again with a new one makes the
    // count of 1 below mean that the scene was replaced, not pushed.
    eng::Director::destroyInstance();
    open(false);
    post(kNotificationUnzipCompleted);
    step(1);
    EXPECT_EQ(eng::Director::getInstance()->getSceneCount(), 1u);  // replaced
    auto* loading = runningLayer<GameLoadingScene>();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->isFromWritablePath());
    EXPECT_FALSE(loading->isToMenu());
}

TEST_F(DownloadObbUITest, NoObserverOutlivesTheScreen) {
    // An empty scene runs so that frames can be stepped while the new screen belongs to no parent.
    runScene(eng::Scene::create());
    ASSERT_NE(DownloadObbUI::create(true), nullptr);
    step(1);  // the pool lets the unshown screen go
    // If the released screen were still registered as an observer, these posts would call into a
    // destroyed object. Getting past them is the whole check.
    post(kNotificationRefreshDownload);
    post(kNotificationUnzipCompleted);
    SUCCEED();
}

}  // namespace
