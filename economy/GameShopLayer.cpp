// The currency shop: building it, the lists and their rows, the tint from the background, the
// video row's cool-down, buying gold, the video reward and closing.
#include "economy/GameShopLayer.h"

#include <algorithm>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/tables/ChannelMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/AddMade.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "core/ui/PayOnce.h"
#include "dialogs/GameResurrection.h"
#include "dialogs/MessageBoxUI.h"
#include "economy/GameLotteryLayer.h"
#include "economy/GameLuckyDrawLayer.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

// Builds the shop from a scene file, fills one scroll list from the purchase catalogue, and then
// runs on touches, two 0.1 s timers and two notifications. Rows are rebuilt whole whenever a tab
// is chosen, and the timers work on whatever `rows` and `videoRow` hold at that moment. Purchases
// pass through `onBuy`, which opens a confirmation box for gold packs or starts a video; the
// balance labels follow through the money notification. The video's start time lives in
// UserDefault, so the cool-down outlasts the shop itself. Closing is in two steps: `close` stops
// input and plays the exit, and `finishClose` detaches the layer after a delay.
constexpr const char* kScreen = "GameShopLayer";
constexpr const char* kFont = "res/fonts/font3.ttf";
constexpr const char* kColourKey = "GameShopLayer.refreshUIsColor";
constexpr const char* kVideoKey = "GameShopLayer.refreshVideoTimeText";
constexpr const char* kCloseKey = "GameShopLayer.close";
// Both repeating timers use this period, so a countdown or tint can be up to 0.1 s behind the
// state it shows.
constexpr float kTick = 0.1f;
constexpr float kVideoLock = 2.0f;
constexpr int kBoxZ = 10;
// These two numbers are the modes given to MessageBoxUI::create in `doDiamondGetGold`; the other
// arguments change with the mode.
constexpr int kDiamondsShortTip = 7;
constexpr int kBuyGoldMode = 9;

using Touch = eng::ui::Widget::TouchEventType;

// With nothing stored the result is 0, which `isVideoFreeAt` treats as a start long past, so a
// first video is free at once.
double storedVideoTime() { return eng::UserDefault::getInstance()->getDoubleForKey(GameShopLayer::kVideoTimeKey, 0.0); }

// A null root gives null instead of a search, so callers need only test the result before using
// the widget.
template <typename T>
T* in(eng::Node* root, const char* name, const char* file) {
    return root ? GameHelper::findWidget<T>(root, name, file) : nullptr;
}

}  // namespace

GameShopLayer* GameShopLayer::create(bool goldTab) { return eng::createAutoreleased<GameShopLayer>(goldTab); }

// The strings must equal the catalogue's ValType values, because `updateScrollView` compares them
// directly to choose the rows.
std::string GameShopLayer::getShopTypeStr(int type) {
    if (type == kGold) return "gold";
    if (type == kVideo) return "video";
    return "";
}

// The stored double is cut to whole seconds first. With a start of 1000, a `now` of 1599 is still
// locked (599 < 600), 1600 is free, and 999 is free because the start lies in the future.
bool GameShopLayer::isVideoFreeAt(double stored, int64_t now) {
    const int64_t start = static_cast<int64_t>(stored);
    return start > now || now - start >= kVideoCoolDown;
}

// The free test comes first, so the subtraction only runs while locked and stays within 1 to 600:
// a start of 1000 and a `now` of 1010 give 1000 + 600 - 1010 = 590.
int GameShopLayer::videoSecondsLeft(double stored, int64_t now) {
    if (isVideoFreeAt(stored, now)) return 0;
    return static_cast<int>(static_cast<int64_t>(stored) + kVideoCoolDown - now);
}

// The observers hold lambdas that capture `this`, so they must go with the layer. The releases
// match the retains in `initRenderTex` and `updateScrollView`.
GameShopLayer::~GameShopLayer() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    if (renderTexture) renderTexture->release();
    for (eng::Node* row : rows) row->release();
}

