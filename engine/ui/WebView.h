// A web page inside the game, headless: it keeps the page asked for, the history, the
// scale-to-fit switch and the scripts run, and answers with the usual callbacks. A load the
// should-start callback allows finishes in a later frame (or fails, or waits for the test to
// finish it, as setLoadOutcome says). Drawn as a blank page. Owned by the scene graph.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {
namespace ui {

class WebView : public Node {
public:
    using ShouldStartLoading = std::function<bool(WebView* sender, const std::string& url)>;
    using LoadingCallback = std::function<void(WebView* sender, const std::string& url)>;
    enum class LoadOutcome { FINISH, FAIL, MANUAL };

    static WebView* create();
    bool init() override;
    ~WebView() override;

    // How loads end, for every web view from now on (tests; the default finishes them).
    static void setLoadOutcome(LoadOutcome outcome);
    static LoadOutcome getLoadOutcome();

    void loadURL(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseUrl = "");
    void loadFile(const std::string& fileName);
    void reload();
    void stopLoading();
    bool canGoBack() const { return historyIndex_ > 0; }
    bool canGoForward() const { return historyIndex_ + 1 < static_cast<int>(history_.size()); }
    void goBack();
    void goForward();
    void evaluateJS(const std::string& js) { scripts_.push_back(js); }
    void setJavascriptInterfaceScheme(const std::string& scheme) { scheme_ = scheme; }
    void setScalesPageToFit(bool fit) { scalesPageToFit_ = fit; }
    bool isScalesPageToFit() const { return scalesPageToFit_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    void setBackgroundTransparent() { transparent_ = true; }

    void setOnShouldStartLoading(ShouldStartLoading callback) { shouldStart_ = std::move(callback); }
    void setOnDidFinishLoading(LoadingCallback callback) { didFinish_ = std::move(callback); }
    void setOnDidFailLoading(LoadingCallback callback) { didFail_ = std::move(callback); }
    void setOnJSCallback(LoadingCallback callback) { jsCallback_ = std::move(callback); }

    // The page shown (the last load that finished), the one loading (empty when none).
    const std::string& getCurrentURL() const { return current_; }
    const std::string& getLoadingURL() const { return loading_; }
    bool isLoading() const { return !loading_.empty(); }
    // Every load asked for, allowed or not, in order; and the scripts run.
    const std::vector<std::string>& getRequestedURLs() const { return requested_; }
    const std::vector<std::string>& getEvaluatedScripts() const { return scripts_; }

    // Ends the load in progress now (tests, with LoadOutcome::MANUAL).
    void finishLoading();
    void failLoading();

    void draw(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

protected:
    friend class eng::Creator;
    WebView() = default;

private:
    enum class Step { NEW, RELOAD, BACK, FORWARD };
    void startLoad(const std::string& url, Step step);

    std::string current_;
    std::string loading_;
    Step loadingStep_ = Step::NEW;
    std::vector<std::string> history_;
    int historyIndex_ = -1;
    std::vector<std::string> requested_;
    std::vector<std::string> scripts_;
    std::string scheme_;
    bool scalesPageToFit_ = false;
    bool bounces_ = true;
    bool transparent_ = false;
    ShouldStartLoading shouldStart_;
    LoadingCallback didFinish_, didFail_, jsCallback_;
};

}  // namespace ui
}  // namespace eng
