// Locked roles on the role selection screen: the message that leads to unlocking the middle
// role, the unlock dialog (diamonds, a free run after a video, the lottery), and the
// celebration of a role just unlocked.
#include <string>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "dialogs/MessageBoxUI.h"
#include "economy/GameLuckyDrawLayer.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "menus/GameSelectRole.h"

namespace {

constexpr int kRoleForGoldMode = 6;
constexpr int kDiamondsShortMode = 2;
constexpr int kTipFontSize = 30;
constexpr float kNoVideoLock = 1.0f;
constexpr float kCelebrationTouchDelay = 1.0f;
constexpr float kLotteryFade = 1.0f;
constexpr const char* kCelebrationParticle = "gaming/particle/Start.plist";

// A null root, a missing child or a child that is not a Text is ignored, so the dialog can be
// filled without testing each label.
void setText(eng::Node* root, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<eng::ui::Text*>(root ? GameHelper::getChild(root, name) : nullptr)) {
        label->setString(text);
    }
}

// A sprite of the frame, or an empty one with a log line when the sheet lacks it.
eng::Sprite* frameSprite(const char* frame) {
    // The celebration positions its rays and banner without a null test, which is why a missing
    // frame yields an empty sprite here and not null.
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame)) return sprite;
    eng::log("GameSelectRole: no sprite frame \"%s\"", frame);
    return eng::Sprite::create();
}

}  // namespace

// Chooses between two ways to the role. While roleIsCollectionPlena says no, the unlock dialog
// offers the missing fragments for diamonds; otherwise a message box opens with the row's
// GOLD_NUMBER, or 0 without a row.
void GameSelectRole::showNoMoneyMessage() {
    if (!GameHelper::roleIsCollectionPlena(curRoleIndex)) {
        showUnlockRoleUI(curRoleIndex);
        return;
    }
    const auto* row = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(curRoleIndex);
    openScreen(MessageBoxUI::create(kRoleForGoldMode, row ? row->GOLD_NUMBER : 0, 0, false, false, ""), kPopupZ,
               kTagPopup);
}

