/*
 * Builds a list of buttons and runs one fixed action for each, with the button's title as the link
 * between the two. init gives each button its title as its name; when a touch ends, onButton reads
 * that name back and run looks it up in a table of functions. Most actions call straight into a
 * service, while a few use the scene itself, to keep parsed JSON or to show a text overlay that
 * removes itself after a delay. A title changed in one table must therefore be changed in the
 * other.
 */
#include "tools/RGameScene.h"

#include <functional>
#include <map>

#include <json/json.h>

#include "BuildSettings.h"
#include "core/data/EncryptUtil.h"
#include "core/data/FormatString.h"
#include "core/platform/JavaBridge.h"
#include "core/services/AdsMgr.h"
#include "core/services/KTPlayMgr.h"
#include "core/services/LBMgr.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "social/RateUI.h"

namespace {

constexpr float kTitleFontSize = 40;
constexpr float kTextSeconds = 2;  // how long "读未加密CSV" shows the table's text
// The screenshot button writes under this name and both share buttons pass it on, so a share
// refers to the latest screenshot taken here.
const char* const kScreenshot = "screenshoot.png";
// Shared by the JSON write and read buttons, so that the read finds what the write left.
const char* const kTestJson = "test.json";

}  // namespace

// Each title is also a key of the action table in run and must match it character for character; a
// title without a match still gets a button, but pressing it does nothing.
const std::vector<std::string>& RGameScene::titles() {
    static const std::vector<std::string> kTitles = {
        "显示KT收件箱",     "上传分数到KT",     "显示评价页面",     "显示排行榜",       "截屏测试",
        "分享到微信测试",   "系统分享测试",     "写json",           "读json",           "读加密CSV",
        "读未加密CSV",      "显示谷歌全屏广告", "显示谷歌条幅广告", "隐藏谷歌条幅广告", "显示广点通全屏广告",
        "显示广点通横幅广告", "隐藏广点通横幅广告", "显示百度全屏广告", "显示百度横幅广告", "隐藏百度横幅广告",
        "显示360全屏广告",  "显示360横幅广告",  "隐藏360横幅广告",  "显示配置全屏广告", "显示配置横幅广告",
        "隐藏配置横幅广告",
    };
    return kTitles;
}

eng::Scene* RGameScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    // A layer that fails to initialise is logged and the scene is still returned, so the caller
    // gets an empty scene rather than null.
    if (RGameScene* layer = create()) scene->addChild(layer);
    else eng::log("RGameScene: the test scene could not be made");
    return scene;
}

RGameScene* RGameScene::create() { return eng::create<RGameScene>(); }

RGameScene::~RGameScene() = default;

