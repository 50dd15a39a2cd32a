// The in-game web page, with the engine's scripted web view: the cover until a load finishes,
// the community notice on Chinese devices, the close button with and without history, the bar's
// other buttons, and the navigation check.
#include "social/WebViewOpenUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Text.h"
#include "engine/ui/WebView.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::NotificationRecorder;
using testing_support::SceneHarness;

constexpr char kPage[] = "https://community.example.com/";

// The tests read the page through its web view, its tagged bar widgets and the notification it
// posts on leaving.
class WebViewOpenUrlTest : public SceneHarness {
protected:
    WebViewOpenUrl* open() {
        page = WebViewOpenUrl::create(kPage, "Community");
        EXPECT_NE(page, nullptr);
        scene->addChild(page, 100);
        return page;
    }
    eng::ui::WebView* web() const { return page->getWebView(); }
    // The bar's widget with `tag`.
    eng::Node* bar(int tag) const {
        // Looks one level down: the bar's widgets are children of the page's children. The first
        // match wins, and null means no widget there has the tag.
        for (eng::Node* child : page->getChildren()) {
            if (eng::Node* found = child->getChildByTag(tag)) return found;
        }
        return nullptr;
    }
    int notices() const {
        int n = 0;
        // Counts instead of taking the first match, so that a second notice laid over the first
        // would show.
        for (eng::Node* child : page->getChildren()) n += child->getTag() == WebViewOpenUrl::kTagNotice;
        return n;
    }
    bool followed() const { return UserData::getInstance()->getIsFollowed(); }

    // Held without a retain. Once a page has closed, the tests search the scene for it and use
    // this again after the next open().
    WebViewOpenUrl* page = nullptr;
};

TEST_F(WebViewOpenUrlTest, OutsideChineseEveryFinishedLoadShowsThePageAndRecordsTheVisit) {
    open();
    EXPECT_FALSE(web()->isVisible());
    EXPECT_NE(page->getChildByTag(WebViewOpenUrl::kTagLoading), nullptr);
    EXPECT_EQ(web()->getContentSize(), eng::Size(1136, 640 - 60));
    EXPECT_TRUE(web()->isScalesPageToFit());
    step(2);
    EXPECT_EQ(web()->getCurrentURL(), kPage);
    EXPECT_TRUE(web()->isVisible());
    EXPECT_TRUE(followed());
    EXPECT_EQ(page->getChildByTag(WebViewOpenUrl::kTagLoading), nullptr);
    EXPECT_EQ(notices(), 0);
}

TEST_F(WebViewOpenUrlTest, InChineseTheNoticeComesOnceAndTheConfirmWaitsForItsFade) {
    eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
    open();
    step(2);
    // The finished load brings the notice in place of the page: the view stays hidden and the
    // visit is not yet recorded.
    EXPECT_EQ(notices(), 1);
    EXPECT_FALSE(web()->isVisible());
    EXPECT_FALSE(followed());
    auto* closeText = dynamic_cast<eng::ui::Text*>(bar(WebViewOpenUrl::kTagCloseText));
    ASSERT_NE(closeText, nullptr);
    EXPECT_EQ(closeText->getString(), "关闭");
    tap(bar(WebViewOpenUrl::kTagRefresh));
    step(2);
    EXPECT_EQ(notices(), 1) << "no second notice while it is up";
    eng::Node* notice = page->getChildByTag(WebViewOpenUrl::kTagNotice);
    eng::Node* define = GameHelper::findWidget<eng::Node>(notice, "btnDefine");
    ASSERT_NE(define, nullptr);
    EXPECT_EQ(GameHelper::findWidget<eng::ui::Text>(notice, "define")->getString(), "我知道了");
    EXPECT_FALSE(GameHelper::findWidget<eng::Node>(notice, "btnCancel")->isVisible());
    // These 150 frames end before the 180 of the 3 s fade are over; the 36 that follow make at
    // least 186, past its end.
    advance(2.5);
    tap(define);
    EXPECT_EQ(notices(), 1) << "a tap during the 3 s fade does nothing";
    advance(0.6);
    tap(define);
    EXPECT_EQ(notices(), 0);
    EXPECT_TRUE(web()->isVisible());
    EXPECT_FALSE(followed()) << "the confirm does not record the visit";
    // The default is true, so false can come only from a stored value: a key never written would
    // fail here.
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey(WebViewOpenUrl::kWarningKey, true));
    tap(bar(WebViewOpenUrl::kTagRefresh));
    step(2);
    EXPECT_TRUE(followed()) << "the next finished load does";
    EXPECT_EQ(notices(), 0);

    // The old page is gone and the saves are kept, so what holds the notice back has to outlive
    // the page that showed it.
    page->removeFromParent();
    open();
    step(2);
    EXPECT_EQ(notices(), 0) << "the notice never comes back";
    EXPECT_TRUE(web()->isVisible());
}