bool GameShopLayer::init(bool) {
    if (!eng::Layer::init()) return false;
    UserData* data = UserData::getInstance();
    // These copies are the baseline for `refreshTexts`, which animates only on a difference.
    // Taking them before the labels are filled makes the opening show the balances directly,
    // without counting up from 0.
    shownDiamonds = data->getUserDiamondNumber();
    shownGold = data->getUserGoldNumber();
    // The Back key always stops here, acting only while the shop takes input.
    listenForBackKey([this] {
        if (isTouch) close();
        return true;
    });
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // One frame name is the test for a whole sheet, so an already cached sheet is not read again.
    // `fillRow` later picks button art by frame name and relies on the frames being cached.
    if (!frames->hasSpriteFrame("shop_bg.png")) frames->addSpriteFramesWithFile("res/common/economy_sheet.plist");
    if (!frames->hasSpriteFrame("shop_gold_1.png")) frames->addSpriteFramesWithFile("res/common/shop_sheet.plist");
    sceneNode = GameHelper::createCsb(kSceneFile);
    if (!sceneNode) {
        eng::log("%s: \"%s\" cannot be loaded; the shop has no rows and closes on the Back key", kScreen, kSceneFile);
        // Success is returned even here, so the layer exists with its Back handler already set. No
        // timers or observers are started on this path, and `close` copes with the missing scene
        // and timeline.
        return true;
    }
    addChild(sceneNode);
    timeline = GameHelper::createActionTimeline(kSceneFile, "in", false);
    if (timeline) {
        sceneNode->runAction(timeline);
        // The timeline is put on its first frame before "in" starts, so the scene begins from that
        // pose.
        timeline->gotoFrameAndPause(timeline->getStartFrame());
        timeline->play("in", false);
    }
    if (auto* diamonds = in<eng::ui::Text>(sceneNode, "DiamondText", kSceneFile)) diamonds->setString(formatString("%d", shownDiamonds));
    if (auto* gold = in<eng::ui::Text>(sceneNode, "CoinText", kSceneFile)) gold->setString(formatString("%d", shownGold));
    scrollView = in<eng::ui::ScrollView>(sceneNode, "ShopScrollView", kSceneFile);
    if (scrollView) scrollView->setScrollBarEnabled(false);
    if (__Platform::isiPhoneX()) {
        if (scrollView) GameHelper::setScaleByScreenSize(scrollView);
        if (eng::Node* rectangle = child("Rectangle_1")) GameHelper::setScaleByScreenSize(rectangle);
    }
    // The off-screen copy is made before `initUI` starts the tint timer that reads it.
    initRenderTex();
    initUI();
    auto* centre = eng::NotificationCenter::getInstance();
    // Observers are added last, once the labels and rows they touch have been set up.
    centre->addObserver(this, [this](eng::Ref* sender) { refreshTexts(sender); }, kNotificationUpdateMoney);
    centre->addObserver(this, [this](eng::Ref* sender) { doVideoCompleted(sender); }, kNotificationVideoCompleted);
    return true;
}

// Every lookup by name in the scene goes through this null test, which lets the shop run without a
// scene.
eng::Node* GameShopLayer::child(const std::string& name) const {
    return sceneNode ? GameHelper::findWidget<eng::Node>(sceneNode, name, kSceneFile) : nullptr;
}

void GameShopLayer::initRenderTex() {
    auto* background = dynamic_cast<eng::Sprite*>(child("BgSprite"));
    if (!background) return;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // Taking the larger ratio makes the background cover the whole view, cropping one axis if need
    // be. For a view of 1136 x 800 the ratios are 1 and 1.25, so the scale is 1.25.
    background->setScale(std::max(visible.width / 1136, visible.height / 640));
    const eng::Size size = background->getContentSize();
    // The texture takes the sprite's content size, with fractions cut off, rather than the size it
    // covers on screen.
    eng::RenderTexture* made = eng::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!made) {
        eng::log("%s: no off-screen copy of \"BgSprite\" (%.0f x %.0f); the rows keep their colours", kScreen,
                 size.width, size.height);
        return;
    }
    if (renderTexture) renderTexture->release();
    renderTexture = made;
    // The layer keeps its own reference because the tint timer uses the texture long after this
    // method returns; the destructor gives it back.
    renderTexture->retain();
    renderTexture->setPosition(eng::Vec2(0, 0));
    // A second sprite with the same frame is drawn instead of the background itself, so the
    // background's scale and position stay out of the copy. Its anchor and position at (0, 0) line
    // its corner up with the texture's. The drawing happens once; later ticks only read it back.
    eng::Sprite* copy = background->getSpriteFrame() ? eng::Sprite::createWithSpriteFrame(background->getSpriteFrame())
                                                     : nullptr;
    if (!copy) return;
    copy->setAnchorPoint(eng::Vec2(0, 0));
    copy->setPosition(eng::Vec2(0, 0));
    renderTexture->begin();
    renderTexture->visit(copy);
    renderTexture->end();
}

