// The marketing popup: its widgets by type, its one button handler, the follow stage and the
// checked update download.
#include "social/GameMarketinPop.h"

#include <algorithm>
#include <cctype>

#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "BuildSettings.h"
#include "social/FollowSteps.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;
// The level and the role that acceptOffer unlocks for the two gift types.
constexpr int kGiftLevel = 2;
constexpr int kGiftRole = 2;
constexpr int kUpdateFontSize = 23;
// Its length, 8, is also the offset at which isTrustedApkUrl starts reading the host.
constexpr char kHttps[] = "https://";

}  // namespace

GameMarketinPop* GameMarketinPop::create(int type) { return eng::createAutoreleased<GameMarketinPop>(type); }

// Cuts the host out of the address and looks for an equal entry in kUpdateHosts. An address
// shorter than the scheme, or empty, fails the first comparison. The scheme must be in lower case,
// while the host may be in any case.
bool GameMarketinPop::isTrustedApkUrl(const std::string& url) {
    const std::string scheme = kHttps;
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    // The host ends at the first "/", "?" or "#", or at the end of the address: with a slash at
    // index 20 it is the 12 characters from index 8. A user name or port stays inside this piece,
    // so it makes the comparison fail unless an entry contains the same text.
    const size_t end = url.find_first_of("/?#", scheme.size());
    std::string host = url.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size());
    // Only the address is lowered, so the entries of kUpdateHosts must be in lower case to match.
    // The unsigned char parameter matters, as tolower is undefined for negative values.
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* trusted : build_settings::kUpdateHosts) {
        if (host == trusted) return true;
    }
    return false;
}

// popType must be stored before the UI is loaded, because fillByType reads it at the end of that
// call.
bool GameMarketinPop::init(int type) {
    if (!eng::Layer::init()) return false;
    popType = type;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    loadGameMarketinPopUI();
    // These pointers stay null if the scene or its "ImageBg" was not found. Hiding a button does
    // not clear its pointer, so a type that hides both still passes.
    if (!okButton && !closeButton) {
        eng::log("GameMarketinPop: \"%s\" cannot be loaded; no popup of type %d", kSceneFile, type);
        return false;
    }
    // Back closes every type, even one that shows no close button; the press stops here.
    listenForBackKey([this] {
        close();
        return true;
    });
    return true;
}

void GameMarketinPop::loadGameMarketinPopUI() {
    eng::Node* sceneNode = GameHelper::createCsbNode(kSceneFile, "in", false);
    if (!sceneNode) return;
    addChild(sceneNode);
    eng::Node* background = GameHelper::findWidget<eng::Node>(sceneNode, "ImageBg", kSceneFile);
    if (!background) return;
    // The two accept buttons share kTagOk, so whichever one a type shows leads to acceptOffer. The
    // order here must match the found[0] to found[3] assignments after the loop.
    const std::pair<const char*, int> buttons[] = {
        {"CloseBT", kTagClose}, {"CancleBT", kTagCancel}, {"OKBT", kTagOk}, {"okCenterBt", kTagOk}};
    eng::ui::Button* found[4] = {};
    for (int i = 0; i < 4; ++i) {
        found[i] = GameHelper::findWidget<eng::ui::Button>(background, buttons[i].first, kSceneFile);
        if (!found[i]) continue;
        found[i]->setTag(buttons[i].second);
        found[i]->addTouchEventListener([this](eng::Ref* sender, TouchType t) { buttonCallBack(sender, t); });
    }
    closeButton = found[0];
    cancelButton = found[1];
    okButton = found[2];
    centreButton = found[3];
    titleText = GameHelper::findWidget<eng::ui::Text>(background, "TitleText", kSceneFile);
    msgText = GameHelper::findWidget<eng::ui::Text>(background, "MsgText", kSceneFile);
    // getChildByName looks at direct children only, so the sprite must sit right under "ImageBg".
    // A missing child or one of another class gives null, and the popup goes on without a picture.
    picture = dynamic_cast<eng::Sprite*>(background->getChildByName("s_girl"));
    if (!picture) eng::log("GameMarketinPop: \"%s\" has no picture \"s_girl\" under \"ImageBg\"", kSceneFile);
    // Read before fillByType, which chooses the follow texts by it.
    followedBefore = eng::UserDefault::getInstance()->getBoolForKey(kFocusedKey, false);
    fillByType();
}

