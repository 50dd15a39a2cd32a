// Role selection: set-up, the scene file, the buttons and their press animations, the money and
// heart texts, the Back key and the way to the loading scene. The carousel is in
// GameSelectRoleCarousel.cpp, locked roles and the celebration in GameSelectRoleUnlock.cpp.
#include "menus/GameSelectRole.h"

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/ui/EventNames.h"
#include "core/ui/AddMade.h"
#include "core/ui/GameHelper.h"
#include "dialogs/FreeFullHeartUI.h"
#include "dialogs/ShopHeartUI.h"
#include "economy/GameShopLayer.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Transition.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/CSLoader.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "run/GameLoadingScene.h"
#include "social/ComingSoonUI.h"
#include "social/ConfirmFollowUI.h"
#include "social/GameMarketinPop.h"
#include "social/ShareGiftUI.h"
#include "social/TovaskGameEntrance.h"

namespace {

// Every role is open and hearts never run out; the other branches wait for that to change.
constexpr bool kHeartsUnlimited = true;
constexpr int kGiftPopupType = 4;  // the free gift of role 2
constexpr float kMenuFade = 1.0f;
constexpr float kHeartRefresh = 0.2f;
constexpr float kHeartStartDelay = 0.5f;
constexpr const char* kFont = "res/fonts/font3.ttf";
constexpr const char* kLostHeartParticle = "gaming/particle/LostHerat.plist";

// The cast gives null both for a null frame and for a frame that carries no event, so either one
// answers false. frameEventCallBack relies on this and tests for null separately.
bool isEvent(eng::Frame* frame, const char* name) {
    auto* event = dynamic_cast<eng::EventFrame*>(frame);
    return event && event->getEvent() == name;
}

}  // namespace

// The scene is returned even when the layer cannot be made. The tickets are handed over only after
// create() has run init(), so during init() the layer still holds 0.
eng::Scene* GameSelectRole::createScene(int ticketsTaken) {
    eng::Scene* scene = eng::Scene::create();
    if (GameSelectRole* layer = create()) {
        layer->ticketsTaken = ticketsTaken;
        scene->addChild(layer);
    } else if (ticketsTaken > 0) {
        // No screen to start the run from: the tickets go back at once.
        UserData* data = UserData::getInstance();
        // Here the count goes straight back to the save: with 3 tickets left after 2 were taken,
        // the stored number becomes 5 again.
        data->setUserTicketNumber(data->getUserTicketNumber() + ticketsTaken);
    }
    return scene;
}

// Called on the ways back to the menu. It clears its own count, so a second call adds nothing:
// with 1 taken and 4 stored, the first call stores 5 and the next returns at the test.
void GameSelectRole::refundTickets() {
    if (ticketsTaken <= 0) return;
    UserData* data = UserData::getInstance();
    data->setUserTicketNumber(data->getUserTicketNumber() + ticketsTaken);
    ticketsTaken = 0;
}

GameSelectRole* GameSelectRole::create() { return eng::createAutoreleased<GameSelectRole>(); }

GameSelectRole::~GameSelectRole() {
    // The observers registered in init() capture this layer, so a notification posted after its
    // end would call into freed memory unless they are removed here.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    // Balances the retain held on each panel. A panel put into pageLayouts without a retain would
    // be released once too often.
    for (eng::ui::Layout* panel : pageLayouts) panel->release();
}

