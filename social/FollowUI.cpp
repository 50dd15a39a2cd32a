// The follow-us dialog: its texts and buttons by language, the pages it opens and the hand-over
// to the follow confirmation.
#include "social/FollowUI.h"

#include "core/platform/JavaBridge.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/ui/Button.h"
#include "BuildSettings.h"
#include "social/FollowSteps.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;
// Outside Chinese the two buttons left stand at these fractions of their parent's width.
constexpr float kWechatAt = 0.3f;
constexpr float kWeiboAt = 0.7f;

}  // namespace

FollowUI* FollowUI::create() { return eng::create<FollowUI>(); }

bool FollowUI::init() {
    if (!eng::Layer::init()) return false;
    // addCsbNode reports nothing itself; a null sceneNode afterwards is what makes init fail.
    addCsbNode();
    return sceneNode != nullptr;
}

void FollowUI::addCsbNode() {
    sceneNode = follow_steps::loadDialogScene(this, kSceneFile);
    if (!sceneNode) return;
    // The texts, the buttons and the Back listener come after the null check because they search
    // under sceneNode.
    setText();
    setBTEvents();
    follow_steps::listenForBack(this, isCanTouch);
}

void FollowUI::setText() {
    follow_steps::setText(sceneNode, "TitleText", TextMgr::VALUE("TID_FOLLOW_TITLE_MSG"), kSceneFile);
    follow_steps::setText(sceneNode, "MsgText", TextMgr::VALUE("TID_FOLLOW_MSG"), kSceneFile);
}

void FollowUI::setBTEvents() {
    eng::Node* background = GameHelper::findWidget<eng::Node>(sceneNode, "BgImageView", kSceneFile);
    const follow_steps::Handler handler = [this](eng::Ref* sender, TouchType type) { buttonEvent(sender, type); };
    follow_steps::bindButton(sceneNode, "BackBT", nullptr, handler, kSceneFile);
    // The order matters: the results land in `bound` by index and are unpacked below as qq,
    // wechat, weibo. A new row has to keep both in step.
    const std::pair<const char*, const char*> buttons[] = {
        {"QQBT", "TID_FOLLOW_QQBT"}, {"WechatBT", "TID_FOLLOW_WECAHTBT"}, {"WeiboBT", "TID_FOLLOW_WEIBOBT"}};
    eng::ui::Button* bound[3] = {};
    for (int i = 0; i < 3; ++i) {
        // A button the scene lacks gives null here; tintTitle skips it and the layout below tests
        // for it.
        bound[i] = follow_steps::bindButton(sceneNode, buttons[i].first, buttons[i].second, handler, kSceneFile);
        follow_steps::tintTitle(*this, bound[i], background);
    }
    if (GameHelper::isChinese()) return;
    auto [qq, wechat, weibo] = bound;
    if (wechat && wechat->getParent()) {
        // Both positions come from the width of the WeChat button's parent: at a width of 600 the
        // buttons stand at x 180 and 420. Chinese players keep the positions of the scene file,
        // since the method has returned by then.
        const float width = wechat->getParent()->getContentSize().width;
        wechat->setPositionX(kWechatAt * width);
        if (weibo) weibo->setPositionX(kWeiboAt * width);
    }
    if (qq) qq->setVisible(false);
}

void FollowUI::buttonEvent(eng::Ref* sender, TouchType type) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    // The flag is tested first, so while touches are locked a button neither dims nor acts.
    if (!isCanTouch || !button || !follow_steps::pressFeedback(button, type)) return;
    GameHelper::playButtonEffect();
    // A reference into the button. BackBT and a successful hand-over can destroy the button with
    // the dialog, so nothing may read the name after the chosen branch has run.
    const std::string& name = button->getName();
    if (name == "BackBT") {
        doBack();
    } else if (name == "QQBT") {
        confirmContact(ContactType::QQGroup);
    } else if (name == "WechatBT") {
        // The lock is set before the contact starts. For Chinese players confirmContact then takes
        // the flag over: it clears it, and sets it again at once if the hand-over fails.
        setTouch(isCanTouch, false, true, kWechatLock);
        doContactWechat();
    } else if (name == "WeiboBT") {
        openUrl(GameHelper::isChinese() ? build_settings::kWeiboPageUrl : build_settings::kTwitterPageUrl);
    }
}

// The address is captured by value, because the caller's string may be gone when the delayed
// callback runs.
void FollowUI::openUrl(const std::string& url) {
    setTouch(isCanTouch, false, true, kUrlLock);
    // An action of the dialog: the page does not open once the dialog has gone.
    runAction(eng::Sequence::create(eng::DelayTime::create(kUrlDelay),
                                    eng::CallFunc::create([url] { __Platform::openUrl(url); })));
}

void FollowUI::confirmContact(ContactType type) {
    // Cleared before the hand-over so that no second choice gets through. After a success this
    // dialog may be destroyed, so the flag is written again only in the failure branch.
    isCanTouch = false;
    // Input comes back when the confirmation cannot be made and the dialog stays.
    if (!follow_steps::handOverToConfirmation(this, type)) isCanTouch = true;
}

void FollowUI::doContactWechat() {
    if (GameHelper::isChinese()) {
        confirmContact(ContactType::OfficialAccount);
    } else {
        openUrl(build_settings::kFacebookPageUrl);
    }
}

void FollowUI::doBack() {
    // The flag is a member, so it is cleared before the removal that may destroy the dialog.
    isCanTouch = false;
    follow_steps::removeSelf(this);
}
