// The in-game web page: its bar, the loading cover, the community notice and the navigation
// check.
#include "social/WebViewOpenUrl.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scenefile/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/WebView.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;
constexpr const char* kKeyTouch = "effect/keytouch.mp3";
const eng::Color3B kBarColour(254, 30, 67);
// Has no translation, because didFinishLoading asks for the notice on Chinese devices only.
constexpr char kNoticeText[] =
    "欢迎来到Blenvik玩家社区！\n在这里创作、分享、畅聊电子音乐。\n禁止发布任何违规内容。\n违规者将被永久移出社区。";

eng::ui::Layout* panel(const eng::Size& size, const eng::Color3B& colour) {
    eng::ui::Layout* layout = eng::ui::Layout::create();
    layout->setContentSize(size);
    layout->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(colour);
    return layout;
}

bool hasPrefix(const std::string& text, const char* prefix) {
    const std::string p = prefix;
    // Must come before std::equal, which walks the whole prefix and would read past the end of a
    // shorter text.
    if (text.size() < p.size()) return false;
    return std::equal(p.begin(), p.end(), text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

}  // namespace

WebViewOpenUrl* WebViewOpenUrl::create(const std::string& pageUrl, const std::string& pageTitle) {
    return eng::create<WebViewOpenUrl>(pageUrl, pageTitle);
}

WebViewOpenUrl::WebViewOpenUrl(std::string pageUrl, std::string pageTitle)
    : url(std::move(pageUrl)), title(std::move(pageTitle)) {}

bool WebViewOpenUrl::isWebAddress(const std::string& address) {
    return hasPrefix(address, "http://") || hasPrefix(address, "https://");
}

// The size is read first because both builders lay out from it. The update scheduled at the end is
// what keeps the "Close" text in step with the page's history.
bool WebViewOpenUrl::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    initWebView();
    loadingLayout();
    scheduleUpdate();
    return true;
}

// Stacks by z: the page at the default, the loading cover at 1 and the bar at 10, so the bar can
// be used while the page loads. With a visible height of 640 the bar starts at y 580 and the page
// fills the 580 below it.
void WebViewOpenUrl::initWebView() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    eng::ui::Layout* bar = panel({w, kBarHeight}, kBarColour);
    bar->setPosition({0, h - kBarHeight});
    bar->setTouchEnabled(false);
    addChild(bar, 10);

    eng::ui::Text* titleLabel = eng::ui::Text::create(title, "Arial", 30);
    titleLabel->setPosition({w / 2, kBarHeight / 2});
    bar->addChild(titleLabel);

    const auto handler = [this](eng::Ref* sender, TouchType type) { btnCallBack(sender, type); };
    eng::ui::Button* closeButton = eng::ui::Button::create("res/common/sign_out.png", "res/common/sign_out_2.png");
    closeButton->setTag(kTagClose);
    closeButton->setScale(0.6f);
    closeButton->setPosition({35, kBarHeight / 2});
    closeButton->addTouchEventListener(handler);
    bar->addChild(closeButton);
    // Serves as the spacing on both sides of the bar: with a content width of 80, the "Close" text
    // is centred at x 75 and the browser button at w - 75.
    const float halfClose = closeButton->getContentSize().width / 2;

    closeText = eng::ui::Text::create(GameHelper::isChinese() ? "关闭" : "Close", "Arial", 20);
    closeText->setPosition({closeButton->getPositionX() + halfClose, kBarHeight / 2});
    closeText->setVisible(false);
    closeText->setTag(kTagCloseText);
    closeText->setTouchEnabled(true);
    closeText->addTouchEventListener(handler);
    bar->addChild(closeText);

    eng::ui::Button* refresh = eng::ui::Button::create("res/common/refresh.png", "res/common/refresh.png");
    refresh->setTag(kTagRefresh);
    refresh->setScale(0.8f);
    refresh->setPosition({w - 35, kBarHeight / 2});
    refresh->addTouchEventListener(handler);
    bar->addChild(refresh);

    eng::ui::Button* browser = eng::ui::Button::create("res/common/browser.png", "res/common/browser.png");
    browser->setTag(kTagBrowser);
    browser->setScale(0.8f);
    browser->setPosition({refresh->getPositionX() - halfClose, kBarHeight / 2});
    browser->addTouchEventListener(handler);
    bar->addChild(browser);

    webView = eng::ui::WebView::create();
    // Stays hidden until didFinishLoading shows it, or defineEvent once the notice is confirmed.
    webView->setVisible(false);
    webView->setAnchorPoint({0.5f, 0});
    webView->setContentSize({w, h - kBarHeight});
    webView->setPosition({w / 2, 0});
    webView->setScalesPageToFit(true);
    // Outside input may navigate the page: only web addresses start, besides the page given.
    webView->setOnShouldStartLoading([this](eng::ui::WebView*, const std::string& address) {
        // The exact comparison lets the page given to create load whatever its scheme; an address
        // that differs from it in any character has to pass isWebAddress.
        if (address == url || isWebAddress(address)) return true;
        eng::log("WebViewOpenUrl: a load of \"%s\" is refused: only http and https pages open here", address.c_str());
        return false;
    });
    webView->setOnDidFinishLoading([this](eng::ui::WebView*, const std::string&) { didFinishLoading(); });
    // A failed load changes nothing here: a cover that is still up stays up, and the bar above it
    // keeps close and refresh within reach.
    webView->setOnDidFailLoading([](eng::ui::WebView*, const std::string&) {});
    // Comes after the callbacks are set, so the first load already passes the navigation check and
    // reports its end.
    webView->loadURL(url);
    addChild(webView);
}