// Reads the saved role and money before loadGameSelectRoleUI, which writes the money into the
// texts. Returning false makes createScene give the tickets back; a missing scene file does not do
// that, as init() still succeeds then.
bool GameSelectRole::init() {
    if (!eng::Layer::init()) return false;
    UserData* data = UserData::getInstance();
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    curRoleIndex = data->getUserRoleID();
    // A corrupt save would put a role outside the ring in the middle, and the run would play it.
    if (curRoleIndex < kFirstRole || curRoleIndex > kLastRole) {
        eng::log("GameSelectRole: the stored role %d is outside %d..%d; role %d is chosen", curRoleIndex,
                 kFirstRole, kLastRole, kFirstRole);
        curRoleIndex = kFirstRole;
        // The correction is saved as well as used here, so a stored 0 or 12 becomes 1 in both
        // places and the two cannot differ.
        data->setUserRoleID(curRoleIndex);
    }
    // These hold the amounts on display, not the amounts owned. refreshMoney compares them with
    // the save to see whether a text has to change and from which number to count.
    shownDiamonds = data->getUserDiamondNumber();
    shownGold = data->getUserGoldNumber();

    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    auto* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, [this](eng::Ref* sender) { refreshMoney(sender); }, kNotificationUpdateMoney);
    centre->addObserver(this, [this](eng::Ref* sender) { backRoleLayer(sender); }, kNotificationBackMenu);
    centre->addObserver(this, [this](eng::Ref* sender) { unlockRole(sender); }, kNotificationUnlockRole);
    centre->addObserver(this, [this](eng::Ref* sender) { watchVideoGetGift(sender); }, kNotificationVideoCompleted);
    listenForBackKey([this] { return onBackKey(); });

    loadGameSelectRoleUI();

    // The role-2 gift, else the share invitation.
    bool giftDue = !data->getRoleIsUnlock(kGiftRole) && data->getIsCanReceiveRole() && !data->getUserIsReceiveRole();
    // All three conditions must hold: role 2 is still locked, the save allows the gift, and it has
    // not been received yet. The result also decides about the share invitation further down.
    if (giftDue) {
        if (const auto* row = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(kGiftRole)) {
            // The role's collection is filled to the number its row needs before the popup is
            // made, so the count is in the save whether or not the popup appears.
            data->setRoleCollection(kGiftRole, row->Need_Number);
            if (GameMarketinPop* gift = GameMarketinPop::create(kGiftPopupType)) {
                // The tag matters: onBackKey looks for kTagPopup and leaves the key alone while
                // this popup is up.
                addChild(gift, kPopupZ, kTagPopup);
            } else {
                eng::log("GameSelectRole: the gift popup of role %d cannot be made", kGiftRole);
            }
        } else {
            eng::log("GameSelectRole: role %d has no collection row; its gift is not offered", kGiftRole);
            // Lets the share invitation take the gift's place. A popup that cannot be made leaves
            // the flag set, so in that case neither of them appears.
            giftDue = false;
        }
    }
    if (!giftDue && UmengConfigMgr::getInstance()->isADEnabled()) ShareGiftUI::show(this, kPopupZ);

    if (UmengConfigMgr::getInstance()->isADEnabled()) {
        if (TovaskGameEntrance* entrance =
                TovaskGameEntrance::create(eng::Vec2(0.7f * visibleSize.width, visibleSize.height + 30))) {
            addChild(entrance, kPopupZ);
        }
    }

    // Runs once, 1.2 seconds after set-up, and belongs to the layer: a visit that ends sooner is
    // neither counted nor given an interstitial.
    scheduleOnce(
        [](float) {
            UserData* user = UserData::getInstance();
            const int visits = user->getOpenSelectRoleIndex();
            // Picks every third counted visit. With 0 or 1 stored nothing is shown; with 2 stored,
            // 3 % 3 is 0 and the interstitial appears, after which 3 is saved.
            if ((visits + 1) % 3 == 0) AdsMgr::getInstance()->showInterstitial();
            user->setOpenSelectRoleIndex(visits + 1);
        },
        kInterstitialDelay, "selectRoleInterstitial");
    return true;
}

