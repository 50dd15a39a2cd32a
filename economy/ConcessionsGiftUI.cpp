// The daily discount pack: its goods, prices and countdown, the purchase and closing.
#include "economy/ConcessionsGiftUI.h"

#include <cstdlib>

#include "core/data/FormatString.h"
#include "core/media/GameGirlAnimation.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/PurchaseMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/AddMade.h"
#include "core/ui/GameHelper.h"
#include "core/ui/PayOnce.h"
#include "dialogs/MessageBoxUI.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/spine/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kScreen = "ConcessionsGiftUI";
constexpr const char* kTimeKey = "ConcessionsGiftUI.updateTime";
constexpr int kBoxZ = 10;
// The MessageBoxUI mode that buy() opens when the balance is below the price.
constexpr int kDiamondsShortMode = 2;

using Touch = eng::ui::Widget::TouchEventType;

}  // namespace

ConcessionsGiftUI* ConcessionsGiftUI::create() { return eng::create<ConcessionsGiftUI>(); }

// The label is in tenths of the full price: "5" turns 301 into 150.5, truncated to 150. atof gives
// 0 for text it cannot read, so a bad label ends as price 0, which initConcessionsInfo and buy()
// both take as not for sale.
int ConcessionsGiftUI::priceOf(int value, const std::string& label) {
    const float factor = static_cast<float>(std::atof(label.c_str()));
    return static_cast<int>(factor / 10.0f * static_cast<float>(value));
}

// The label counts the tenths still to pay, so the saving is what is missing to 10: "8" gives (10
// - 8) * 10 = 20. The percent sign is added after formatting, which keeps it out of the format
// string.
std::string ConcessionsGiftUI::savingText(const std::string& label, bool chinese) {
    if (chinese) return label;
    return formatString("%d", static_cast<int>((10 - std::atof(label.c_str())) * 10)) + "%";
}

// Hours are not wrapped at 24, and the minutes are what is left after the whole hours: 3725 gives
// 1 hour, 62 - 60 = 2 minutes and 5 seconds, "01:02:05".
std::string ConcessionsGiftUI::countdownText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const int64_t hours = seconds / 3600;
    return formatString("%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(seconds / 60 - hours * 60),
                        static_cast<int>(seconds % 60));
}

// Takes a gold amount and returns a diamond price. The amount has to match a product exactly;
// nothing is worked out between two products.
int ConcessionsGiftUI::getGoldByDiamonds(int gold) {
    for (PurchaseMgr::Product* product : PurchaseMgr::getInstance()->getProducts()) {
        if (product->RealVal == gold) return product->NeedDiamod;
    }
    return 0;
}

bool ConcessionsGiftUI::init() {
    if (!eng::Layer::init()) return false;
    secondsLeft = GameHelper::nowTimeTo24Difference();
    initConcessionsGiftUI();
    // Paints the countdown at once instead of a second later; it needs timeText, so it follows the
    // scene setup. The call already takes one second off: a difference of 3600 is first shown as
    // 00:59:59.
    updateTime(0);
    schedule([this](float dt) { updateTime(dt); }, 1.0f, kTimeKey);
    listenForBackKey([this] {
        close();
        return true;
    });
    return true;
}

void ConcessionsGiftUI::onExit() { BaseLayer::onExit(); }

// Without a panel this is null, and a dynamic_cast of null stays null, so callers test just the
// final pointer.
eng::Node* ConcessionsGiftUI::child(const std::string& name) const {
    return itemPanel ? GameHelper::findWidget<eng::Node>(itemPanel, name, kSceneFile) : nullptr;
}