bool RGameScene::init() {
    // The base layer must be ready before children are added; a failure here makes creation fail
    // as a whole.
    if (!BaseLayer::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    auto* list = eng::ui::ListView::create();
    list->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    list->setBounceEnabled(true);
    // Full width and 80% of the height: on a 640 x 960 view the list is 640 x 768, and centring it
    // leaves 96 above and below.
    const eng::Size listSize(visible.width, visible.height * 0.8f);
    list->setContentSize(listSize);
    list->setInnerContainerSize(listSize);
    list->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // The visible area need not start at (0, 0), so its origin is added to the centre; with the
    // anchor in the middle, this point is the list's centre.
    list->setPosition(origin + eng::Vec2(visible.width / 2, visible.height / 2));
    addChild(list, 1);
    // The handler keeps a bare pointer to this layer, which relies on the buttons living below it
    // in the node tree. A button kept elsewhere must not outlive the layer.
    auto handler = [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { onButton(sender, type); };
    for (const std::string& title : titles()) list->pushBackCustomItem(createButton(handler, title));
    return true;
}

eng::ui::Button* RGameScene::createButton(const eng::ui::Widget::ccWidgetTouchCallback& handler,
                                          const std::string& title) {
    eng::ui::Button* button = eng::ui::Button::create();
    button->setTitleFontSize(kTitleFontSize);
    button->setTitleText(title);
    // The name carries the title to onButton, which reads the name and not the displayed text.
    button->setName(title);
    button->addTouchEventListener(handler);
    return button;
}

// The column comes from integer division, done before the cast, and the row from the remainder.
// With an 800 x 600 view and a layer 600 high, index 12 is column 1, row 2: x = 200 + 400 = 600
// and y = 600 - 30 - 120 = 450.
eng::Vec2 RGameScene::getButtonPositon(int index) const {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    return eng::Vec2(visible.width * 0.25f + visible.width * 0.5f * static_cast<float>(index / 10),
                     getContentSize().height - visible.height / 20 - visible.height / 10 * static_cast<float>(index % 10));
}

bool RGameScene::showRate(eng::Node* parent, int z) { return RateUI::show(parent, z); }

void RGameScene::onButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    // One press reports several touch events; acting on the end alone runs the action once, and
    // not when the touch is cancelled.
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    // The cast gives null for a sender that is not a widget, and such a sender is ignored.
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (button) run(button->getName());
}

void RGameScene::run(const std::string& title) {
    // The table is built once and serves every instance, so its functions take the scene as a
    // parameter and must not capture one.
    static const std::map<std::string, std::function<void(RGameScene&)>> kActions = {
        {"显示KT收件箱", [](RGameScene&) { KTPlayMgr::showKTPlay(); }},
        {"上传分数到KT", [](RGameScene&) { LBMgr::getInstance()->reportScore(int64_t{1000}, "FIGHTING_FORCE"); }},
        {"显示评价页面", [](RGameScene& scene) { scene.showRate(&scene, 10); }},
        {"显示排行榜", [](RGameScene&) {}},  // nothing is bound to it
        {"截屏测试", [](RGameScene& scene) { scene.saveToFile(&scene, kScreenshot, nullptr); }},
        {"分享到微信测试",
         [](RGameScene&) { __Share::shareToWeiXin("标题", "内容", build_settings::kTestShareUrl, kScreenshot); }},
        {"系统分享测试",
         [](RGameScene&) { __Share::systemShare("标题", "内容", build_settings::kTestShareUrl, kScreenshot); }},
        {"写json",
         [](RGameScene&) {
             // Assigning to an index past the end grows the array, so the loop leaves ten strings,
             // "test 0" to "test 9".
             Json::Value document(Json::arrayValue);
             for (int i = 0; i < 10; ++i) document[i] = formatString("test %d", i);
             EncryptUtil::writeJsonToFile(document, kTestJson, true);
         }},
        {"读json", [](RGameScene& scene) { scene.jsonRead = EncryptUtil::loadJson(kTestJson, false, true); }},
        {"读加密CSV", [](RGameScene&) { EncryptUtil::loadCsv("purchase.csv", true, true); }},
        {"读未加密CSV", [](RGameScene& scene) { scene.showText(EncryptUtil::loadCsv("texts.csv", true, false).text); }},
        {"显示谷歌全屏广告", [](RGameScene&) { AdsBridge::showInterstitial("gad"); }},
        {"显示谷歌条幅广告", [](RGameScene&) { AdsBridge::showBanner(false, "gad"); }},
        {"隐藏谷歌条幅广告", [](RGameScene&) { AdsBridge::hideBanner("gad"); }},
        {"显示广点通全屏广告", [](RGameScene&) { AdsBridge::showInterstitial("gdt"); }},
        {"显示广点通横幅广告", [](RGameScene&) { AdsBridge::showBanner(false, "gdt"); }},
        {"隐藏广点通横幅广告", [](RGameScene&) { AdsBridge::hideBanner("gdt"); }},
        {"显示百度全屏广告", [](RGameScene&) { AdsBridge::showInterstitial("baidu"); }},
        {"显示百度横幅广告", [](RGameScene&) { AdsBridge::showBanner(false, "baidu"); }},
        {"隐藏百度横幅广告", [](RGameScene&) { AdsBridge::hideBanner("baidu"); }},
        {"显示360全屏广告", [](RGameScene&) { AdsBridge::showInterstitial("360"); }},
        {"显示360横幅广告", [](RGameScene&) { AdsBridge::showBanner(false, "360"); }},
        {"隐藏360横幅广告", [](RGameScene&) { AdsBridge::hideBanner("360"); }},
        {"显示配置全屏广告", [](RGameScene&) { AdsMgr::getInstance()->showInterstitial(); }},
        {"显示配置横幅广告", [](RGameScene&) { AdsMgr::getInstance()->showBannner(false); }},
        {"隐藏配置横幅广告", [](RGameScene&) { AdsMgr::getInstance()->hiddenBanner(); }},
    };
    auto action = kActions.find(title);
    // A name outside the table is ignored, and find, unlike operator[], does not add an empty
    // function for it.
    if (action == kActions.end()) return;
    retain();  // an action may take the scene down (the rate dialog, a scene change)
    action->second(*this);
    release();
}

// At most one overlay stands at a time. Both pointers are non-owning, so they have to be cleared
// or replaced whenever the overlay goes.
void RGameScene::showText(const std::string& text) {
    // A second press replaces the overlay, and its pending removal goes with it.
    if (textOverlay) textOverlay->removeFromParent();
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    textOverlay = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255), visible.width, visible.height);
    textOverlay->setPosition(origin);
    // Order 100 puts the opaque overlay above the button list, which was added at 1.
    addChild(textOverlay, 100);
    textLabel = eng::Label::createWithSystemFont(text, "Arial", 15);
    // Relative to the overlay, which already sits at the visible origin, so the origin is not
    // added again.
    textLabel->setPosition(eng::Vec2(visible.width / 2, visible.height / 2));
    textOverlay->addChild(textLabel);
    // The pointers are cleared before RemoveSelf takes the overlay away; otherwise the next press
    // would call removeFromParent through a stale pointer. The sequence runs on the overlay
    // itself, not on the layer, so it ends with the overlay it was made for and cannot clear the
    // pointers of a newer one.
    textOverlay->runAction(eng::Sequence::create(eng::DelayTime::create(kTextSeconds), eng::CallFunc::create([this] {
                                                     textOverlay = nullptr;
                                                     textLabel = nullptr;
                                                 }),
                                                 eng::RemoveSelf::create()));
}