// Applies the texts, picture and visible buttons of popType over what the scene file holds. The
// four helpers skip null widgets, so an incomplete scene still gets the rest.
void GameMarketinPop::fillByType() {
    auto title = [](eng::ui::Button* button, const char* id) {
        if (button) button->setTitleText(TextMgr::VALUE(id));
    };
    auto hide = [](eng::Node* node) {
        if (node) node->setVisible(false);
    };
    auto text = [](eng::ui::Text* label, const std::string& value) {
        if (label) label->setString(value);
    };
    auto show = [this](const char* frame) {
        if (picture) picture->setSpriteFrame(frame);
    };
    switch (popType) {
        case kFollow:
            show("evaluation_picture.png");
            // Someone who has followed already gets a notice with nothing to accept or cancel; the
            // close button stays and the title is left as it was.
            if (followedBefore) {
                text(msgText, TextMgr::VALUE("TID_MARKETIN_UPDATE_FOCUSED_ON"));
                hide(cancelButton);
                hide(okButton);
            } else {
                text(titleText, TextMgr::VALUE("TID_MARKETIN_WECHAT_TITLE"));
                text(msgText, TextMgr::VALUE("TID_MARKETIN_WECHAT_TIPS"));
                title(cancelButton, "TID_MARKETIN_WECHAT_CANCEL");
                title(okButton, "TID_MARKETIN_WECHAT_DEFINE");
            }
            break;
        case kUpdate: {
            UmengConfigMgr* config = UmengConfigMgr::getInstance();
            text(titleText, TextMgr::VALUE("TID_MARKETIN_UPDATE_TITLE"));
            text(msgText, config->getUpDes());
            if (msgText) {
                msgText->setTextHorizontalAlignment(eng::TextHAlignment::LEFT);
                msgText->setFontSize(kUpdateFontSize);
            }
            title(cancelButton, "TID_MARKETIN_UPDATE_CANCEL");
            title(okButton, "TID_MARKETIN_UPDATE_DEFINE");
            title(centreButton, "TID_MARKETIN_UPDATE_DEFINE");
            // A required update leaves the centre button as the one choice. Its title was set
            // above in both cases, but it is made visible here only when the update is required.
            if (config->isMustUp()) {
                hide(cancelButton);
                hide(closeButton);
                hide(okButton);
                if (centreButton) centreButton->setVisible(true);
            }
            break;
        }
        case kLevelGift:
        case kRoleGift:
            // Both gifts share this layout and differ in the message alone. With cancel, OK and
            // close hidden, the centre button is the one left to press.
            show("gift_giving.png");
            text(titleText, TextMgr::VALUE("TID_MESSAGE_TITLE_FREE_LEVELANDROLL"));
            text(msgText, TextMgr::VALUE(popType == kLevelGift ? "TID_MESSAGE_FREE_LEVEL" : "TID_MESSAGE_FREE_ROLE"));
            hide(cancelButton);
            hide(okButton);
            if (centreButton) {
                centreButton->setVisible(true);
                centreButton->setTitleText(TextMgr::VALUE("TID_MESSAGE_UNLOCK"));
            }
            hide(closeButton);
            hide(GameHelper::getChild(this, "CloseBTBG"));
            break;
        default:
            break;  // the scene file's own texts
    }
}

// Runs for each touch phase, but goes on to the sound and the action only when pressFeedback
// returns true. Cancel and close do the same thing.
void GameMarketinPop::buttonCallBack(eng::Ref* sender, TouchType type) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!button || !follow_steps::pressFeedback(button, type)) return;
    GameHelper::playButtonEffect();
    switch (button->getTag()) {
        case kTagClose:
        case kTagCancel: close(); break;
        case kTagOk: acceptOffer(); break;
        default: break;
    }
}

void GameMarketinPop::acceptOffer() {
    UserData* user = UserData::getInstance();
    switch (popType) {
        case kFollow:
            if (GameHelper::isChinese()) {
                // This branch does not close the popup: showTips still needs it for the message
                // and the delayed opening of WeChat, and closes it afterwards.
                __Share::copyMgr(TextMgr::VALUE("TID_ABOUTUS_OFFICEID"));
                showTips();
            } else {
                __Platform::openUrl(build_settings::kFacebookPageUrl);
            }
            break;
        case kUpdate:
            // The popup closes whatever openUpdate did, even when it refused the address and
            // downloaded nothing.
            openUpdate();
            close();
            break;
        case kLevelGift:
            // The unlock comes first, then the mark that the gift was received; the role gift
            // below keeps the same order.
            user->setLevelIsUnlock(true, kGiftLevel, true, false);
            user->setUsreIsReceiveLevel(true);
            close();
            break;
        case kRoleGift:
            user->setRoleIsUnlock(true, kGiftRole, true, false);
            user->setUsreIsReceiveRole(true);
            close();
            break;
        default:
            break;
    }
}

void GameMarketinPop::openUpdate() {
    UmengConfigMgr* config = UmengConfigMgr::getInstance();
    const std::string url = config->getUpUrl();
    const int versionCode = config->getVersionCode();
    // The text is searched for anywhere in the address, so ".apk" inside a query also takes the
    // download path with its host check.
    if (url.find(".apk") == std::string::npos) {
        __Platform::openUrl(url);
        return;
    }
    // An APK is code: only over https from a host the build trusts.
    if (!isTrustedApkUrl(url)) {
        eng::log("GameMarketinPop: the update APK is not an https address on an update host; nothing downloaded");
        return;
    }
    __Platform::downloadApk(url, versionCode);
}

// Hiding OK and cancel keeps the offer from being accepted again during the wait, which would
// start a second sequence.
void GameMarketinPop::showTips() {
    if (msgText) msgText->setString(TextMgr::VALUE("TID_MESSAGEBOX_COPIED"));
    if (okButton) okButton->setVisible(false);
    if (cancelButton) cancelButton->setVisible(false);
    // Actions of the popup: a close during the wait cancels them.
    runAction(eng::Sequence::create(eng::DelayTime::create(kWechatDelay), eng::CallFunc::create([this] {
        // The follow is recorded only when WeChat opened. Otherwise the failure text stays for
        // kFailShown, so the popup goes about 3 s after the copy: 1.5 s of waiting and 1.5 s of
        // text.
        if (__Share::openWechat()) {
            follow_steps::markFollow();
            close();
            return;
        }
        if (msgText) msgText->setString("打开微信失败！");
        runAction(eng::Sequence::create(eng::DelayTime::create(kFailShown),
                                        eng::CallFunc::create([this] { close(); })));
    })));
}

void GameMarketinPop::close() { follow_steps::removeSelf(this); }