void ConcessionsGiftUI::initConcessionsGiftUI() {
    // The gold picture comes with the economy's sheet, read once.
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // Must be done before initConcessionsInfo, which sets the gold picture by its frame name.
    if (!frames->hasSpriteFrame("giftGoldIcon.png")) frames->addSpriteFramesWithFile("res/common/economy_sheet.plist");
    sceneNode = GameHelper::createCsbNode(kSceneFile, "", false);
    if (!sceneNode) {
        eng::log("%s: \"%s\" cannot be loaded; the pack shows nothing and closes on the Back key", kScreen, kSceneFile);
        return;
    }
    addChild(sceneNode);
    eng::Node* root = GameHelper::findWidget<eng::Node>(sceneNode, "root", kSceneFile);
    itemPanel = GameHelper::findWidget<eng::Node>(sceneNode, "vipBg", kSceneFile);
    if (root && __Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(root);
    if (auto* title = dynamic_cast<eng::ui::Text*>(child("t_title"))) title->setString(TextMgr::VALUE("TID_CONCESSIONS_TEXT_TITLE"));
    timeText = dynamic_cast<eng::ui::Text*>(child("t_time"));
    if (timeText) timeText->setString(TextMgr::VALUE("TID_CONCESSIONS_TEXT_TIME"));
    // The tag is how buttonCallBack tells the two buttons apart; a button the scene lacks arrives
    // as null and is skipped.
    auto bind = [this](eng::ui::Button* button, int tag) {
        if (!button) return;
        button->setTag(tag);
        button->addTouchEventListener([this](eng::Ref* sender, Touch type) { buttonCallBack(sender, type); });
    };
    auto* buyButton = dynamic_cast<eng::ui::Button*>(child("b_unlock"));
    if (buyButton) buyButton->setTitleText(TextMgr::VALUE("TID_VIP_BUTTN_BUY"));
    bind(buyButton, kTagBuy);
    bind(dynamic_cast<eng::ui::Button*>(child("CloseBT")), kTagClose);
    // The two steps do not undo each other: initConcessionsInfo may switch the buy button off but
    // never on, so the bought state stays.
    if (UserData::getInstance()->getIsBuyConcessions()) showBought();
    initConcessionsInfo();
}

void ConcessionsGiftUI::showBought() {
    if (auto* buyButton = dynamic_cast<eng::ui::Button*>(child("b_unlock"))) {
        buyButton->setTouchEnabled(false);
        buyButton->setTitleText(TextMgr::VALUE("TID_VIP_TEXT_BUYED"));
    }
}

// Fills the slots with roles, then levels, then gold, under one running slot number. A good enters
// `goods` only after its slot is filled, so what is shown, priced and handed over by buy() is the
// same list. Meant to run once per dialog: nextSlot is not set back here.
void ConcessionsGiftUI::initConcessionsInfo() {
    goods.clear();
    if (!itemPanel) return;
    const ConcessionsInfo bundle = UserData::getInstance()->getConcessionsGoodsInfo();
    const bool chinese = GameHelper::isChinese();
    int value = 0;
    // The next slot's picture and name, or nulls (and a log line) when the scene lacks them.
    auto slot = [this](eng::Sprite*& picture, eng::ui::Text*& name) {
        picture = dynamic_cast<eng::Sprite*>(child(formatString("s_shop_%d", nextSlot)));
        name = dynamic_cast<eng::ui::Text*>(child(formatString("t_shopName_%d", nextSlot)));
        if (picture && name) return true;
        // nextSlot stays put on failure, so the goods that follow look for the same missing slot
        // and are dropped too.
        eng::log("%s: the scene has no picture or name for slot %d; that good is not offered", kScreen, nextSlot);
        return false;
    };
    eng::Sprite* picture = nullptr;
    eng::ui::Text* name = nullptr;
    for (int role : bundle.roleID) {
        auto* row = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(role);
        if (!row) {
            eng::log("%s: role %d has no collection row; it is not offered", kScreen, role);
            continue;
        }
        if (!slot(picture, name)) continue;
        // The sprite is only an anchor here: it stays hidden, and the animated girl takes its
        // position with 0.2 of its height taken off y, 40 for a height of 200.
        picture->setVisible(false);
        picture->setTexture(formatString("gaming/girl/girl_%d.png", role));
        if (eng::spine::SkeletonAnimation* girl = GameGirlAnimation::getInstance()->getGirlAnimation(role)) {
            girl->setPosition(eng::Vec2(picture->getPositionX(), picture->getPositionY() - 0.2f * picture->getContentSize().height));
            girl->setScale(0.4f);
            itemPanel->addChild(girl);
        }
        name->setString(GameHelper::getRoleName(role));
        name->setFontName(kFont);
        // Adds the good's price before discount to the total: a Need_Number of 10 at a
        // DIAMOUND_NUMBER of 5 adds 50.
        value += row->Need_Number * row->DIAMOUND_NUMBER;
        goods.push_back({true, false, false, role});
        ++nextSlot;
    }
    for (int level : bundle.levelID) {
        auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(level);
        if (!row) {
            eng::log("%s: level %d has no collection row; it is not offered", kScreen, level);
            continue;
        }
        if (!slot(picture, name)) continue;
        picture->setScale(0.6f);
        picture->setSpriteFrame(row->LevelImage + ".png");
        name->setString(GameHelper::getLevelName(level));
        name->setFontName(kFont);
        value += row->Need_Number * row->DIAMOUND_NUMBER;
        goods.push_back({false, true, false, level});
        ++nextSlot;
    }
    for (int gold : bundle.coins) {
        if (!slot(picture, name)) continue;
        picture->setScale(1.0f);
        picture->setSpriteFrame("giftGoldIcon.png");
        name->setString(formatString(TextMgr::VALUE("TID_CONCESSIONS_TEXT_GOLD"), gold));
        if (!chinese) name->setFontName(kFont);
        value += getGoldByDiamonds(gold);
        goods.push_back({false, false, true, gold});
        ++nextSlot;
    }
    const std::string supervalu = TextMgr::VALUE("TID_CONCESSIONS_TEXT_SUPERVALU");
    if (auto* saving = dynamic_cast<eng::ui::Text*>(child("t_supervalu"))) {
        saving->setString(savingText(bundle.discount, chinese) + supervalu);
    }
    auto* oldPrice = dynamic_cast<eng::ui::Text*>(child("t_oldPrice"));
    if (oldPrice) oldPrice->setString(formatString(TextMgr::VALUE("TID_CONCESSIONS_TEXT_OLDPRICE"), value));
    // Kept in the member because buy() charges exactly the figure shown here; it is worked out
    // even when the scene has no price texts.
    price = priceOf(value, bundle.discount);
    auto* newPrice = dynamic_cast<eng::ui::Text*>(child("t_newPrice"));
    if (newPrice) newPrice->setString(formatString(TextMgr::VALUE("TID_CONCESSIONS_TEXT_NEWPRICE"), price));
    if (!chinese) {
        if (eng::Node* line = child("s_giftLin")) line->setRotation(10);
        if (newPrice) {
            newPrice->setFontSize(25);
            newPrice->setFontName(kFont);
        }
        if (oldPrice) oldPrice->setFontSize(20);
    }
    // Truncation can end here as well: a value of 1 under the label "5" is 0.5 and becomes 0.
    // buy() repeats the test.
    if (price <= 0) {
        // No price is no gift: a pack without a catalogue value or label is not sold.
        eng::log("%s: the pack's price is %d (value %d, label \"%s\"); it cannot be bought", kScreen, price, value,
                 bundle.discount.c_str());
        if (auto* buyButton = dynamic_cast<eng::ui::Button*>(child("b_unlock"))) buyButton->setTouchEnabled(false);
    }
}

// Counts calls and ignores the time passed in, so it has to run once a second. secondsLeft goes on
// below zero after midnight; countdownText holds the display at zero.
void ConcessionsGiftUI::updateTime(float) {
    secondsLeft -= 1;
    if (timeText) timeText->setString(countdownText(secondsLeft));
}

void ConcessionsGiftUI::buttonCallBack(eng::Ref* sender, Touch type) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!button) return;
    // CANCELED restores the look like ENDED but triggers nothing; the other touch types show the
    // button dimmed, and the buy button shrunk as well.
    const bool released = type == Touch::ENDED || type == Touch::CANCELED;
    button->setOpacity(released ? 255 : 100);
    if (button->getTag() == kTagBuy) button->setScale(released ? 1.0f : 0.95f);
    if (type != Touch::ENDED) return;
    GameHelper::playButtonEffect();
    // Both calls may free the dialog and its buttons, so nothing that uses them may come after.
    if (button->getTag() == kTagClose) close();
    else if (button->getTag() == kTagBuy) buy();
}