void GameShopLayer::initUI() {
    refreshTexts(nullptr);
    // Each timer has its own key, so the two are scheduled separately on the same layer.
    schedule([this](float dt) { refreshUIsColor(dt); }, kTick, kColourKey);
    schedule([this](float dt) { refreshVideoTimeText(dt); }, kTick, kVideoKey);
    const bool chinese = GameHelper::isChinese();
    goldTab = in<eng::ui::Text>(sceneNode, "t_golds", kSceneFile);
    if (goldTab) {
        goldTab->setTouchEnabled(true);
        goldTab->setTag(kTagGoldTab);
        goldTab->addTouchEventListener([this](eng::Ref* sender, Touch type) { buttonCallBack(sender, type); });
        goldTab->setString(TextMgr::VALUE("TID_SHOP_BUTTON_COINS"));
        if (!chinese) goldTab->setFontName(kFont);
        // The shift has to come before `initProducts`, which works out the underline's place from
        // this label's position and width.
        if (__Platform::isiPhoneX()) goldTab->setPositionX(goldTab->getPositionX() + 48);
    }
    videoTab = in<eng::ui::Text>(sceneNode, "t_gift", kSceneFile);
    if (videoTab) {
        videoTab->setVisible(false);
        videoTab->setTouchEnabled(true);
        videoTab->setTag(kTagVideoTab);
        videoTab->addTouchEventListener([this](eng::Ref* sender, Touch type) { buttonCallBack(sender, type); });
    }
    underline = child("s_shopLine");
    if (auto* back = in<eng::ui::Button>(sceneNode, "button", kSceneFile)) {
        back->addTouchEventListener([this](eng::Ref* sender, Touch type) {
            auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
            // The button is dimmed while held and returns to full opacity on release or cancel,
            // even when `isTouch` is off and the touch does nothing else.
            if (widget) widget->setOpacity(type == Touch::BEGAN || type == Touch::MOVED ? 100 : 255);
            if (type == Touch::ENDED && isTouch) close();
        });
    }
    // This runs last because it needs the tab labels with their final text, font and position, and
    // the underline already found.
    initProducts();
}

// Puts the tabs in the same state as a tap on the gold tab would: the chosen tab stops taking
// touches, so it cannot rebuild its own list.
void GameShopLayer::initProducts() {
    if (goldTab) {
        goldTab->setTouchEnabled(false);
        goldTab->setOpacity(255);
    }
    if (videoTab) videoTab->setOpacity(127);
    // The underline goes half a label's width to the right of the tab's position: at 200 with a
    // width of 80, x is 240.
    const float x = goldTab ? goldTab->getPositionX() + goldTab->getContentSize().width / 2 : 0;
    updateScrollView(kGold, x);
}

// Drops the old list and builds a new one from the catalogue, in catalogue order. Each row is held
// twice, by the scroll view and by the retain matched in `rows`, so clearing must undo both.
void GameShopLayer::updateScrollView(ShopBtnType kind, float x) {
    shownKind = kind;
    if (underline) underline->setPositionX(x);
    // Cleared before the rows are released, so the countdown timer cannot find a row that is gone.
    // `fillRow` sets it again if the new list has a video product.
    videoRow = nullptr;
    for (eng::Node* row : rows) row->release();
    rows.clear();
    if (!scrollView) return;
    scrollView->removeAllChildren();
    const float W = scrollView->getContentSize().width;
    const float H = scrollView->getContentSize().height;
    const std::string wanted = getShopTypeStr(kind);
    // The row's countdown and its payout both look up the product named "Video", so a video row is
    // built only when that lookup succeeds.
    const bool videoProduct = PurchaseMgr::getInstance()->getProduct("Video") != nullptr;
    int index = 0;
    for (PurchaseMgr::Product* product : PurchaseMgr::getInstance()->getProducts()) {
        const bool isVideo = product->ValType == "video";
        // The gold list takes "gold" and "video" products, while the video list takes "video"
        // alone.
        if (product->ValType != wanted && !(kind == kGold && isVideo)) continue;
        if (isVideo && !videoProduct) {
            eng::log("%s: the catalogue has no \"Video\" product; no video row", kScreen);
            continue;
        }
        eng::Node* row = GameHelper::createCsb(kRowFile);
        if (!row) {
            eng::log("%s: \"%s\" cannot be loaded; the list has no rows", kScreen, kRowFile);
            return;
        }
        // Rows stand 0.27 of the view's width apart, starting at 0.12. With W = 1000 the first
        // four sit at x = 120, 390, 660 and 930.
        row->setPosition(eng::Vec2(0.12f * W + static_cast<float>(index) * 0.27f * W, 0.65f * H));
        scrollView->addChild(row);
        row->retain();
        rows.push_back(row);
        if (eng::ActionTimeline* rowTimeline = GameHelper::createActionTimeline(kRowFile, "", false)) row->runAction(rowTimeline);
        fillRow(row, product);
        // The index moves only for a row that was really added, so skipped products leave no gap.
        ++index;
    }
    const int n = static_cast<int>(rows.size());
    // Up to three rows fit without widening. With W = 1000, five rows give 1000 + 270 x 1.2 =
    // 1324, which leaves 124 beyond the last row's x of 1200.
    if (n > 3) scrollView->setInnerContainerSize(eng::Size(W + 0.27f * W * (static_cast<float>(n) - 3.8f), H));
}

