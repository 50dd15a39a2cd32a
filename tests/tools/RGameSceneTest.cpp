// The developer test scene: its 26 titled buttons through the real scene, each title's service
// as the scripted Java side records it, the JSON round trip through the cipher, the text
// overlay's 2 s and its replacement, and the touches that do nothing.
#include "tools/RGameScene.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "BuildSettings.h"
#include "core/services/AdsMgr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::JavaCall;

// Class names in JNI's slash form. callsOf joins one to a method name with a dot to make the key
// the recorder looks up.
constexpr const char* kAds = "com/framework/common/AdsMgr";
constexpr const char* kShare = "com/framework/common/Share";

// The rate dialog's gate, watched.
class WatchedScene : public RGameScene {
public:
    // The constructor is protected, so the object is made through eng::Creator, which is a friend
    // for that reason.
    static WatchedScene* create() { return eng::create<WatchedScene>(); }
    std::vector<std::pair<eng::Node*, int>> rateAsks;

protected:
    friend class eng::Creator;
    WatchedScene() = default;
    // Notes the parent and z-order, then passes the call on, so the scene behaves as it would
    // unwatched.
    bool showRate(eng::Node* parent, int z) override {
        rateAsks.emplace_back(parent, z);
        return RGameScene::showRate(parent, z);
    }
};

class RGameSceneTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        java();  // every bridge call is recorded from the start
        scene = eng::Scene::create();
        // Built by hand because createScene() would give a plain RGameScene, whose rate requests
        // are not recorded.
        layer = WatchedScene::create();
        scene->addChild(layer);
        runScene(scene);
    }

    // Looks at the layer's direct children only and gives null when none is a list.
    eng::ui::ListView* list() const {
        for (eng::Node* child : layer->getChildren()) {
            if (auto* found = dynamic_cast<eng::ui::ListView*>(child)) return found;
        }
        return nullptr;
    }

    // Brings the title's button into the list's view and taps it.
    void press(const std::string& title) {
        eng::ui::ListView* view = list();
        ASSERT_NE(view, nullptr);
        eng::ui::Widget* button = nullptr;
        ssize_t index = 0;
        for (eng::ui::Widget* item : view->getItems()) {
            if (item->getName() == title) button = item;
            // Counts the items before the match, so the index stops at the button's own place in
            // the list.
            if (!button) ++index;
        }
        // An ASSERT here leaves only this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_NE(button, nullptr) << title;
        // Spreads the items over 0 to 100 percent: with 26 items the first gives 0, index 10 gives
        // 100 × 10 / 25 = 40, and the last gives 100.
        view->jumpToPercentVertical(100.0f * static_cast<float>(index) / static_cast<float>(view->getItems().size() - 1));
        tap(button);
    }

    std::vector<JavaCall> callsOf(const char* cls, const char* method) {
        return java().callsOf(std::string(cls) + "." + method);
    }

    eng::Scene* scene = nullptr;    // non-owning: the running scene
    WatchedScene* layer = nullptr;  // non-owning: its child
};

TEST_F(RGameSceneTest, TheRealSceneListsTheTwentySixTitlesInOrder) {
    // Drops the watched scene made by SetUp, so this test uses neither `scene` nor `layer` and
    // finds the real layer through the running scene.
    freshCase();
    runScene(RGameScene::createScene());
    auto* shown = runningLayer<RGameScene>();
    ASSERT_NE(shown, nullptr);
    eng::ui::ListView* view = nullptr;
    for (eng::Node* child : shown->getChildren()) {
        if (auto* found = dynamic_cast<eng::ui::ListView*>(child)) view = found;
    }
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getLocalZOrder(), 1);
    EXPECT_TRUE(view->isBounceEnabled());
    // Four fifths of the 640 height, which is 512.
    EXPECT_EQ(view->getContentSize().height, 640 * 0.8f);
    // An ASSERT, because the loop below indexes 26 items.
    ASSERT_EQ(view->getItems().size(), 26u);
    EXPECT_EQ(RGameScene::titles().size(), 26u);
    for (size_t i = 0; i < 26; ++i) {
        auto* button = dynamic_cast<eng::ui::Button*>(view->getItems()[i]);
        ASSERT_NE(button, nullptr);
        // press() finds a button by its name, so the name has to equal the title shown.
        EXPECT_EQ(button->getName(), RGameScene::titles()[i]);
        EXPECT_EQ(button->getTitleText(), RGameScene::titles()[i]);
        EXPECT_EQ(button->getTitleFontSize(), 40);
    }
    EXPECT_EQ(shown->getTextOverlay(), nullptr);
}