void ConcessionsGiftUI::buy() {
    UserData* data = UserData::getInstance();
    // A box is up (or has just gone): a second touch must not open a second one.
    if (data->isMessageBoxOpen) return;
    // Read again: another pack opened the same day may have sold it.
    if (data->getIsBuyConcessions()) {
        showBought();
        return;
    }
    if (price <= 0) return;
    // A balance equal to the price is enough. Nothing has been handed over yet, so the pack stays
    // for sale behind the box.
    if (data->getUserDiamondNumber() < price) {
        addMade(this, MessageBoxUI::create(kDiamondsShortMode, price, 0, false, false, ""), kBoxZ, -1, kScreen, nullptr);
        return;
    }
    PayOnce gold(PayOnce::Currency::Gold);
    // Gold is added up and paid as one sum after the loop, while levels and roles unlock one by
    // one: amounts of 500 and 300 are paid as 800.
    int sum = 0;
    for (const ShopInfo& good : goods) {
        if (good.isGold) sum += good.value;
        else if (good.isLevel) data->setLevelIsUnlock(true, good.value, true, false);
        else if (good.isRole) data->setRoleIsUnlock(true, good.value, true, false);
    }
    gold.owe(sum);
    gold.pay();
    data->setUserDiamondNumber(data->getUserDiamondNumber() - price);
    // Set before closing: the next dialog's setup and buy() both read it and refuse a second sale.
    data->setIsBuyConcessions(true);
    close();
}

// Callers must treat this as their last step, since release() may destroy the dialog.
void ConcessionsGiftUI::close() {
    retain();  // a handler of the dialog's own button may be what removes it
    removeFromParentAndCleanup(true);
    release();
}
