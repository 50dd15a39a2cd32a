/*
 * Drives a WebView whose loads are simulated and checks its callbacks, its history and the
 * outcomes a test can choose. The fixture logs the callbacks as words in `calls`; a load asks
 * should-start at once and by default finishes when a frame is stepped. Message boxes are checked
 * here as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/MessageBox.h"
#include "engine/scene/Scene.h"
#include "engine/ui/WebView.h"
#include "tests/support/Harness.h"

namespace {

using eng::ui::WebView;

class WebViewTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        runScene(eng::Scene::create());
        view = WebView::create();
        runningScene()->addChild(view);
        // The return value decides: a URL containing "blocked" is refused.
        view->setOnShouldStartLoading([this](WebView*, const std::string& url) {
            calls.push_back("should " + url);
            return url.find("blocked") == std::string::npos;
        });
        view->setOnDidFinishLoading([this](WebView*, const std::string& url) { calls.push_back("finished " + url); });
        view->setOnDidFailLoading([this](WebView*, const std::string& url) { calls.push_back("failed " + url); });
    }
    WebView* view = nullptr;
    std::vector<std::string> calls;
};

TEST_F(WebViewTest, LoadsFinishInALaterFrameAndKeepAHistory) {
    view->setScalesPageToFit(true);
    view->loadURL("http://a");
    EXPECT_TRUE(view->isLoading());
    // Should-start has already been asked inside loadURL, while the finish waits for the next
    // frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"should http://a"}));
    step();
    view->loadURL("http://b");
    step();
    EXPECT_EQ(view->getCurrentURL(), "http://b");
    EXPECT_TRUE(view->canGoBack());
    view->goBack();
    step();
    EXPECT_EQ(view->getCurrentURL(), "http://a");
    EXPECT_FALSE(view->canGoBack());
    EXPECT_TRUE(view->canGoForward());
    view->loadURL("http://blocked");
    step();
    EXPECT_EQ(view->getCurrentURL(), "http://a");  // refused by should-start
    EXPECT_EQ(calls, (std::vector<std::string>{"should http://a", "finished http://a", "should http://b",
                                               "finished http://b", "should http://a", "finished http://a",
                                               "should http://blocked"}));
    EXPECT_TRUE(view->isScalesPageToFit());
}

TEST_F(WebViewTest, TestsCanFailOrHoldLoads) {
    // The outcome is static, so it also applies to the view SetUp has already made.
    WebView::setLoadOutcome(WebView::LoadOutcome::FAIL);
    view->loadURL("http://down");
    step();
    EXPECT_EQ(calls.back(), "failed http://down");
    // A failed load does not become the current URL.
    EXPECT_EQ(view->getCurrentURL(), "");

    WebView::setLoadOutcome(WebView::LoadOutcome::MANUAL);
    view->loadURL("http://slow");
    // With MANUAL, frames alone never end the load, however many pass; finishLoading() does, and
    // reports without another step.
    step(100);
    EXPECT_TRUE(view->isLoading());
    view->finishLoading();
    EXPECT_EQ(calls.back(), "finished http://slow");
}

TEST_F(WebViewTest, MessageBoxesAreKept) {
    // The message comes first and the title second.
    eng::MessageBox("No network", "Error");
    ASSERT_EQ(eng::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(eng::getShownMessageBoxes()[0].title, "Error");
    EXPECT_EQ(eng::getShownMessageBoxes()[0].message, "No network");
}

}  // namespace