// Fills the parts common to all products first, then overrides them by ValType, so the order
// matters. Each widget is optional: one missing from the row file is passed over.
void GameShopLayer::fillRow(eng::Node* row, PurchaseMgr::Product* product) {
    const bool chinese = GameHelper::isChinese();
    if (eng::Node* discount = in<eng::Node>(row, "DiscountSprite", kRowFile)) discount->setVisible(product->Discount > 0);
    if (auto* label = in<eng::ui::Text>(row, "DiscountLabel", kRowFile)) {
        label->setString(formatString(TextMgr::VALUE("TID_PURCHASE_DISCOUNT_MSG"), product->Discount));
    }
    if (auto* amount = in<eng::ui::Text>(row, "RealValText", kRowFile)) {
        amount->setFontName(kFont);
        amount->setString(formatString("+%d", product->RealVal));
    }
    auto* price = in<eng::ui::Text>(row, "PriceText", kRowFile);
    if (price) {
        // This text stays for a video row until its countdown replaces it; a gold row overwrites
        // it below with the diamond price.
        price->setString(TextMgr::VALUE(product->PriceTID));
        if (price->getParent()) price->setPositionX(price->getParent()->getContentSize().width / 2);
    }
    if (auto* icon = in<eng::Sprite>(row, "RewardSprite", kRowFile)) icon->setSpriteFrame(product->RewardRes);
    auto* title = in<eng::ui::Text>(row, "T_title", kRowFile);
    if (title) {
        title->setVisible(false);
        if (!chinese) title->setFontName(kFont);
    }
    auto* buttonArt = in<eng::Sprite>(row, "BtSprite", kRowFile);
    if (product->ValType == "gold") {
        if (buttonArt) buttonArt->setSpriteFrame("buy_button_diamonds.png");
        if (price) price->setString(formatString("%d", product->NeedDiamod));
        if (title) title->setString(TextMgr::VALUE("TID_SHOP_COINS"));
    } else if (product->ValType == "video") {
        // Remembering the row here is what lets `refreshVideoTimeText` find its button, dot and
        // price.
        videoRow = row;
        if (buttonArt) buttonArt->setSpriteFrame("buy_button_free.png");
        if (price) {
            price->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            if (price->getParent()) price->setPositionX(price->getParent()->getContentSize().width * 0.6f);
        }
        if (title) title->setString(TextMgr::VALUE("TID_SHOP_COINS"));
    }
    if (auto* buy = in<eng::ui::Button>(row, "BuyBT", kRowFile)) {
        // The product is captured as a bare pointer, so the catalogue entry must outlive the row's
        // button. `isTouch` is read at the tap, so a closing shop sells nothing.
        buy->addTouchEventListener([this, product](eng::Ref*, Touch type) {
            if (type == Touch::ENDED && isTouch) onBuy(product);
        });
    }
}