// A white panel hides the page and a dark one at opacity 75 of 255 dims it. The dark one takes
// touches, so taps during loading stop there.
void WebViewOpenUrl::loadingLayout() {
    eng::ui::Layout* cover = panel(visibleSize, eng::Color3B(255, 255, 255));
    addChild(cover, 1, kTagLoading);
    eng::ui::Layout* shade = panel(visibleSize, eng::Color3B(0, 0, 0));
    // Keeps the spinner, a child of the shade, from fading to the shade's opacity.
    shade->setCascadeOpacityEnabled(false);
    shade->setOpacity(75);
    shade->setTouchEnabled(true);
    cover->addChild(shade, 1);
    if (eng::Sprite* spinner = eng::Sprite::create("res/common/loading_bar_00.png")) {
        spinner->setPosition({visibleSize.width / 2, visibleSize.height / 2});
        spinner->setScale(0.5f);
        // 20 degrees each 0.1 s make a full turn in 1.8 s.
        spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 20)));
        shade->addChild(spinner);
    }
}

// Runs for every finished load, also after a refresh or a followed link. A missing key counts as
// true, so a Chinese device gets the notice until defineEvent stores false; other devices go
// straight to the page. The tag check keeps a second load from stacking another notice over an
// open one.
void WebViewOpenUrl::didFinishLoading() {
    if (!eng::UserDefault::getInstance()->getBoolForKey(kWarningKey, true) || !GameHelper::isChinese()) {
        UserData::getInstance()->setIsFollowed(true);
        webView->setVisible(true);
    } else if (!getChildByTag(kTagNotice)) {
        loadWarningWindow();
    }
    // Done in both cases, after the page or the notice has taken the cover's place; later loads
    // find no cover and skip it.
    if (getChildByTag(kTagLoading)) removeChildByTag(kTagLoading, true);
}

// Polls the history each frame: the text appears once the close button means "back", so there is
// still a way to leave in one tap.
void WebViewOpenUrl::update(float) {
    if (closeText && webView) closeText->setVisible(webView->canGoBack());
}

void WebViewOpenUrl::btnCallBack(eng::Ref* sender, TouchType type) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget) return;
    const int tag = widget->getTag();
    const bool scales = tag == kTagRefresh || tag == kTagBrowser;
    if (type == TouchType::BEGAN) {
        SoundMgr::getInstance()->playEffect(kKeyTouch, false);
        if (scales) widget->setScale(0.7f);
        return;
    }
    if (type == TouchType::CANCELED) {
        if (scales) widget->setScale(0.8f);
        return;
    }
    if (type != TouchType::ENDED) return;
    switch (tag) {
        case kTagClose:
            // After two followed links the first two presses go back and the third closes the
            // layer.
            if (webView && webView->canGoBack()) {
                webView->goBack();
            } else {
                close();
            }
            break;
        case kTagCloseText: close(); break;
        case kTagRefresh:
            widget->setScale(0.8f);
            if (webView) webView->reload();
            break;
        case kTagBrowser:
            widget->setScale(0.8f);
            // Opens the address the layer was made with, not the page reached by following links.
            __Platform::openUrl(url);
            // May free this layer and the pressed widget with it, so nothing after this call may
            // use either.
            close();
            break;
        default: break;
    }
}