TEST_F(RGameSceneTest, ButtonPositionsFillColumnsOfTen) {
    const float top = layer->getContentSize().height;
    // The column is index / 10 and the row index % 10. Columns are half of 1136 apart starting at
    // a quarter, and rows go down by 64 from 32 below the top. Index 25 is column 2, row 5: x =
    // 1136 × 1.25 = 1420, y = top - 352.
    EXPECT_EQ(layer->getButtonPositon(0), eng::Vec2(1136 * 0.25f, top - 32));
    EXPECT_EQ(layer->getButtonPositon(9), eng::Vec2(1136 * 0.25f, top - 32 - 64 * 9));
    EXPECT_EQ(layer->getButtonPositon(10), eng::Vec2(1136 * 0.75f, top - 32));
    EXPECT_EQ(layer->getButtonPositon(25), eng::Vec2(1136 * 1.25f, top - 32 - 64 * 5));
}

TEST_F(RGameSceneTest, EachAdAndShareTitleCallsItsJavaMethod) {
    const std::string link = build_settings::kTestShareUrl;
    struct Case {
        const char* title;
        const char* cls;
        const char* method;
        // The recorder keeps arguments as text, so a boolean is compared as "false".
        std::vector<std::string> args;
    } cases[] = {
        {"分享到微信测试", kShare, "shareToWXWithWebpage", {"标题", "内容", link, "screenshoot.png"}},
        {"系统分享测试", kShare, "systemShare", {"标题", "内容", link, "screenshoot.png"}},
        {"显示谷歌全屏广告", kAds, "showInterstitial", {"gad"}},
        {"显示谷歌条幅广告", kAds, "showBanner", {"false", "gad"}},
        {"隐藏谷歌条幅广告", kAds, "hideBanner", {"gad"}},
        {"显示广点通全屏广告", kAds, "showInterstitial", {"gdt"}},
        {"显示广点通横幅广告", kAds, "showBanner", {"false", "gdt"}},
        {"隐藏广点通横幅广告", kAds, "hideBanner", {"gdt"}},
        {"显示百度全屏广告", kAds, "showInterstitial", {"baidu"}},
        {"显示百度横幅广告", kAds, "showBanner", {"false", "baidu"}},
        {"隐藏百度横幅广告", kAds, "hideBanner", {"baidu"}},
        {"显示360全屏广告", kAds, "showInterstitial", {"360"}},
        {"显示360横幅广告", kAds, "showBanner", {"false", "360"}},
        {"隐藏360横幅广告", kAds, "hideBanner", {"360"}},
        {"隐藏配置横幅广告", kAds, "hideBanner", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Clears the calls of SetUp and of the case before, so that the count of one below belongs
        // to this press alone.
        java().clearCalls();
        press(c.title);
        const std::vector<JavaCall> calls = callsOf(c.cls, c.method);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args, c.args);
    }
}

TEST_F(RGameSceneTest, TheServicesWithoutAJavaCall) {
    press("显示配置全屏广告");
    // This request is counted by AdsMgr itself, so the test reads the counter instead of the Java
    // calls.
    EXPECT_EQ(AdsMgr::getInstance()->getInterstitialRequests(), 1);

    press("显示评价页面");
    // Exactly one request, made with the layer as parent and z-order 10.
    ASSERT_EQ(layer->rateAsks.size(), 1u);
    EXPECT_EQ(layer->rateAsks[0].first, layer);
    EXPECT_EQ(layer->rateAsks[0].second, 10);

    // The configured banner is never shown: no banner call.
    java().clearCalls();
    press("显示配置横幅广告");
    EXPECT_TRUE(callsOf(kAds, "showBanner").empty());

    // The leaderboard title has nothing bound; the community and score report reach no Java.
    for (const char* title : {"显示排行榜", "显示KT收件箱", "上传分数到KT"}) {
        SCOPED_TRACE(title);
        java().clearCalls();
        // Taken before the press, so a dialog or overlay added by the title would change it.
        const size_t children = layer->getChildrenCount();
        press(title);
        // Gives work put off to the next frame a chance to run before the checks that nothing
        // happened.
        step();
        EXPECT_TRUE(java().calls().empty()) << java().calls().front();
        EXPECT_EQ(layer->getChildrenCount(), children);
    }
}

