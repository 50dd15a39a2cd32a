// The community popup: the two choices, the instruction stage and the app it opens.
#include "social/FollowPopup.h"

#include <string>

#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "BuildSettings.h"
#include "social/FollowSteps.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;
constexpr int kSceneZ = 100;
constexpr int kTipsFontSize = 38;

}  // namespace

// The result starts with the one reference that create gives it; the parent it is added to has to
// take its own.
FollowPopup* FollowPopup::create() { return eng::create<FollowPopup>(); }

bool FollowPopup::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    initFollowPopupUI();
    // initFollowPopupUI returns nothing, so the tagged child is the sign that the scene loaded.
    // The tag is set before the scene is added, and showTips later removes the scene by the same
    // tag.
    if (!getChildByTag(kSceneTag)) {
        eng::log("FollowPopup: \"%s\" cannot be loaded; no popup", kSceneFile);
        return false;
    }
    // The press stops here and does nothing: the screen beneath must not act under the popup.
    listenForBackKey([] { return true; });
    return true;
}

void FollowPopup::initFollowPopupUI() {
    eng::Node* sceneNode = GameHelper::createCsb(kSceneFile);
    if (!sceneNode) return;
    // The size has to be set before doLayout, which places the children against the size the node
    // has at that moment.
    sceneNode->setContentSize(visibleSize);
    sceneNode->setTag(kSceneTag);
    eng::ui::Helper::doLayout(sceneNode);
    addChild(sceneNode, kSceneZ);
    eng::Node* root = GameHelper::findWidget<eng::Node>(sceneNode, "root", kSceneFile);
    eng::Node* bg = root ? GameHelper::findWidget<eng::Node>(root, "bg", kSceneFile) : nullptr;
    if (!bg) return;
    if (__Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(bg);
    const struct {
        const char* name;
        int tag;
        const char* package;
        const char* missing;
    } buttons[] = {{"btnWeChat", kTagWechat, kWechatPackage, "本机没有安装微信"},
                   {"btnQQ", kTagQQ, kQQPackage, "本机没有安装QQ"},
                   {"b_back", kTagBack, nullptr, nullptr}};
    // The tag given here is what buttnCallBack switches on. The row of the back button carries no
    // package, and the null test keeps it out of the install check. Where the app is absent the
    // button goes dead and its title says so, so that choice cannot start the instruction stage.
    for (const auto& b : buttons) {
        auto* button = GameHelper::findWidget<eng::ui::Button>(bg, b.name, kSceneFile);
        if (!button) continue;
        button->setTag(b.tag);
        button->addTouchEventListener([this](eng::Ref* sender, TouchType type) { buttnCallBack(sender, type); });
        if (b.package && !PackageUtil::installed(b.package)) {
            button->setTouchEnabled(false);
            button->setTitleText(b.missing);
        }
    }
}

// Runs for every touch phase of the three buttons. The press only sounds and dims; the action
// waits for a release on the button, because pressFeedback returns true for ENDED alone.
void FollowPopup::buttnCallBack(eng::Ref* sender, TouchType type) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!button) return;
    // This popup sounds on the press, not on the release.
    if (type == TouchType::BEGAN) GameHelper::playButtonEffect();
    if (!follow_steps::pressFeedback(button, type)) return;
    switch (button->getTag()) {
        case kTagWechat:
        case kTagQQ:
            // The tag is read before the scene is removed: the button belongs to that scene and
            // may be destroyed with it. With the scene goes the back button too, so from here on
            // the popup ends only through the timed close in showTips.
            isQQ = button->getTag() == kTagQQ;
            UserData::getInstance()->setIsFollowed(true);
            removeChildByTag(kSceneTag, true);
            showTips();
            break;
        case kTagBack: close(); break;
        default: break;
    }
}

// Puts up the instruction, copies the name or number and starts the wait. Each lookup depends on
// the one before it, and a failed one only costs the text: the copy and the opening of the app
// still happen.
void FollowPopup::showTips() {
    eng::Node* tips = follow_steps::loadScene(this, kTipsFile, "In");
    eng::Node* panel = tips ? GameHelper::findWidget<eng::Node>(tips, "Panel_1", kTipsFile) : nullptr;
    eng::Node* root = panel ? GameHelper::findWidget<eng::Node>(panel, "root", kTipsFile) : nullptr;
    const std::string copied = isQQ ? build_settings::kQqGroupNumber : build_settings::kWechatAccountName;
    if (root) {
        // The scene file is the one ConfirmFollowUI uses, so it brings that dialog's buttons. This
        // stage binds no handlers to them and hides them.
        for (const char* name : {"BackBT", "NoBT", "ConfirmBT"}) {
            if (eng::Node* button = GameHelper::findWidget<eng::Node>(root, name, kTipsFile)) button->setVisible(false);
        }
        if (auto* message = GameHelper::findWidget<eng::ui::Text>(root, "MsgText", kTipsFile)) {
            message->setString(isQQ ? "已复制QQ群“" + copied + "” 去QQ.粘贴.搜索.加群"
                                    : "已复制“" + copied + "” 去微信.粘贴.搜索.关注");
            message->setFontSize(kTipsFontSize);
        }
    }
    __Share::copyMgr(copied);
    const std::string package = isQQ ? kQQPackage : kWechatPackage;
    // Without the instruction's tree the popup itself waits, so the stage still ends.
    eng::Node* waiter = root ? root : static_cast<eng::Node*>(this);
    // The package name is captured by value because the callback runs 2.5 s after this method has
    // returned. The wait is an action on a node of the popup, so removing the popup earlier with
    // cleanup cancels it and the captured `this` is not used afterwards.
    waiter->runAction(eng::Sequence::create(eng::DelayTime::create(kOpenDelay), eng::CallFunc::create([this, package] {
        PackageUtil::openApp(package);
        close();
    })));
}

void FollowPopup::close() {
    // Kept alive through the observers the notification reaches.
    retain();
    // The popup leaves its parent before the notification goes out, so observers find it already
    // detached. Callers must not touch the popup after close, since the release can destroy it.
    removeFromParentAndCleanup(true);
    eng::NotificationCenter::getInstance()->postNotification(kNotificationKtViewDidDisappear);
    release();
}
