/*
 * Steps page loads through request, loading and finish or failure, keeping a back and forward
 * history; draw only fills a rectangle. The load methods and history moves all go through
 * startLoad, which may hand the URL to a callback, refuse it or leave it pending. A timer, or a
 * direct call in manual mode, then ends the load in finishLoading or failLoading. The chosen
 * outcome is shared by all views.
 */
#include "engine/ui/WebView.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Scheduler.h"

namespace eng {
namespace ui {

namespace {
WebView::LoadOutcome outcome = WebView::LoadOutcome::FINISH;
const char* kLoadTimer = "WebView.load";
}  // namespace

void WebView::setLoadOutcome(LoadOutcome value) { outcome = value; }

WebView::LoadOutcome WebView::getLoadOutcome() { return outcome; }

WebView* WebView::create() {
    return createAutoreleased<WebView>();
}

bool WebView::init() {
    return Node::init();
}

WebView::~WebView() = default;  // the node's own teardown drops its timers

void WebView::loadURL(const std::string& url) { startLoad(url, Step::NEW); }

void WebView::loadHTMLString(const std::string&, const std::string& baseUrl) {
    startLoad(baseUrl.empty() ? "about:blank" : baseUrl, Step::NEW);
}

void WebView::loadFile(const std::string& fileName) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    startLoad("file://" + (path.empty() ? fileName : path), Step::NEW);
}

void WebView::reload() {
    if (!current_.empty()) startLoad(current_, Step::RELOAD);
}

void WebView::goBack() {
    if (canGoBack()) startLoad(history_[historyIndex_ - 1], Step::BACK);
}

void WebView::goForward() {
    if (canGoForward()) startLoad(history_[historyIndex_ + 1], Step::FORWARD);
}

void WebView::stopLoading() {
    loading_.clear();
    getScheduler()->unschedule(kLoadTimer, this);
}

void WebView::startLoad(const std::string& url, Step step) {
    requested_.push_back(url);
    if (!scheme_.empty() && url.compare(0, scheme_.size() + 3, scheme_ + "://") == 0) {
        if (jsCallback_) jsCallback_(this, url);  // the page calling the game: never loaded
        return;
    }
    if (shouldStart_ && !shouldStart_(this, url)) return;
    loading_ = url;
    loadingStep_ = step;
    if (outcome == LoadOutcome::MANUAL) return;
    // As on a phone, the page answers after the frame that asked.
    getScheduler()->schedule(
        [this](float) { outcome == LoadOutcome::FAIL ? failLoading() : finishLoading(); }, this, 0, 0, 0, false,
        kLoadTimer);
}

void WebView::finishLoading() {
    if (loading_.empty()) return;
    getScheduler()->unschedule(kLoadTimer, this);
    std::string url = loading_;
    loading_.clear();
    switch (loadingStep_) {
        case Step::NEW:
            // A new page drops the forward entries: with A, B, C and index 0, the list shrinks to
            // A, then D is added and the index becomes 1.
            history_.resize(historyIndex_ + 1);
            history_.push_back(url);
            historyIndex_ = static_cast<int>(history_.size()) - 1;
            break;
        case Step::BACK: --historyIndex_; break;
        case Step::FORWARD: ++historyIndex_; break;
        case Step::RELOAD: break;
    }
    current_ = url;
    if (didFinish_) didFinish_(this, url);
}

void WebView::failLoading() {
    // An empty loading_ means nothing is pending, so a second or late call does nothing. A failure
    // leaves history and current_ untouched.
    if (loading_.empty()) return;
    getScheduler()->unschedule(kLoadTimer, this);
    std::string url = loading_;
    loading_.clear();
    if (didFail_) didFail_(this, url);
}

void WebView::draw(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    if (transparent_) return;
    Color4F tint = Renderer::tintOf(this);
    renderer.getCanvas().fillRect(nodeToCanvas, Rect(Vec2::ZERO, getContentSize()), Color4F(tint.r, tint.g, tint.b, tint.a));
}

}  // namespace ui
}  // namespace eng