TEST_F(RGameSceneTest, TheScreenshotIsWrittenToTheWritableDirectory) {
    press("截屏测试");
    const std::string path = writableDir() + "screenshoot.png";
    // The file need not exist when the press returns, so the test runs frames for up to 3 seconds
    // until it does.
    EXPECT_TRUE(advanceUntil([&] { return eng::FileUtils::getInstance()->isFileExist(path); }, 3)) << path;
}

TEST_F(RGameSceneTest, WrittenJsonReadsBackThroughTheCipher) {
    press("读json");
    // Reading with no file must leave a value that is not an array, which also shows that the
    // array found later comes from the write.
    EXPECT_FALSE(layer->getJsonRead().isArray()) << "nothing written yet";
    press("写json");
    const std::string text = readFile(writableDir() + "test.json");
    // The entries are "test 0" to "test 9", so a file stored plainly would contain this word.
    EXPECT_EQ(text.find("test"), std::string::npos) << "enciphered, not plain";
    press("读json");
    const Json::Value& read = layer->getJsonRead();
    ASSERT_TRUE(read.isArray());
    // The size is settled first, so the loop reads only entries that exist.
    ASSERT_EQ(read.size(), 10u);
    for (Json::ArrayIndex i = 0; i < 10; ++i) EXPECT_EQ(read[i].asString(), "test " + std::to_string(i));
}

TEST_F(RGameSceneTest, ThePlainTableShowsForTwoSecondsAndASecondPressReplacesIt) {
    press("读加密CSV");  // read and dropped: nothing shows
    EXPECT_EQ(layer->getTextOverlay(), nullptr);

    press("读未加密CSV");
    eng::LayerColor* first = layer->getTextOverlay();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), layer);
    EXPECT_EQ(first->getLocalZOrder(), 100);
    EXPECT_EQ(first->getColor(), eng::Color3B(0, 0, 0));
    ASSERT_NE(layer->getTextLabel(), nullptr);
    EXPECT_EQ(layer->getTextLabel()->getParent(), first);
    EXPECT_NE(layer->getTextLabel()->getString().find("TID_"), std::string::npos) << "the table's own text";
    EXPECT_EQ(layer->getTextLabel()->getSystemFontSize(), 15);

    // At 60 frames a second the first overlay has half of its 2 s left when the second press
    // replaces it.
    step(60);  // one second on, a second press
    press("读未加密CSV");
    eng::LayerColor* second = layer->getTextOverlay();
    ASSERT_NE(second, nullptr);
    size_t overlays = 0;
    for (eng::Node* child : layer->getChildren()) overlays += dynamic_cast<eng::LayerColor*>(child) != nullptr;
    EXPECT_EQ(overlays, 1u) << "the first overlay went at once";

    // One frame short of 2 s for the second overlay, but well past the moment the first one was
    // due to go. A removal still pending from the first press would have cleared the pointer by
    // now.
    step(119);
    EXPECT_EQ(layer->getTextOverlay(), second) << "the first overlay's removal went with it";
    // The tenth of a second allows for a few frames of difference in when the removal falls.
    EXPECT_TRUE(advanceUntil([&] { return layer->getTextOverlay() == nullptr; }, 0.1));
    // The pointer being null is not enough: the node itself must have left the layer.
    for (eng::Node* child : layer->getChildren()) EXPECT_EQ(dynamic_cast<eng::LayerColor*>(child), nullptr);
}

TEST_F(RGameSceneTest, ACancelledTouchDoesNothing) {
    eng::ui::ListView* view = list();
    view->jumpToTop();
    eng::ui::Widget* button = view->getItems()[10];  // "读未加密CSV"
    ASSERT_EQ(button->getName(), "读未加密CSV");
    // The same 40 percent that press() works out for index 10, so the button is in view.
    view->jumpToPercentVertical(40);
    const eng::Rect box = button->getBoundingBox();
    // The box is in the parent's coordinates and a touch needs world ones. The conversion follows
    // the jump, since scrolling moves the button on screen.
    const eng::Vec2 centre = button->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY()));
    // Named in full because the fixture's own press(), which takes a title, hides the harness's
    // press at a point.
    Harness::press(centre);
    cancel();
    step();
    // A completed press on this title puts up an overlay, so null here shows that the cancelled
    // one was ignored.
    EXPECT_EQ(layer->getTextOverlay(), nullptr);
}

}  // namespace