// Builds the notice from the general message box scene, hiding the parts it has no use for. At z
// 101 it lies above the bar too, and the confirm button's defineEvent takes it away again.
void WebViewOpenUrl::loadWarningWindow() {
    const float w = visibleSize.width;
    eng::ui::Layout* notice = panel(visibleSize, eng::Color3B(255, 255, 255));
    addChild(notice, 101, kTagNotice);
    eng::Node* box = eng::CSLoader::createNode(kNoticeFile);
    if (!box) {
        // Without the notice's confirm button the page could never show.
        eng::log("WebViewOpenUrl: \"%s\" cannot be loaded; the page shows without the notice", kNoticeFile);
        removeChildByTag(kTagNotice, true);
        webView->setVisible(true);
        return;
    }
    box->setContentSize(visibleSize);
    // Needs the new content size set beforehand, since the layout pass places the box's widgets by
    // it.
    eng::ui::Helper::doLayout(box);
    notice->addChild(box, 101);
    eng::Node* root = GameHelper::findWidget<eng::Node>(box, "root", kNoticeFile);
    if (!root) return;
    auto find = [root](const char* name) { return GameHelper::findWidget<eng::Node>(root, name, kNoticeFile); };
    auto* define = dynamic_cast<eng::ui::Widget*>(find("btnDefine"));
    if (define) {
        // The button takes no touch until its 3 s fade has ended, so the notice cannot be
        // dismissed sooner. The sequence runs on the button itself, so the captured pointer does
        // not outlive it.
        define->setTouchEnabled(false);
        define->setOpacity(0);
        define->setPosition({w / 2, define->getPositionY() - 80});
        define->addTouchEventListener([this](eng::Ref* sender, TouchType type) { defineEvent(sender, type); });
        define->runAction(eng::Sequence::create(eng::EaseSineOut::create(eng::FadeIn::create(kNoticeFade)),
                                                eng::CallFunc::create([define] { define->setTouchEnabled(true); })));
    }
    for (const char* name : {"btnCancel", "btnShare", "goldNumber", "cancel"}) {
        if (eng::Node* node = find(name)) node->setVisible(false);
    }
    if (auto* text = dynamic_cast<eng::ui::Text*>(find("define"))) {
        text->setOpacity(0);
        text->setString("我知道了");
        text->setPosition({w / 2, text->getPositionY() - 80});
        text->runAction(eng::EaseSineOut::create(eng::FadeIn::create(kNoticeFade)));
    }
    if (auto* tips = dynamic_cast<eng::ui::Text*>(find("tips"))) {
        tips->setPositionY(tips->getPositionY() + 30);
        tips->setString(kNoticeText);
        tips->setFontSize(28);
        eng::ui::Text* note = eng::ui::Text::create("*注意：暂不支持一键登录", "Arial", 25);
        note->setTextColor(eng::Color4B(kBarColour.r, kBarColour.g, kBarColour.b, 255));
        // Reads the height after the text and font size are set, so the note follows the final
        // text: with tips at y 300 and 200 high it lands at y 195.
        note->setPosition({w / 2, tips->getPositionY() - tips->getContentSize().height / 2 - 5});
        root->addChild(note);
    }
    if (eng::Node* image = find("Image_1")) {
        if (auto* icon = dynamic_cast<eng::Sprite*>(image->getChildByName("sprIcon"))) icon->setTexture("res/common/warning.png");
    }
    for (const char* name : {"s_free", "relive"}) {
        if (eng::Node* node = root->getChildByName(name)) node->setVisible(false);
    }
}

// Storing false makes later finished loads take the direct branch of didFinishLoading, so the
// notice does not return.
void WebViewOpenUrl::defineEvent(eng::Ref*, TouchType type) {
    if (type == TouchType::BEGAN) {
        SoundMgr::getInstance()->playEffect(kKeyTouch, false);
        return;
    }
    if (type != TouchType::ENDED) return;
    // Stored without a flush, as the page's other settings are; the next finished load records the visit.
    eng::UserDefault::getInstance()->setBoolForKey(kWarningKey, false);
    webView->setVisible(true);
    // Comes last because it removes the button whose event is being handled.
    removeChildByTag(kTagNotice, true);
}

void WebViewOpenUrl::loadUrl() {}

// The parent may hold the last reference, so the layer retains itself until it is done. Observers
// are told while it is still in the scene; release must stay the last statement, as it can destroy
// the object.
void WebViewOpenUrl::close() {
    retain();
    eng::NotificationCenter::getInstance()->postNotification(kNotificationKtViewDidDisappear);
    removeFromParentAndCleanup(true);
    release();
}