// Finds the widgets once and keeps plain pointers to them. Any of them stays null when the scene
// file lacks it, so later code has to test before use; without the file itself they all stay null
// and no button is bound.
void GameSelectRole::loadGameSelectRoleUI() {
    sceneNode = GameHelper::createCsb(kSceneFile);
    if (!sceneNode) return;
    // The size has to be set before doLayout, which places the children relative to it.
    sceneNode->setContentSize(visibleSize);
    eng::ui::Helper::doLayout(sceneNode);
    rootNode = GameHelper::findWidget<eng::Node>(sceneNode, "root", "GameSelectRole");

    sceneTimeline = eng::CSLoader::createTimeline(kSceneFile);
    if (sceneTimeline) {
        // Held at frame 0 until startStep plays "start". It is already run on the scene node here,
        // because a timeline advances only while it runs as an action.
        sceneTimeline->gotoFrameAndPause(0);
        sceneNode->runAction(sceneTimeline);
    }
    if (eng::ActionTimeline* glow = GameHelper::createActionTimeline(kStartGlowFile, "", false)) {
        sceneNode->runAction(glow);
        glow->gotoFrameAndPlay(0, true);
    }
    // The background loop is optional: a scene without a root, or a root without this child, just
    // goes without it.
    if (eng::Node* background = rootNode ? rootNode->getChildByName("bg_animation") : nullptr) {
        if (eng::ActionTimeline* timeline = GameHelper::createActionTimeline(kBackgroundFile, "", false)) {
            timeline->gotoFrameAndPlay(0, true);
            background->runAction(timeline);
        }
    }

    // Gives a widget the tag that buttonCallBack switches on, replacing any tag from the scene
    // file. A null widget is skipped, so a missing button costs only itself.
    auto bind = [this](eng::ui::Widget* widget, int tag) {
        if (!widget) return;
        widget->setTag(tag);
        widget->setTouchEnabled(true);
        widget->addTouchEventListener(
            [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { buttonCallBack(sender, type); });
    };
    // Without a "root" node the back and start parts are searched for in the whole scene instead.
    eng::Node* under = rootNode ? rootNode : sceneNode;
    backFrame = GameHelper::findWidget<eng::Node>(under, "b_back_frame", "GameSelectRole");
    backArt = GameHelper::findWidget<eng::Node>(under, "b_back", "GameSelectRole");
    if (backFrame) bind(GameHelper::findWidget<eng::ui::Widget>(backFrame, "button", "GameSelectRole"), kTagBack);
    startArt = GameHelper::findWidget<eng::Node>(under, "b_start", "GameSelectRole");
    bind(GameHelper::findWidget<eng::ui::Widget>(under, "startLayout", "GameSelectRole"), kTagStart);
    auto* heart = GameHelper::findWidget<eng::ui::Widget>(sceneNode, "b_heart", "GameSelectRole");
    bind(heart, kTagHeart);
    // With unlimited hearts the text is fixed and the heart button takes no touches, so the heart
    // case in buttonCallBack is not reached by a press. Otherwise the count is polled five times a
    // second.
    if (kHeartsUnlimited) {
        if (auto* text = heart ? GameHelper::findWidget<eng::ui::Text>(heart, "T_heart", "GameSelectRole") : nullptr) {
            text->setString("Max");
            text->setFontName(kFont);
        }
        if (heart) heart->setTouchEnabled(false);
    } else {
        schedule([this](float dt) { refreshHeart(dt); }, kHeartRefresh, "refreshHeart");
    }

    selectLayout = GameHelper::findWidget<eng::Node>(sceneNode, "selectLayout", "GameSelectRole");
    if (selectLayout) selectLayoutSize = selectLayout->getContentSize();
    roleNameText = GameHelper::findWidget<eng::ui::Text>(sceneNode, "t_roleName", "GameSelectRole");
    if (roleNameText) roleNameText->setFontName(kFont);
    fragmentBg = GameHelper::findWidget<eng::Node>(sceneNode, "s_fragmentBg", "GameSelectRole");
    if (fragmentBg) {
        fragmentText = GameHelper::findWidget<eng::ui::Text>(fragmentBg, "t_fragmentNumber", "GameSelectRole");
        fragmentIcon = GameHelper::findWidget<eng::Node>(fragmentBg, "rolefragments", "GameSelectRole");
    }
    if (__Platform::isiPhoneX()) {
        // The cast gives both entries the one type the list needs. Either may be null, hence the
        // test; what lies inside fragmentBg moves down along with it.
        for (eng::Node* node : {static_cast<eng::Node*>(roleNameText), fragmentBg}) {
            if (node) node->setPositionY(node->getPositionY() - 30);
        }
        if (selectLayout) GameHelper::setScaleByScreenSize(selectLayout);
    }

    coinButton = GameHelper::findWidget<eng::ui::Widget>(sceneNode, "b_coin", "GameSelectRole");
    diamondButton = GameHelper::findWidget<eng::ui::Widget>(sceneNode, "b_diamond", "GameSelectRole");
    if (coinButton) goldText = GameHelper::findWidget<eng::ui::Text>(coinButton, "T_coin", "GameSelectRole");
    if (diamondButton) diamondText = GameHelper::findWidget<eng::ui::Text>(diamondButton, "T_diamond", "GameSelectRole");
    if (goldText) goldText->setString(formatString("%d", shownGold));
    if (diamondText) diamondText->setString(formatString("%d", shownDiamonds));
    for (auto [button, tag] : {std::pair{diamondButton, int(kTagDiamond)}, std::pair{coinButton, int(kTagGold)}}) {
        if (!button) continue;
        bind(button, tag);
        // Raises the button above those of its siblings that have a lower order; it has no effect
        // on nodes under another parent.
        button->setLocalZOrder(kDialogZ);
    }

    initSelectRoleLayout();
    initPagePos();
    // Joined last, once everything is in place. refreshHeart and the heart effects search by name
    // from this layer, so they find nothing in the scene before this line.
    addChild(sceneNode);
}

// ---- Texts ----------------------------------------------------------------------------------

void GameSelectRole::refreshMoney(eng::Ref*) {
    // Runs on each money notification and touches only the amount that changed. With 100 shown and
    // 150 stored the text counts from 100 to 150; a second notification with the same 150 does
    // nothing.
    UserData* data = UserData::getInstance();
    const int diamonds = data->getUserDiamondNumber();
    if (diamonds != shownDiamonds) {
        GameHelper::upNumbersTextAction(diamondText, shownDiamonds, diamonds, false, true, 10, 1.0f);
        // Updated after the animation call, which needs the old number as its start.
        shownDiamonds = diamonds;
    }
    const int gold = data->getUserGoldNumber();
    if (gold != shownGold) {
        GameHelper::upNumbersTextAction(goldText, shownGold, gold, true, true, 10, 1.0f);
        shownGold = gold;
    }
}

void GameSelectRole::refreshHeart(float) {
    // Looks the text up again on each call and skips the update when it is not there. With 3
    // hearts of 5 it reads "3 / 5".
    if (auto* text = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(this, "T_heart"))) {
        UserData* data = UserData::getInstance();
        text->setString(formatString("%d / %d", data->getHeart(), data->getMaxHeart()));
    }
}

