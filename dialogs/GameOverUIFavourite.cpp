// The results screen's tips dialog (a trial's unlock, the favourite offer) and the favourite
// made after its video.
#include "dialogs/GameOverUI.h"

#include "chartmode/MusicClassifyMgr.h"
#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"

// Runs the tips dialog and the favourite that a finished video earns. The mode is stored as the OK
// button's tag: 0 makes OK lead home through goHome, another value makes it start a video. When
// that video starts, isLoveVideoPending is raised and the dialog goes away; doVideoCompleted later
// sees the flag and calls loveVideoCompleted, which stores the favourite and shows a confirmation
// panel. The kTagTipsDialog tag keeps a second dialog from being stacked on the first and lets the
// Back key find it.
void GameOverUI::showFreeGameTips(int mode) {
    if (getChildByTag(kTagTipsDialog)) return;
    eng::Node* dialog = GameHelper::createCsb(kTipsFile);
    if (!dialog) return;
    dialog->setTag(kTagTipsDialog);
    addChild(dialog);
    eng::Node* rootBg = GameHelper::getChild(dialog, "rootBg");
    if (rootBg && __Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(rootBg);
    // Yields null when the root or the named node is absent, so each control below is tested
    // before use and a scene file lacking one still opens.
    auto find = [rootBg](const char* name) { return rootBg ? GameHelper::getChild(rootBg, name) : nullptr; };
    auto* tips = dynamic_cast<eng::ui::Text*>(find("tips"));
    auto* title = dynamic_cast<eng::ui::Text*>(find("unlockTitle"));
    auto* picture = dynamic_cast<eng::Sprite*>(find("LevelImage"));
    auto* ok = dynamic_cast<eng::ui::Button*>(find("btn_ok"));
    auto* no = dynamic_cast<eng::ui::Button*>(find("btn_no"));
    UserData* data = UserData::getInstance();
    // A running song trial takes precedence over a role trial. The other branch is also what runs
    // when no trial is on.
    if (data->getIsFreeMusicRuning()) {
        if (tips) tips->setString(TextMgr::VALUE("TID_FREEPLAY_LEVEL_TIPS"));
        if (title) title->setString(TextMgr::VALUE("TID_FREEPLAY_LEVEL_TITLE"));
        const auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(getLevelId());
        // The picture keeps the scene file's own image when the level has no row in the collection
        // table.
        if (picture && row) picture->setSpriteFrame(row->LevelImage + ".png");
    } else {
        if (tips) tips->setString(TextMgr::VALUE("TID_FREEPLAY_ROLE_TIPS"));
        if (title) title->setString(TextMgr::VALUE("TID_FREEPLAY_ROLE_TITLE"));
        if (picture) {
            // The role id picks the file: role 3 loads gaming/girl/girl_3.png.
            picture->setTexture(formatString("gaming/girl/girl_%d.png", data->getUserRoleID()));
            picture->setScale(0.25f);
        }
    }
    if (ok) {
        ok->setTitleText(TextMgr::VALUE("TID_MESSAGE_UNLOCK"));
        ok->setTag(mode);
    }
    if (no) no->setTitleText(TextMgr::VALUE("TID_MESSAGE_CANCEL_BUY"));
    // Must follow the trial texts above, since it overwrites the tips, title and button caption
    // already set there for mode 1.
    if (mode == 1) {
        const bool cn = GameHelper::isChinese();
        if (tips) {
            tips->setString(cn ? "喜欢这个关卡吗？喜欢就收藏它吧~\n收藏后在首页收藏列表可随时玩哦~"
                               : "Want to add this level to your favorites?\n You can play in the favorites list.");
        }
        if (title) title->setString(cn ? "收藏关卡" : "Like Level");
        if (ok) {
            ok->setTitleText(cn ? "立即收藏" : "Add Now");
            if (eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName("buy_button_free.png")) {
                icon->setPosition(eng::Vec2(icon->getContentSize().width * 0.5f + 6, ok->getContentSize().height * 0.5f));
                ok->addChild(icon);
            }
        }
    }
    if (ok) {
        ok->addTouchEventListener([this, dialog](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            // Only a release counts, and only while the screen takes touches, so a second release
            // after goHome was chosen does nothing.
            if (type != eng::ui::Widget::TouchEventType::ENDED || !isCanTouch) return;
            if (static_cast<eng::ui::Widget*>(sender)->getTag() == 0) {
                isCanTouch = false;
                GameHelper::playButtonEffect();
                goHome();
            } else if (AdsMgr::getInstance()->showVideo()) {
                GameHelper::playButtonEffect();
                // Sends the next completed video to the favourite instead of the double-gold
                // offer. It is raised only once showVideo has returned true; otherwise the dialog
                // stays open under a tip and the player can try again.
                isLoveVideoPending = true;
                dialog->removeFromParent();
            } else {
                GameHelper::addTipUI(TextMgr::VALUE("TID_PURCHASE_HEART_NOVIDEO_TIPS"), 30, this, false);
            }
        });
    }
    if (no) {
        no->addTouchEventListener([dialog](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type != eng::ui::Widget::TouchEventType::ENDED) return;
            GameHelper::playButtonEffect();
            dialog->removeFromParent();
        });
    }
}

void GameOverUI::loveVideoCompleted() {
    // Cleared before anything can return early, so a later video completion is judged by the phase
    // again.
    isLoveVideoPending = false;
    const int song = UserData::getInstance()->librarySongId;
    // The favourite is stored before the panel is built: if the scene file fails to load, only the
    // confirmation and its sound are lost.
    MusicClassifyMgr::getInstance()->setIsLoveByID(song, true, true);
    eng::Node* panel = GameHelper::createCsb(kDoneFile);
    if (!panel) return;
    // The size has to be set before doLayout, which arranges the children from it.
    panel->setContentSize(rootSize);
    panel->setTag(kTagFavouriteDone);
    eng::ui::Helper::doLayout(panel);
    addChild(panel, kPopupZ);
    eng::Node* image = GameHelper::getChild(panel, "ImageBg");
    auto find = [image](const char* name) { return image ? GameHelper::getChild(image, name) : nullptr; };
    // The panel's scene file is shared with another use, so these three nodes are hidden and the
    // text and button are reworded.
    for (const char* name : {"redPackage_9", "redPackage_9_0", "redPackage_9_0_0"}) {
        if (eng::Node* node = find(name)) node->setVisible(false);
    }
    const bool cn = GameHelper::isChinese();
    if (auto* text = dynamic_cast<eng::ui::Text*>(find("redPackageText"))) {
        text->setString(cn ? "该关卡已收藏\n您可以到游戏首页[关卡收藏]中随时游玩."
                           : "This level has been favorited.\nYou can play it anytime in the favorite list.");
        // The image cannot be null here, because find returns a text only when the image exists.
        // The text is centred vertically in it.
        text->setPositionY(image->getContentSize().height * 0.5f);
    }
    if (auto* receive = dynamic_cast<eng::ui::Button*>(find("ReceiveBT"))) {
        receive->setTitleText(cn ? "确定" : "OK");
        receive->addTouchEventListener([panel](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type != eng::ui::Widget::TouchEventType::ENDED) return;
            GameHelper::playButtonEffect();
            panel->removeFromParent();
        });
    }
    SoundMgr::getInstance()->playEffect(kNewRecordSound, false);
}