TEST_F(WebViewOpenUrlTest, TheCloseButtonGoesBackWhileThereIsHistory) {
    NotificationRecorder posted({kNotificationKtViewDidDisappear});
    open();
    step(2);
    // A second address gives the view something to go back to; the close text shows while that
    // lasts.
    web()->loadURL("https://community.example.com/topic/1");
    step(3);
    EXPECT_TRUE(web()->canGoBack());
    EXPECT_TRUE(bar(WebViewOpenUrl::kTagCloseText)->isVisible());
    // The first tap spends the history: the page stays and posts nothing. The second finds none
    // left and closes it, with one post.
    tap(bar(WebViewOpenUrl::kTagClose));
    step(3);
    EXPECT_EQ(web()->getCurrentURL(), kPage);
    EXPECT_FALSE(bar(WebViewOpenUrl::kTagCloseText)->isVisible());
    EXPECT_EQ(childOf<WebViewOpenUrl>(scene), page);
    EXPECT_EQ(posted.count(kNotificationKtViewDidDisappear), 0);
    tap(bar(WebViewOpenUrl::kTagClose));
    EXPECT_EQ(childOf<WebViewOpenUrl>(scene), nullptr);
    EXPECT_EQ(posted.count(kNotificationKtViewDidDisappear), 1);
}

TEST_F(WebViewOpenUrlTest, TheBrowserButtonOpensThePageAndClosesAndTheCloseTextClosesAtOnce) {
    NotificationRecorder posted({kNotificationKtViewDidDisappear});
    // Installed before the page opens. The tap's openUrl call would otherwise find no Java side
    // and be in no record.
    java();
    open();
    step(2);
    tap(bar(WebViewOpenUrl::kTagBrowser));
    EXPECT_EQ(java().callsOf("com/framework/common/Common.openUrl").size(), 1u);
    EXPECT_EQ(childOf<WebViewOpenUrl>(scene), nullptr);
    EXPECT_EQ(posted.count(kNotificationKtViewDidDisappear), 1);

    // One recorder serves both halves of the test, so the count of 2 at the end includes the
    // browser button's close.
    open();
    step(2);
    web()->loadURL("https://community.example.com/topic/2");
    step(3);
    tap(bar(WebViewOpenUrl::kTagCloseText));
    EXPECT_EQ(childOf<WebViewOpenUrl>(scene), nullptr) << "the text leaves at once, history or not";
    EXPECT_EQ(posted.count(kNotificationKtViewDidDisappear), 2);
}

TEST_F(WebViewOpenUrlTest, OnlyWebAddressesStart) {
    open();
    step(2);
    for (const char* refused : {"file:///data/data/app/shared_prefs.xml", "intent://scan#Intent;end",
                                "javascript:alert(1)", "market://details?id=x"}) {
        SCOPED_TRACE(refused);
        web()->loadURL(refused);
        step(2);
        // A refused address leaves the view as it was: same page, and no load left pending.
        EXPECT_EQ(web()->getCurrentURL(), kPage);
        EXPECT_FALSE(web()->isLoading());
    }
    // The scheme is matched without regard to case, and the address is kept as written.
    web()->loadURL("HTTP://community.example.com/plain");
    step(2);
    EXPECT_EQ(web()->getCurrentURL(), "HTTP://community.example.com/plain");
}

}  // namespace