// Shared by both tabs and told apart by tag. The press shrinks the label and both release and
// cancel restore it, but only a release switches the list.
void GameShopLayer::buttonCallBack(eng::Ref* sender, Touch type) {
    auto* tab = dynamic_cast<eng::ui::Text*>(sender);
    if (!tab) return;
    if (type == Touch::BEGAN) tab->setScale(0.95f);
    if (type == Touch::CANCELED) tab->setScale(1.0f);
    if (type != Touch::ENDED) return;
    tab->setScale(1.0f);
    GameHelper::playButtonEffect();
    if (tab->getTag() == kTagGoldTab) {
        if (goldTab) goldTab->setTouchEnabled(false);
        if (videoTab) videoTab->setTouchEnabled(true);
        if (goldTab) goldTab->setOpacity(255);
        if (videoTab) videoTab->setOpacity(127);
        updateScrollView(kGold, goldTab ? goldTab->getPositionX() + goldTab->getContentSize().width / 2 : 0);
    } else if (tab->getTag() == kTagVideoTab) {
        if (goldTab) goldTab->setTouchEnabled(true);
        if (videoTab) videoTab->setTouchEnabled(false);
        if (goldTab) goldTab->setOpacity(127);
        if (videoTab) videoTab->setOpacity(255);
        updateScrollView(kVideo, videoTab ? videoTab->getPositionX() : 0);
    }
}

// Serves as the money observer and is also called once by `initUI`. The new value is stored before
// the animation starts, so a repeated notification with the same balance does not restart it.
void GameShopLayer::refreshTexts(eng::Ref*) {
    UserData* data = UserData::getInstance();
    const int diamonds = data->getUserDiamondNumber();
    if (diamonds != shownDiamonds) {
        const int old = shownDiamonds;
        shownDiamonds = diamonds;
        if (auto* text = dynamic_cast<eng::ui::Text*>(child("DiamondText"))) {
            GameHelper::upNumbersTextAction(text, old, diamonds, false, true, 10, 1.0f);
        }
    }
    const int gold = data->getUserGoldNumber();
    if (gold != shownGold) {
        const int old = shownGold;
        shownGold = gold;
        if (auto* text = dynamic_cast<eng::ui::Text*>(child("CoinText"))) {
            GameHelper::upNumbersTextAction(text, old, gold, true, true, 10, 1.0f);
        }
    }
}

// Recolours each row's button art and price from the background copy on every tick, so rows that
// have been scrolled take the colours of their new place.
void GameShopLayer::refreshUIsColor(float) {
    eng::Node* background = child("BgSprite");
    if (!renderTexture || !background) return;
    eng::Image* image = renderTexture->newImage();
    if (!image) return;
    for (eng::Node* row : rows) {
        for (const char* name : {"BtSprite", "PriceText"}) {
            if (eng::Node* node = GameHelper::getChild(row, name)) GameHelper::setNodeRGB(background, node, image);
        }
    }
    // newImage hands over a reference, and this runs ten times a second, so leaving it unreleased
    // would pile up whole pictures.
    image->release();
}

void GameShopLayer::refreshVideoTimeText(float) {
    // Outside a video channel nothing here runs, so the row keeps the price and button state from
    // `fillRow` and the check in `doPlayVideo` alone enforces the cool-down.
    if (!ChannelMgr::getInstance()->isVideoChannel() || !videoRow) return;
    const double stored = storedVideoTime();
    const int64_t now = eng::Clock::seconds();
    eng::Node* dot = GameHelper::getChild(videoRow, "RedSprite");
    auto* buy = dynamic_cast<eng::ui::Button*>(GameHelper::getChild(videoRow, "BuyBT"));
    auto* price = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(videoRow, "PriceText"));
    if (!isVideoFreeAt(stored, now)) {
        const int left = videoSecondsLeft(stored, now);
        if (dot) dot->setVisible(false);
        if (buy) buy->setTouchEnabled(false);
        // Minutes and seconds: 600 shows as "10:00", 599 as "09:59" and 1 as "00:01".
        if (price) price->setString(formatString("%02d:%02d", left / 60, left % 60));
        return;
    }
    if (dot) dot->setVisible(true);
    // The button's touch state is rewritten on every tick, so a change made to it elsewhere lasts
    // at most about 0.1 s.
    if (buy) buy->setTouchEnabled(true);
    PurchaseMgr::Product* video = PurchaseMgr::getInstance()->getProduct("Video");
    if (price && video) price->setString(TextMgr::VALUE(video->PriceTID));
}

bool GameShopLayer::isCanPlayVideoTime() const { return isVideoFreeAt(storedVideoTime(), eng::Clock::seconds()); }

void GameShopLayer::onBuy(PurchaseMgr::Product* product) {
    // A box is up (or has just gone): a second box would take the diamonds twice.
    if (UserData::getInstance()->isMessageBoxOpen) return;
    GameHelper::playButtonEffect();
    if (product->ValType == "gold") doDiamondGetGold(product);
    else if (product->ValType == "video") doPlayVideo();
}