// Builds the dialog for one role and wires its four buttons. Role and price are fixed when it
// opens, while the diamond balance is read at the tap.
void GameSelectRole::showUnlockRoleUI(int role) {
    const auto* row = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(role);
    if (!row) {
        // Without a row there is no price to offer.
        eng::log("GameSelectRole: role %d has no collection row; no unlock dialog", role);
        // A tap on the middle panel clears isCanTouch before the start is handled. When no dialog
        // opens, input has to be given back here, since there is no back button to do it.
        isCanTouch = true;
        return;
    }
    eng::Node* dialog = GameHelper::createCsbNode(kUnlockFile, "", false);
    if (!dialog) {
        isCanTouch = true;
        return;
    }
    dialog->setTag(kTagUnlockDialog);
    addChild(dialog);
    // Input comes back under it after the no-video lock: it takes every touch itself.
    GameHelper::swallowTouches(dialog);
    const int collected = UserData::getInstance()->getRoleCollection(role);
    const int missing = row->Need_Number - collected;
    // The price covers only the fragments still missing. With 50 needed, 30 collected and 2
    // diamonds each, 20 are missing and the price is 40.
    const int price = missing * row->DIAMOUND_NUMBER;
    eng::Node* root = GameHelper::getChild(dialog, "root");
    if (root) {
        if (__Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(root);
        // Multiplies whatever scale the root has by now, so it follows the iPhone X adjustment: a
        // scale of 1.2 becomes 1.08.
        root->setScale(root->getScaleX() * 0.9f, root->getScaleY() * 0.9f);
    }
    setText(root, "t_Title", formatString(TextMgr::VALUE("TID_MESSAGE_REPLENISH_ROLE"), missing));
    setText(root, "t_quantity", formatString("%d / %d", collected, row->Need_Number));
    if (auto* fragment = dynamic_cast<eng::Sprite*>(root ? GameHelper::getChild(root, "s_fragment") : nullptr)) {
        fragment->setSpriteFrame("fragments.png");
    }
    setText(root, "t_Content", formatString(TextMgr::VALUE("TID_MESSAGE_CHIPLACK_BUY_ROLE"), missing, price));
    setText(root, "t_tips", TextMgr::VALUE("TID_MESSAGE_CHIPLACK_TIPS"));
    // Yields null for a missing root, a missing child or one of another type; each use below tests
    // for that, so a dialog lacking one button still works with the rest.
    auto button = [root](const char* name) {
        return dynamic_cast<eng::ui::Button*>(root ? GameHelper::getChild(root, name) : nullptr);
    };
    eng::ui::Button* lottery = button("btn_free");
    eng::ui::Button* unlock = button("btn_unlock");
    eng::ui::Button* back = button("btn_back");
    auto* freePlay = dynamic_cast<eng::ui::Widget*>(root ? GameHelper::getChild(root, "btn_freePlay") : nullptr);
    if (lottery) lottery->setTitleText(TextMgr::VALUE("TID_MESSAGE_BUTTON_FREE"));
    if (unlock) unlock->setTitleText(formatString(TextMgr::VALUE("TID_MESSAGE_UNLOCK_BUY"), price));
    if (freePlay) {
        // Offered only while the role still has its free run; the listener below uses that up as
        // soon as a video is shown.
        freePlay->setVisible(UserData::getInstance()->getRoleIsCanFreeRun(role));
        setText(freePlay, "freeText", TextMgr::VALUE("TID_FREEPLAY_TIPS"));
        setText(freePlay, "tipsText", TextMgr::VALUE("TID_FREEPLAY_LOG"));
    }

    using Type = eng::ui::Widget::TouchEventType;
    if (freePlay) {
        freePlay->addTouchEventListener([this](eng::Ref*, Type type) {
            if (type != Type::ENDED) return;
            GameHelper::playButtonEffect();
            // The free run is only marked as pending here, not started. Without a video nothing is
            // used up: input is locked for kNoVideoLock seconds, a tip appears and the dialog
            // stays open.
            if (AdsMgr::getInstance()->showVideo()) {
                SoundMgr::getInstance()->pauseAll();
                UserData::getInstance()->setRoleIsCanFreeRun(curRoleIndex, false);
                isFreeRunPending = true;
            } else {
                setTouch(isCanTouch, false, true, kNoVideoLock);
                GameHelper::addTipUI(TextMgr::VALUE("TID_PURCHASE_HEART_NOVIDEO_TIPS"), kTipFontSize, this, false);
            }
        });
    }
    if (back) {
        back->addTouchEventListener([this](eng::Ref*, Type type) {
            if (type != Type::ENDED) return;
            GameHelper::playButtonEffect();
            removeChildByTag(kTagUnlockDialog);
            isCanTouch = true;
            // Going back also drops a free run that was waiting, so it cannot begin after the
            // dialog has been left.
            isFreeRunPending = false;
        });
    }
    if (lottery) {
        lottery->addTouchEventListener([this](eng::Ref*, Type type) {
            if (type != Type::ENDED || leaving) return;
            // Set before anything else, because the button can still be tapped during the fade; a
            // second pass would refund the tickets and replace the scene again.
            leaving = true;
            refundTickets();
            stopMenuMusic();
            GameHelper::playButtonEffect();
            eng::Scene* scene = eng::Scene::create();
            if (GameLuckyDrawLayer* draw = GameLuckyDrawLayer::create()) {
                draw->setIsBackMenu(false);
                scene->addChild(draw);
            }
            eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(kLotteryFade, scene));
        });
    }
    if (unlock) {
        unlock->addTouchEventListener([this, role, price](eng::Ref*, Type type) {
            if (type != Type::ENDED) return;
            GameHelper::playButtonEffect();
            UserData* data = UserData::getInstance();
            const int diamonds = data->getUserDiamondNumber();
            // A balance equal to the price is enough: 40 diamonds against a price of 40 leave 0.
            // When short, nothing is taken and the message box opens instead.
            if (diamonds < price) {
                openScreen(MessageBoxUI::create(kDiamondsShortMode, 0, 0, false, false, ""), kPopupZ, kTagPopup);
            } else {
                data->setRoleIsUnlock(true, role, true, false);
                data->setUserDiamondNumber(diamonds - price);
            }
            // The dialog goes in both cases, bought or short of diamonds. It is removed last
            // because the button that owns this listener goes with it.
            removeChildByTag(kTagUnlockDialog);
        });
    }
}

