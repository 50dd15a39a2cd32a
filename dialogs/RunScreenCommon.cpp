/*
 * Free functions with which a run's end or pause screen arranges its loaded scene tree, fills in
 * the title, stands the role in place of a picture and shares a screenshot. They keep no state of
 * their own: nodes are looked up by name under the scene node passed in, and a missing node skips
 * its own step. Device shape, device language and play mode choose between the branches. Only
 * shareCapture finishes later, through callbacks that own what they need until then.
 */
#include "dialogs/RunScreenCommon.h"

#include <algorithm>
#include <cctype>

#include "BuildSettings.h"
#include "chartmode/MusicClassifyMgr.h"
#include "core/data/FormatString.h"
#include "core/media/GameGirlAnimation.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/BaseUI.h"
#include "core/ui/GameHelper.h"
#include "dialogs/GamePlayerPet.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Text.h"
#include "engine/scene/Director.h"
#include "engine/spine/SkeletonAnimation.h"
#include "social/FollowPopup.h"

namespace run_screen {

namespace {

constexpr int kChartMode = 2;
constexpr int kPortraitZ = 10;
constexpr int kQrZ = 100;
constexpr int kPopupZ = 100;
constexpr float kQrHeight = 142;


}  // namespace

void layOutRoots(eng::Node* sceneNode) {
    if (!sceneNode) return;
    eng::Node* root = sceneNode->getChildByName("root");
    eng::Node* left = sceneNode->getChildByName("leftRoot");
    eng::Node* right = sceneNode->getChildByName("rightRoot");
    // On the long screens scaling is all that happens; the early return keeps the fixed size and
    // edge anchors below from being applied as well.
    if (__Platform::isiPhoneX()) {
        for (eng::Node* node : {root, left, right}) {
            if (node) GameHelper::setScaleByScreenSize(node);
        }
        return;
    }
    const float y = eng::Director::getInstance()->getVisibleSize().height * 0.5f;
    // Only the two halves are listed, so "root" keeps its place here. The anchor decides which way
    // a half extends from its unchanged X: the left one to the right, the right one to the left. A
    // visible height of 640 puts both at Y 320.
    const std::pair<eng::Node*, eng::Vec2> sides[] = {{left, {0.0f, 0.5f}}, {right, {1.0f, 0.5f}}};
    for (const auto& [node, anchor] : sides) {
        if (!node) continue;
        node->setContentSize(eng::Size(1136, 640));
        node->setAnchorPoint(anchor);
        node->setPositionY(y);
    }
}

void playPress(eng::Node* sceneNode, const char* frameName, const char* iconName, const char* iconFile,
               std::function<void(eng::Frame*)> onEvent) {
    if (!sceneNode) return;
    if (eng::Node* frameNode = GameHelper::getChild(sceneNode, frameName)) {
        if (eng::ActionTimeline* timeline = GameHelper::runButtonAction(frameNode, "res/scene/pree_btn_frame.csb")) {
            // The listener hangs on the frame's timeline, so without the frame node or its
            // timeline `onEvent` is not called; the icon below still plays.
            timeline->setFrameEventCallFunc(std::move(onEvent));
        }
    }
    if (eng::Node* icon = GameHelper::getChild(sceneNode, iconName)) GameHelper::runButtonAction(icon, iconFile);
}

void openCommunity(eng::Node* screen, const char* pageUrl) {
    if (!GameHelper::isChinese()) {
        __Platform::openUrl(pageUrl);
        return;
    }
    if (FollowPopup* popup = FollowPopup::create()) screen->addChild(popup, kPopupZ);
}

bool isEvent(eng::Frame* frame, const char* name) {
    // The cast yields null for a null frame as well as for another kind of frame, so both answer
    // false.
    auto* event = dynamic_cast<eng::EventFrame*>(frame);
    return event && event->getEvent() == name;
}

std::string runTitle(int levelId, const char* screen) {
    UserData* data = UserData::getInstance();
    if (data->playMode == kChartMode) {
        const auto* song = MusicClassifyMgr::getInstance()->getMusicInfo(data->librarySongId);
        if (!song) {
            eng::log("%s: song %d is not in the catalogue; the title stays empty", screen, data->librarySongId);
            return "";
        }
        return MusicClassifyMgr::displayName(*song);
    }
    std::string title = GameHelper::getLevelName(levelId);
    // toupper is defined only for values an unsigned char can hold (and EOF), so each byte goes
    // through unsigned char; a plain negative char would be undefined behaviour.
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return title;
}

void showTitle(eng::Node* sceneNode, const std::string& title) {
    auto* cover = dynamic_cast<eng::ui::Text*>(sceneNode ? GameHelper::getChild(sceneNode, "t_cover") : nullptr);
    if (!cover) return;
    cover->setString(title);
    if (GameHelper::isChinese()) {
        cover->setFontName("res/fonts/tswd.ttf");
        cover->setFontSize(20);
    } else {
        cover->setFontName("res/fonts/font3.ttf");
    }
    if (eng::Node* parent = GameHelper::getChild(sceneNode, "LevelParent")) {
        // Measured after the text and font are set, because the label's width depends on both: a
        // title 200 wide makes the parent 280 wide, its height unchanged.
        parent->setContentSize(eng::Size(cover->getContentSize().width + 80, parent->getContentSize().height));
    }
    // The shift is relative to the current position, so each further call would lower the title by
    // one more.
    if (__Platform::isiPhoneX()) cover->setPositionY(cover->getPositionY() - 1);
}

void placeRole(eng::Sprite* girl, int roleId) {
    if (!girl || !girl->getParent()) return;
    girl->setVisible(false);
    const float visibleWidth = eng::Director::getInstance()->getVisibleSize().width;
    const bool tall = __Platform::isiPhoneX();
    const eng::Size size = girl->getContentSize();
    // The X at which the picture's right edge would touch the right edge of the view if its anchor
    // is central: with 1136 visible and a picture 300 wide at scale 1, 1136 - 150 = 986. The
    // portrait then stands at 926, or 886 on a long screen. The hidden picture stays in the tree,
    // as its size, height and parent place both replacements.
    const float x = visibleWidth - 0.5f * size.width * girl->getScale();
    if (eng::spine::SkeletonAnimation* animation = GameGirlAnimation::getInstance()->getGirlAnimation(roleId)) {
        animation->setScale(0.4f);
        animation->setPosition(eng::Vec2(x - (tall ? 40.0f : 0.0f), girl->getPositionY()));
        girl->getParent()->addChild(animation);
    }
    if (GamePlayerPet* pet = GamePlayerPet::create(GameHelper::getRolePetId(roleId))) {
        pet->setPosition(eng::Vec2(x - (tall ? 100.0f : 60.0f), girl->getPositionY() + 0.3f * size.height));
        pet->setScale(0.6f);
        girl->getParent()->addChild(pet, kPortraitZ);
    }
}

void shareCapture(BaseUI& capturer, eng::Node* target, std::function<void()> done) {
    // Without a target nothing is captured and `done` is not called.
    if (!target) return;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::Sprite* qr = eng::Sprite::create("res/bg/erwei_android.png");
    // The height check also guards the division: a picture 284 high gets scale 0.5, while one of
    // height 0 is dropped and the capture goes on without it.
    if (qr && qr->getContentSize().height > 0) {
        qr->setScale(kQrHeight / qr->getContentSize().height);
        qr->setAnchorPoint(eng::Vec2(1.0f, 0.0f));
        qr->setPosition(eng::Vec2(visible.width, 0));
        target->addChild(qr, kQrZ);
        // The callbacks hold a bare pointer and may run after the target has let its children go.
        // This reference keeps the sprite alive until finish releases it, so finish must run once
        // per capture.
        qr->retain();
    } else {
        qr = nullptr;
    }
    // Shared or not, the QR code goes and the caller is told (a failed capture has logged why).
    auto finish = [qr, done] {
        if (qr) {
            qr->removeFromParent();
            qr->release();
        }
        if (done) done();
    };
    // finish is copied into both callbacks: the first shares and then cleans up, the second only
    // cleans up.
    capturer.saveToFile(
        target, "screenshoot.png",
        [finish](eng::RenderTexture*, const std::string&) {
            const std::string title = TextMgr::VALUE("TID_APP_NAME");
            const std::string text = TextMgr::VALUE("TID_SHARE_DESCRIBE");
            const bool cn = GameHelper::isChinese();
            const std::string link =
                formatString(cn ? build_settings::kStorePageUrlCn : build_settings::kStorePageUrl, PackageUtil::packageName());
            if (cn) {
                __Share::wechatImage(title, text, link, "screenshoot.png");
            } else {
                __Share::shareToFacebook(title, text, link, "screenshoot.png");
            }
            finish();
        },
        finish);
}

}  // namespace run_screen