// Ends the input lock that buttonCallBack takes before it opens another screen.
void GameSelectRole::backRoleLayer(eng::Ref*) { isCanTouch = true; }

// The callback covers only a screen that could not be made. After a success the lock stays on, and
// the caller or the back notification has to lift it.
void GameSelectRole::openScreen(eng::Node* screen, int z, int tag) {
    addMade(this, screen, z, tag, "GameSelectRole", [this] { isCanTouch = true; });
}

void GameSelectRole::addOtherUI() {
    if (UmengConfigMgr::getInstance()->isADEnabled()) ShareGiftUI::show(this, kPopupZ);
}

// ---- Buttons --------------------------------------------------------------------------------

void GameSelectRole::buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget) return;
    using Type = eng::ui::Widget::TouchEventType;
    const int tag = widget->getTag();
    // The touch area and the start picture are siblings, so the picture is reached through the
    // parent and scaled by hand.
    eng::Node* startImage = tag == kTagStart && widget->getParent() ? widget->getParent()->getChildByName("b_start")
                                                                    : nullptr;
    // This feedback comes before the isCanTouch test, so a button dims and recovers even while
    // presses are being ignored.
    if (type == Type::BEGAN || type == Type::MOVED) {
        widget->setOpacity(100);
        if (startImage) startImage->setScale(0.9f);
    } else {
        widget->setOpacity(255);
        if (startImage) startImage->setScale(1.0f);
    }
    const bool scales = tag == kTagStart || tag == kTagDiamond || tag == kTagGold;
    if (type == Type::BEGAN && scales) widget->setScale(0.9f);
    if (type == Type::CANCELED && scales) widget->setScale(1.0f);
    // Only a release on the button acts, and only while input is free.
    if (type != Type::ENDED || !isCanTouch) return;
    // Taken before the action, so a second release during a press animation cannot start another
    // one. A path that stays on this screen has to set it to true again.
    isCanTouch = false;
    switch (tag) {
        case kTagBack: runBackAction(); break;
        case kTagStart:
            widget->setScale(1.0f);
            pressStart();
            break;
        case kTagHeart:
            GameHelper::playButtonEffect();
            openScreen(ShopHeartUI::create(), kDialogZ);
            break;
        case kTagDiamond:
        case kTagGold:
            widget->setScale(1.0f);
            GameHelper::playButtonEffect();
            // One case serves both money buttons; the argument is true for gold and false for
            // diamonds.
            openScreen(GameShopLayer::create(tag == kTagGold), kDialogZ);
            break;
        default: break;
    }
}