// Celebrates the role in the sender when it holds a positive Integer, then refreshes the screen.
// The celebration comes first because it may move curRoleIndex to the gift role, and layPanels
// fills the panels from that index.
void GameSelectRole::unlockRole(eng::Ref* sender) {
    auto* boxed = dynamic_cast<eng::Integer*>(sender);
    if (boxed && boxed->getValue() > 0) showUnlockRole(boxed->getValue());
    layPanels();
    updateRoleInfo(sender);
}

// Covers the screen in near black and shows the role over turning rays. Screen input is off from
// here until the cover is tapped away.
void GameSelectRole::showUnlockRole(int role) {
    isCanTouch = false;
    eng::ui::Layout* cover = eng::ui::Layout::create();
    cover->setContentSize(visibleSize);
    cover->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    cover->setBackGroundColor(eng::Color3B(0, 0, 0));
    cover->setBackGroundColorOpacity(220);
    // The cover starts deaf and is enabled by its own delayed action after kCelebrationTouchDelay,
    // so a tap left over from the purchase cannot close it unseen.
    cover->setTouchEnabled(false);
    addChild(cover, kPopupZ);
    const eng::Vec2 centre(visibleSize.width * 0.5f, visibleSize.height * 0.5f);

    if (eng::ParticleSystemQuad* particle = eng::ParticleSystemQuad::create(kCelebrationParticle)) {
        particle->setName(kCelebrationParticle);
        particle->setAutoRemoveOnFinish(true);
        particle->setPositionType(eng::ParticleSystemQuad::PositionType::GROUPED);
        particle->setPosition(centre);
        // Drawing order inside the cover: rays and girl share order 0, where the girl is added
        // later and so lies on top; the banner has 10 and the particles 11.
        cover->addChild(particle, 11);
    }
    cover->addTouchEventListener([this, cover](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        if (type != eng::ui::Widget::TouchEventType::ENDED) return;
        // Input must come back here, as the tap on the cover is what ends the celebration.
        isCanTouch = true;
        cover->removeFromParentAndCleanup(true);
    });

    // Only the gift role moves the carousel. The index jumps straight to it and a single turn is
    // played, however far away it was.
    if (role == kGiftRole) {
        bool direction = moveDirection;
        // From role 1 the turn goes towards higher ids, and from a role above the gift role
        // towards lower ones. In between, the last direction the player used is kept.
        if (curRoleIndex <= 1) {
            moveDirection = false;
            direction = false;
        } else if (curRoleIndex > kGiftRole) {
            moveDirection = true;
            direction = true;
        }
        curRoleIndex = kGiftRole;
        isCanMove = false;
        updatePageView(direction);
    }
    // The delay runs on the cover itself, so the plain pointer in the callback holds: if the cover
    // goes early, its action goes too.
    cover->runAction(eng::Sequence::create(eng::DelayTime::create(kCelebrationTouchDelay),
                                           eng::CallFunc::create([cover] { cover->setTouchEnabled(true); })));

    eng::Sprite* rays = frameSprite("ray_of_light.png");
    rays->setPosition(centre);
    // 20 degrees every 0.2 seconds is 100 degrees a second, so one full turn takes 3.6 seconds.
    rays->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.2f, 20)));
    cover->addChild(rays);

    eng::Sprite* banner = frameSprite("reward_text.png");
    banner->setPosition(visibleSize.width * 0.5f, visibleSize.height * 0.2f);
    cover->addChild(banner, 10);
    eng::Label* title = eng::Label::createWithTTF(TextMgr::VALUE("TID_UNLOCK_ROLE"), "res/fonts/tswd.ttf", 40);
    if (title) {
        const eng::Size size = banner->getContentSize();
        // The title is a child of the banner, so its place is measured in the banner's own size
        // and not in screen coordinates.
        title->setPosition(size.width * 0.5f, size.height * 0.5f);
        banner->addChild(title, 10);
    }

    // A missing picture costs only the picture: it is logged, and the cover can still be tapped
    // away.
    if (eng::Sprite* girl = eng::Sprite::create(formatString("gaming/girl/girl_%d.png", role))) {
        girl->setScale(0.5f);
        girl->setPosition(centre);
        cover->addChild(girl);
    } else {
        eng::log("GameSelectRole: role %d has no picture \"gaming/girl/girl_%d.png\"", role, role);
    }
}
