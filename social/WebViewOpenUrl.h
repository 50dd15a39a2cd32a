// The in-game web page: a title bar (close, which goes back while there is history; "Close";
// refresh; open in the browser) over a web view that a loading cover hides until the page has
// loaded. On Chinese devices the first finished load shows the community notice once before
// the page. Only http and https loads start, besides the page it was made with. Closing posts
// "NOTIFICATION_KT_VIEW_DID_DISAPPEAR_CALLBACK". No screen of the game opens it yet. Owned by
// the parent it is added to.
#pragma once

#include <string>

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace ui {
class Text;
class WebView;
}  // namespace ui
}  // namespace eng

class WebViewOpenUrl : public BaseLayer {
public:
    static constexpr const char* kWarningKey = "isShowWarningWindow";
    static constexpr const char* kNoticeFile = "scene/MessageBoxUI.csb";
    static constexpr float kBarHeight = 60;
    static constexpr float kNoticeFade = 3.0f;  // the confirm button's fade-in, seconds
    enum Tag { kTagClose = 10, kTagCloseText = 11, kTagRefresh = 12, kTagBrowser = 13 };
    enum ChildTag { kTagLoading = 100, kTagNotice = 1874 };

    static WebViewOpenUrl* create(const std::string& url, const std::string& title);
    // Whether a navigation may start: "http://" and "https://" addresses only.
    static bool isWebAddress(const std::string& url);

    bool init() override;
    void update(float dt) override;
    void initWebView();
    void loadingLayout();
    void loadWarningWindow();
    void btnCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void loadUrl();

    eng::ui::WebView* getWebView() const { return webView; }

protected:
    friend class eng::Creator;
    WebViewOpenUrl(std::string pageUrl, std::string pageTitle);

private:
    void didFinishLoading();
    void defineEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void close();

    eng::Size visibleSize;
    std::string url;
    std::string title;
    eng::ui::Text* closeText = nullptr;    // non-owning: in the title bar
    eng::ui::WebView* webView = nullptr;   // non-owning: a child of this layer
};