// Moves no money itself: it only picks the box. At a price of 100, a balance of 99 opens the
// short-of-diamonds box, while exactly 100 opens the purchase box with the gold and the price.
void GameShopLayer::doDiamondGetGold(PurchaseMgr::Product* product) {
    GameHelper::playButtonEffect();
    MessageBoxUI* box = UserData::getInstance()->getUserDiamondNumber() < product->NeedDiamod
                            ? MessageBoxUI::create(kDiamondsShortTip, 0, 0, false, false, "")
                            : MessageBoxUI::create(kBuyGoldMode, product->RealVal, product->NeedDiamod, false, false, "");
    addMade(this, box, kBoxZ, -1, kScreen, nullptr);
}

void GameShopLayer::doPlayVideo() {
    // The time is checked again here because the button's state is only as fresh as the last tick.
    if (!isCanPlayVideoTime()) return;
    GameHelper::playButtonEffect();
    if (AdsMgr::getInstance()->showVideo()) {
        setTouch(isTouch, false, true, kVideoLock);
        SoundMgr::getInstance()->pauseAll();
        // The cool-down counts from the start of the video, not its end. It is written only when a
        // video was shown, so a failed attempt can be repeated at once.
        eng::UserDefault::getInstance()->setDoubleForKey(kVideoTimeKey, static_cast<double>(eng::Clock::seconds()));
        // Called directly so the countdown appears without waiting for the next tick.
        refreshVideoTimeText(0);
    } else {
        GameHelper::addTipUI(TextMgr::VALUE("TID_PURCHASE_HEART_NOVIDEO_TIPS"), 30, this, false);
    }
}

// Pays the catalogue's amount for "Video"; the notification's sender is not used. The product is
// looked up before anything else, so without it neither sound nor gold follows.
void GameShopLayer::doVideoCompleted(eng::Ref*) {
    PurchaseMgr::Product* video = PurchaseMgr::getInstance()->getProduct("Video");
    if (!video) {
        eng::log("%s: a video completed but the catalogue has no \"Video\" product; nothing is paid", kScreen);
        return;
    }
    // Over a revive offer the sound paused by `doPlayVideo` is left paused here; over other
    // parents it resumes.
    if (!dynamic_cast<GameResurrection*>(getParent())) SoundMgr::getInstance()->resumeAll();
    SoundMgr::getInstance()->playEffect("effect/winning.mp3", false);
    PayOnce reward(PayOnce::Currency::Gold);
    reward.owe(video->RealVal);
    const int paid = reward.pay();
    // The tip shows what pay() returned rather than the amount owed, so the player reads the sum
    // reported as paid.
    GameHelper::addTipUI(formatString(TextMgr::VALUE("TID_GOLD"), paid), 30, this, false);
}

// The flag makes repeated calls harmless during the exit, and clearing `isTouch` stops the Back
// key, the back button and the buy buttons for the same time.
void GameShopLayer::close() {
    if (closing) return;
    closing = true;
    isTouch = false;
    GameHelper::playButtonEffect();
    GameHelper::runButtonAction(child("b_back_frame"), "res/scene/pree_btn_frame.csb");
    GameHelper::runButtonAction(child("b_back"), "res/scene/pree_btn_back.csb");
    if (timeline) timeline->play("out", false);
    // The removal waits for the "out" animation and is scheduled even without a timeline, so the
    // shop still goes away.
    scheduleOnce([this](float) { finishClose(); }, kCloseDelay, kCloseKey);
}

// The notification and the parent's mark come before the removal, since getParent() is needed to
// find which of the three screens opened the shop. With another parent no mark is cleared.
void GameShopLayer::finishClose() {
    eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
    eng::Node* parent = getParent();
    if (auto* revive = dynamic_cast<GameResurrection*>(parent)) {
        revive->setIsGoBuyGold(false);
    } else if (auto* lottery = dynamic_cast<GameLuckyDrawLayer*>(parent)) {
        lottery->setIsGoBuyGold(false);
    } else if (auto* older = dynamic_cast<GameLotteryLayer*>(parent)) {
        older->setIsGoBuyGold(false);
    }
    retain();  // removal may free the shop before this timer returns
    removeFromParentAndCleanup(true);
    release();
}