// Starts nothing by itself: the press animation's "startOver" event reaches frameEventCallBack,
// which checks the role and the hearts and then goes on.
void GameSelectRole::pressStart() {
    GameHelper::playButtonEffect();
    eng::ActionTimeline* press = GameHelper::runButtonAction(startArt, kStartPressFile);
    actionCallback(press);
    if (!press) {
        eng::log("GameSelectRole: the start button has no press animation; the start goes on at once");
        // Null passes both event tests there and is handled like "startOver", so the same checks
        // still apply.
        frameEventCallBack(nullptr);
    }
}

// Shared by the back button and the Back key; both clear isCanTouch first. The scene normally
// changes at the "actionOver" event of the frame's animation, not here.
void GameSelectRole::runBackAction() {
    GameHelper::playButtonEffect();
    UserData::getInstance()->setIsChangeMuisc(true);
    eng::ActionTimeline* press = GameHelper::runButtonAction(backFrame, kFramePressFile);
    actionCallback(press);
    // No event handler is put on this second animation. Only the frame's animation leads back to
    // the menu, so the change is asked for once.
    GameHelper::runButtonAction(backArt, kBackPressFile);
    if (!press) {
        eng::log("GameSelectRole: the back button has no press animation; back to the menu at once");
        // No "actionOver" will come, so the same three steps are done here in the same order. A
        // change to one place belongs in the other too.
        stopMenuMusic();
        refundTickets();
        eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(kMenuFade, GameMenuScene::createScene()));
    }
}

void GameSelectRole::actionCallback(eng::ActionTimeline* timeline) {
    // The handler captures this layer, so it may only go on timelines that end with the layer,
    // such as those run on nodes inside it.
    if (timeline) timeline->setFrameEventCallFunc([this](eng::Frame* frame) { frameEventCallBack(frame); });
}

// A null frame stands for "startOver" of a start button without its art.
void GameSelectRole::frameEventCallBack(eng::Frame* frame) {
    // The tickets go back before the scene is replaced, while this layer is certain to exist.
    if (frame && isEvent(frame, "actionOver")) {
        stopMenuMusic();
        refundTickets();
        eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(kMenuFade, GameMenuScene::createScene()));
        return;
    }
    if (frame && isEvent(frame, "goLoading")) {
        goLoading();
        return;
    }
    // Other named events in the animations are ignored. What passes is "startOver" or null, and
    // the checks below run from the cheapest refusal to the actual start.
    if (frame && !isEvent(frame, "startOver")) return;

    // The last role can stand in the middle but cannot be played: the start button opens a popup
    // instead, input is free again at once, and the tickets stay with this layer.
    if (curRoleIndex == kLastRole) {
        eng::Node* popup = nullptr;
        if (UmengConfigMgr::getInstance()->isFollowEnabled()) {
            popup = ConfirmFollowUI::create(ContactType::OfficialAccount);
        } else {
            popup = ComingSoonUI::create();
        }
        openScreen(popup, kPopupZ);
        isCanTouch = true;
        return;
    }
    if (!isRoleCanPlay) {
        showNoMoneyMessage();
        return;
    }
    UserData* data = UserData::getInstance();
    if (data->getHeart() <= 0) {
        isCanTouch = true;
        // The heart shop opens only when the first screen reports that it was not shown, so the
        // player never gets both.
        if (!FreeFullHeartUI::show(this, kPopupZ)) openScreen(ShopHeartUI::create(), kDialogZ);
        return;
    }
    // No heart is taken and there is no half-second wait; everything below serves limited hearts
    // only.
    if (kHeartsUnlimited) {
        startStep();
        return;
    }
    // Taken after all the refusals above, so a start that is turned down costs no heart.
    data->lostHeart();
    if (eng::Node* icon = GameHelper::getChild(this, "heart_icon")) {
        if (eng::ParticleSystemQuad* particle = eng::ParticleSystemQuad::create(kLostHeartParticle)) {
            particle->setName(kLostHeartParticle);
            // The effect removes itself when it ends, so nothing keeps a pointer to it.
            particle->setAutoRemoveOnFinish(true);
            particle->setPositionType(eng::ParticleSystemQuad::PositionType::GROUPED);
            const eng::Size size = icon->getContentSize();
            // The centre of the icon in the icon's own coordinates: an icon of 40 by 36 puts it at
            // (20, 18). The order -1 below draws it behind the icon.
            particle->setPosition(size.width * 0.5f, size.height * 0.5f);
            particle->setScale(0.2f);
            icon->addChild(particle, -1);
        }
        // Swells to 1.3, shrinks to 0.8 and returns to 1.0, in 0.3 + 0.1 + 0.2 + 0.1 + 0.2 = 0.9
        // seconds. startStep follows after 0.5, when the icon has just begun to shrink.
        icon->runAction(eng::Sequence::create(
            eng::EaseOut::create(eng::ScaleTo::create(0.3f, 1.3f), 1.5f), eng::DelayTime::create(0.1f),
            eng::EaseIn::create(eng::ScaleTo::create(0.2f, 0.8f), 1.5f), eng::DelayTime::create(0.1f),
            eng::EaseIn::create(eng::ScaleTo::create(0.2f, 1.0f), 1.5f)));
    }
    // This node only marks a place. Its position counts in its parent's coordinates, so the parent
    // is passed along with it.
    if (eng::Node* lost = GameHelper::getChild(this, "LostHeartNode"); lost && lost->getParent()) {
        GameHelper::lostHeartAction(lost->getParent(), lost->getPosition(), eng::Vec2(0, 80));
    }
    // The wait runs on the layer itself, so a layer that is removed first takes the pending start
    // with it.
    runAction(eng::Sequence::create(eng::DelayTime::create(kHeartStartDelay),
                                    eng::CallFunc::create([this] { startStep(); })));
}

// The last step before loading: the scene's "start" animation plays, and its "goLoading" event
// comes back through frameEventCallBack.
void GameSelectRole::startStep() {
    stopMenuMusic();
    // Without this animation no "goLoading" event would ever arrive and the screen would stay
    // locked, so the run is loaded directly.
    if (!sceneTimeline || !sceneTimeline->getAnimationInfo("start")) {
        eng::log("GameSelectRole: \"%s\" has no \"start\" animation; to the loading scene at once", kSceneFile);
        goLoading();
        return;
    }
    sceneTimeline->play("start", false);
    actionCallback(sceneTimeline);
}

void GameSelectRole::goLoading() {
    // The timeline's event and a finished video can both lead here. Only the first call replaces
    // the scene, which would otherwise be loaded twice.
    if (leaving) return;
    leaving = true;
    ticketsTaken = 0;  // spent on this run
    eng::Director::getInstance()->replaceScene(GameLoadingScene::createScene(false, false));
}

void GameSelectRole::stopMenuMusic() {
    UserData* data = UserData::getInstance();
    // A negative id means that there is no music to stop. The test also protects the cast below,
    // which would turn -1 into a huge unsigned id.
    if (data->playingMusicID < 0) return;
    SoundMgr* sound = SoundMgr::getInstance();
    sound->setLoop(data->playingMusicID, false);
    sound->stopEffect(static_cast<unsigned>(data->playingMusicID), "");
}

void GameSelectRole::watchVideoGetGift(eng::Ref*) {
    // Completed videos are announced to all observers, so one that was not watched for a free run
    // from this screen is ignored.
    if (!isFreeRunPending) return;
    // Cleared before leaving, so a repeated notification stops at the test above.
    isFreeRunPending = false;
    // Saved before goLoading, so the mark is already set when the loading scene is created.
    UserData::getInstance()->setIsFreeRoleRuning(true);
    goLoading();
}

// Returns true when the key was used here. An open unlock dialog is closed first; with only the
// gift popup or a message box up, or with input locked, the key is left unused; otherwise it acts
// like the back button.
bool GameSelectRole::onBackKey() {
    if (getChildByTag(kTagPopup) || getChildByTag(kTagUnlockDialog) || UserData::getInstance()->isMessageBoxOpen) {
        eng::Node* dialog = getChildByTag(kTagUnlockDialog);
        if (!dialog) return false;
        GameHelper::playButtonEffect();
        dialog->removeFromParent();
        isCanTouch = true;
        // The free run was offered by the dialog just closed, so a video that completes later must
        // not start it.
        isFreeRunPending = false;
        return true;
    }
    if (!isCanTouch) return false;
    // The same lock the button takes; it keeps a second key press from starting the way back
    // again.
    isCanTouch = false;
    runBackAction();
    return true;
}
