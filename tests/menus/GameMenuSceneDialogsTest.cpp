// The main menu's unlock and ticket dialogs, its free gift and its red-packet popup, on a menu
// layer of a running scene. The fixture stands in for what the menu's own buttons and set-up
// do (the gift button's started video, the reward list, the gift button itself).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/tables/CollectionTables.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "dialogs/CoinFlyUI.h"
#include "dialogs/MessageBoxUI.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/base/Random.h"
#include "engine/platform/Device.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "menus/GameSelectRole.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

using testing_support::played;

namespace {

constexpr const char* kAds = "com/framework/common/AdsMgr";
constexpr int kDialogTag = GameMenuScene::kTagUnlockDialog;
// This tag and the next are plain numbers that must match the menu's, unlike the dialog's, which
// is taken from the class: if the menu changes them, the lookups here return null.
constexpr int kAwardTag = 25889;
constexpr int kRedPacketTag = 1874;

}  // namespace

// It stands outside the unnamed namespaces, so its name has external linkage and a header can
// refer to it. The helpers set and read the menu's fields for the tests, which do not touch those
// fields themselves.
class GameMenuSceneDialogsTest : public testing_support::SceneHarness {
protected:
    // The language, the sprite frames and the Java doubles must be in place before create(), since
    // the menu uses them while it is being built. The member language is read on each run, so a
    // test changes it and then calls freshCase() to get a menu in that language.
    void SetUp() override {
        SceneHarness::SetUp();
        eng::Device::setCurrentLanguage(language);
        auto* frames = eng::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("res/common/shop_sheet.plist");
        frames->addSpriteFramesWithFile("res/common/raffle_sheet.plist");
        java();  // the menu asks the Java side from its set-up on
        menu = GameMenuScene::create();
        ASSERT_NE(menu, nullptr);
        scene->addChild(menu);
        advance(2.0);  // the popup chain and the carousel's first "in" are over
        // A fatal failure in SetUp keeps the test body from running, so no test starts on a menu
        // that is still refusing touches.
        ASSERT_TRUE(menu->getIsCanTouch());
    }

    // ---- What the menu's own code does around these operations
    void markGiftVideo() { menu->isGiftVideoPending = true; }
    void setShopOpen(bool open) { menu->isShopOpen = open; }
    void setCanTouch(bool can) { menu->isCanTouch = can; }
    void setCurLevel(int id) { menu->curLevelId = id; }
    void takeRewards() { menu->rewardsList = GameHelper::loadRewardsInfo(); }
    void clearRewards() { menu->rewardsList.clear(); }
    // Makes a bare button only if the menu has none, and turns its touch on at each call, so call
    // it before the gift under test, not after.
    eng::ui::Button* giftButton() {
        if (!menu->videoButton) {
            menu->videoButton = eng::ui::Button::create();
            menu->addChild(menu->videoButton);
        }
        menu->videoButton->setTouchEnabled(true);
        return menu->videoButton;
    }
    int giftAmount() const { return menu->giftRewardNumber; }

    // ---- Looking
    eng::Node* dialog() const { return menu->getChildByTag(kDialogTag); }
    eng::Node* award() const { return menu->getChildByTag(kAwardTag); }
    std::string text(eng::Node* root, const char* name) const {
        auto* label = GameHelper::findWidget<eng::ui::Text>(root, name);
        return label ? label->getString() : "<none>";
    }
    std::string title(eng::Node* root, const char* name) const {
        auto* button = GameHelper::findWidget<eng::ui::Button>(root, name);
        return button ? button->getTitleText() : "<none>";
    }
    // Searched by type because the ticket dialog's box carries no tag; only direct children of the
    // menu are looked at, and the first box wins.
    MessageBoxUI* messageBox() const {
        for (eng::Node* child : menu->getChildren()) {
            if (auto* box = dynamic_cast<MessageBoxUI*>(child)) return box;
        }
        return nullptr;
    }
    void tapIn(eng::Node* root, const char* name) { tap(GameHelper::getChild(root, name)); }
    // The counter's coins fly in over a layer that takes every touch: the tap waits for them.
    void tapAward() {
        // Without flying coins this takes no time; otherwise it steps up to five seconds. The
        // result is not checked, so coins that outlast the limit show up as a tap without effect.
        advanceUntil([this] { return layerOf<CoinFlyUI>(scene) == nullptr; }, 5.0);
        tap(GameHelper::getChild(award(), "rewardsBg"));
    }
    void videoReady(bool ready) { java().answer(std::string(kAds) + ".isVideoReady", ready); }
    // Replaces the table of draw weights by reward type; a single row such as "4,100" makes that
    // type the sure result. Tests write it before the draw and after any freshCase(), which starts
    // over.
    void weights(const std::string& rows) { writeFixture("csv/raffleTypeProb.csv", "Type,Probability\r\n" + rows); }

    GameMenuScene* menu = nullptr;
    eng::LanguageType language = eng::LanguageType::English;  // of the device, set before the menu is made
};

namespace {

// ---- The ticket dialog ----------------------------------------------------------------------

TEST_F(GameMenuSceneDialogsTest, TheTicketDialogPricesTheMissingTicketsAndPaysOrAsksForDiamonds) {
    // The price is 2 diamonds for each ticket missing from 3: with 1 held, 2 x 2 = 4, and with
    // none held, 3 x 2 = 6. Against 5 diamonds that is too much, so nothing is taken and the
    // shortage box opens.
    struct Row {
        const char* name;
        int tickets, diamonds;
        const char* button;
        std::string quantity, content, price;
        int ticketsAfter, diamondsAfter;
        bool shortageBox;
    } rows[] = {
        {"1 ticket, paid", 1, 10, "btn_unlock", "1 / 3",
         "Do you want to spend 4 diamonds to get the 2 tickets for the world level?", "Unlock 4", 4, 6, false},
        {"0 tickets and 5 diamonds: too few", 0, 5, "btn_unlock", "0 / 3",
         "Do you want to spend 6 diamonds to get the 3 tickets for the world level?", "Unlock 6", 0, 5, true},
        {"2 tickets, closed", 2, 0, "btn_back", "2 / 3",
         "Do you want to spend 2 diamonds to get the 1 tickets for the world level?", "Unlock 2", 2, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        freshCase();
        UserData* data = UserData::getInstance();
        data->setUserTicketNumber(r.tickets);
        data->setUserDiamondNumber(r.diamonds);
        // Input is switched off first so that the btn_back row can prove that closing the dialog
        // turns it on again.
        setCanTouch(false);
        menu->showWorldLevelUI(GameMenuScene::kWorldLevelId);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(text(dialog(), "t_Title"), "Not Enough Tickets");
        EXPECT_EQ(text(dialog(), "t_quantity"), r.quantity);
        EXPECT_EQ(text(dialog(), "t_Content"), r.content);
        EXPECT_EQ(title(dialog(), "btn_unlock"), r.price);
        EXPECT_EQ(title(dialog(), "btn_free"), "Free Tickets");
        step(15);
        tapIn(dialog(), r.button);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(data->getUserTicketNumber(), r.ticketsAfter);
        EXPECT_EQ(data->getUserDiamondNumber(), r.diamondsAfter);
        MessageBoxUI* box = messageBox();
        ASSERT_EQ(box != nullptr, r.shortageBox);
        if (box) {
            EXPECT_EQ(box->getMode(), 2);
            EXPECT_NE(box->getTag(), GameMenuScene::kTagOwnBack) << "the ticket dialog's box has no tag";
        }
        if (std::string(r.button) == "btn_back") {
            EXPECT_TRUE(menu->getIsCanTouch());
        }
    }
}

TEST_F(GameMenuSceneDialogsTest, InChineseTheTicketDialogNamesTheMissingTicketsFirst) {
    // Must come before freshCase(), which builds the menu again; the menu from SetUp is still the
    // English one.
    language = eng::LanguageType::Chinese;
    freshCase();
    UserData::getInstance()->setUserTicketNumber(1);
    menu->showWorldLevelUI(GameMenuScene::kWorldLevelId);
    EXPECT_EQ(text(dialog(), "t_Content"), "你还缺少2个入场券才能进入世界关卡\n是否消耗4钻石马上获得？");
    EXPECT_EQ(text(dialog(), "t_Title"), "缺少入场券");
}

TEST_F(GameMenuSceneDialogsTest, TheDialogTakesEveryTouchBeneathIt) {
    // The same tap is made twice, with and without the dialog. The second one opening the shop
    // proves that the first was held back by the dialog and did not simply miss.
    eng::Node* diamonds = GameHelper::getChild(menu, "b_diamond");
    ASSERT_NE(diamonds, nullptr);
    menu->showWorldLevelUI(GameMenuScene::kWorldLevelId);
    step(15);
    tap(diamonds);
    EXPECT_FALSE(menu->getIsShopOpen());
    EXPECT_NE(dialog(), nullptr);
    tapIn(dialog(), "btn_back");
    tap(diamonds);
    EXPECT_TRUE(menu->getIsShopOpen()) << "without the dialog the same tap opens the shop";
}

TEST_F(GameMenuSceneDialogsTest, AFreeRunAfterAVideoOpensRoleSelectionInChartModeWithoutATicket) {
    videoReady(true);
    UserData* data = UserData::getInstance();
    // One ticket is short of the three a normal run needs, and it is still there at the end: the
    // free run neither needs nor uses tickets.
    data->setUserTicketNumber(1);
    setCurLevel(7);  // the carousel moved on: the dialog's own level counts
    menu->showWorldLevelUI(GameMenuScene::kWorldLevelId);
    step(15);
    tapIn(dialog(), "btn_freePlay");
    EXPECT_EQ(java().callsOf(std::string(kAds) + ".showVideo").size(), 1u);
    EXPECT_TRUE(menu->getIsFreeRunPending());
    // The level's free run is used up when the video starts, not when it completes, and it is
    // booked on the dialog's level, leaving level 7 untouched.
    EXPECT_FALSE(data->getMusicIsCanFreeRun(GameMenuScene::kWorldLevelId));
    EXPECT_TRUE(data->getMusicIsCanFreeRun(7));
    EXPECT_NE(dialog(), nullptr) << "the dialog stays open while the video plays";

    // Stands for the video's completion. The pending free run decides what it pays here, so role
    // selection follows and not a gift.
    menu->watchVideoGetGift(nullptr);
    EXPECT_FALSE(menu->getIsFreeRunPending());
    EXPECT_EQ(data->playMode, 2);
    EXPECT_TRUE(data->getIsFreeMusicRuning());
    EXPECT_EQ(data->getUserTicketNumber(), 1);
    advance(1.0);
    step(2);
    EXPECT_NE(runningLayer<GameSelectRole>(), nullptr);
}

TEST_F(GameMenuSceneDialogsTest, WithoutAVideoTheFreeRunShowsTheToastAndLocksInputForASecond) {
    videoReady(false);
    menu->showWorldLevelUI(GameMenuScene::kWorldLevelId);
    step(15);
    tapIn(dialog(), "btn_free");
    EXPECT_FALSE(menu->getIsFreeRunPending());
    EXPECT_FALSE(menu->getIsCanTouch());
    auto* tip = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(scene, "TipText"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getString(), "No video right now. Try again later");
    // 59 frames and one more make the 60 of a full second, so both sides of the end of the lock
    // are checked.
    step(59);
    EXPECT_FALSE(menu->getIsCanTouch());
    step(1);
    EXPECT_TRUE(menu->getIsCanTouch());
    EXPECT_TRUE(UserData::getInstance()->getMusicIsCanFreeRun(GameMenuScene::kWorldLevelId));
}

TEST_F(GameMenuSceneDialogsTest, AfterAFreeRunTheFreePlayButtonIsHiddenForThatLevel) {
    videoReady(true);
    menu->showWorldLevelUI(GameMenuScene::kWorldLevelId);
    EXPECT_TRUE(GameHelper::getChild(dialog(), "btn_freePlay")->isVisible());
    step(15);
    // The free run is spent by this tap, so closing the dialog cancels only the pending video, and
    // the reopened dialog still hides the button.
    tapIn(dialog(), "btn_freePlay");
    tapIn(dialog(), "btn_back");
    EXPECT_FALSE(menu->getIsFreeRunPending()) << "closing forgets the video";
    menu->showWorldLevelUI(GameMenuScene::kWorldLevelId);
    EXPECT_FALSE(GameHelper::getChild(dialog(), "btn_freePlay")->isVisible());
}

// ---- The level-unlock dialog ----------------------------------------------------------------

TEST_F(GameMenuSceneDialogsTest, TheUnlockDialogPricesTheMissingFragments) {
    // With 2 of 5 fragments, 3 are missing and 3 x 10 = 30 diamonds are due. The 40 held would
    // cover that, so the unchanged balance below is not due to a shortage.
    UserData* data = UserData::getInstance();
    data->setMusicCollection(3, 2);  // of 5, at 10 diamonds each
    data->setUserDiamondNumber(40);
    setCanTouch(false);  // as the start press leaves it
    menu->showUnlockLevelUI(3);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(text(dialog(), "t_Title"), "3 level fragments missing");
    EXPECT_EQ(text(dialog(), "t_quantity"), "2 / 5");
    EXPECT_EQ(text(dialog(), "t_Content"), "You need 3 more fragments. Spend 30 diamonds to get them?");
    EXPECT_EQ(title(dialog(), "btn_unlock"), "Unlock 30");
    EXPECT_EQ(title(dialog(), "btn_free"), "Try the lottery");
    step(15);
    tapIn(dialog(), "btn_unlock");
    EXPECT_EQ(dialog(), nullptr);
    // Every level counts as unlocked, so the unlock would store nothing: it takes nothing.
    EXPECT_EQ(data->getUserDiamondNumber(), 40);
    EXPECT_TRUE(menu->getIsCanTouch());
}

TEST_F(GameMenuSceneDialogsTest, ALevelWithoutACollectionRowShowsNoDialog) {
    setCanTouch(false);
    menu->showUnlockLevelUI(99);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(menu->getIsCanTouch());
}

// ---- The free gift --------------------------------------------------------------------------

TEST_F(GameMenuSceneDialogsTest, AnEnergyDrawIsGoldGrantedASecondLaterAndTheLayerClosesOnlyThen) {
    weights("3,100\r\n");
    takeRewards();
    giftButton();
    markGiftVideo();
    UserData* data = UserData::getInstance();
    const int gold = data->getUserGoldNumber();
    menu->watchVideoGetGift(nullptr);
    ASSERT_NE(award(), nullptr);
    EXPECT_TRUE(played("effect/winning.mp3"));
    // The gift is counted off at the draw, 3 to 2, a full second before its gold arrives.
    EXPECT_EQ(data->getFreeGiftTimes(), 2);
    EXPECT_FALSE(menu->getIsCanTouch());
    // The amount is random even though the type is certain, so it is read back from the menu,
    // checked against its range and then used for the texts and the balance.
    const int amount = giftAmount();
    EXPECT_GE(amount, 200);
    EXPECT_LE(amount, 499);
    EXPECT_EQ(text(award(), "t_reward_text"), "Golds");
    EXPECT_EQ(text(award(), "t_reward_number_2"), "x " + std::to_string(amount));

    // 30 frames, then 29, then 1 add up to one second; the early tap in between uses none of them.
    step(30);
    tapAward();
    EXPECT_NE(award(), nullptr) << "a tap in the first second does nothing";
    step(29);
    EXPECT_EQ(data->getUserGoldNumber(), gold);
    step(1);
    EXPECT_EQ(data->getUserGoldNumber(), gold + amount);
    tapAward();
    EXPECT_EQ(award(), nullptr);
    EXPECT_TRUE(menu->getIsCanTouch());
}

TEST_F(GameMenuSceneDialogsTest, TheGiftButtonsVideoPaysTheGiftWhenItCompletes) {
    weights("5,100\r\n");
    videoReady(true);
    // Here the menu's own button starts the video, so the test sets neither the reward list nor
    // the pending mark by hand.
    eng::Node* button = GameHelper::getChild(menu, "b_Video");
    ASSERT_NE(button, nullptr);
    tap(button);
    ASSERT_EQ(java().callsOf(std::string(kAds) + ".showVideo").size(), 1u);
    EXPECT_EQ(award(), nullptr);
    eng::NotificationCenter::getInstance()->postNotification(kNotificationVideoCompleted);
    ASSERT_NE(award(), nullptr);
    EXPECT_EQ(UserData::getInstance()->getFreeGiftTimes(), 2);
    // The first completion cleared the pending mark, so this one is treated like a video the menu
    // did not start.
    eng::NotificationCenter::getInstance()->postNotification(kNotificationVideoCompleted);
    EXPECT_EQ(UserData::getInstance()->getFreeGiftTimes(), 2) << "a second completion pays nothing";
}

TEST_F(GameMenuSceneDialogsTest, ATrailingSIsForTwoOrMoreOnAnEnglishDeviceOnly) {
    // Guards the test against passing for nothing: if the seeds gave only single diamonds, the
    // plural would never have been tried.
    int plural = 0;
    for (bool english : {true, false}) {
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(std::to_string(seed) + (english ? " English" : " Chinese"));
            language = english ? eng::LanguageType::English : eng::LanguageType::Chinese;
            freshCase();
            // Seeded after freshCase(), so that numbers drawn while the menu is set up do not
            // shift the draw under test.
            eng::Random::seed(seed);
            weights("5,100\r\n");
            takeRewards();
            markGiftVideo();
            menu->watchVideoGetGift(nullptr);
            ASSERT_NE(award(), nullptr);
            const int amount = giftAmount();
            EXPECT_GE(amount, 1);
            EXPECT_LE(amount, 3);
            const std::string word = english ? "Diamond" : "钻石";
            EXPECT_EQ(text(award(), "t_reward_text"), word + (english && amount >= 2 ? "s" : ""));
            plural += english && amount >= 2;
        }
    }
    EXPECT_GT(plural, 0) << "some seed drew two or more";
}

TEST_F(GameMenuSceneDialogsTest, TheThirdGiftOfTheDayLeavesTheGiftButtonUntouchable) {
    weights("4,100\r\n");
    takeRewards();
    // Fetched once, before the loop: a further giftButton() call would turn touch on again and
    // hide what the gift did to it.
    eng::ui::Button* button = giftButton();
    UserData* data = UserData::getInstance();
    for (int left : {3, 2, 1}) {
        SCOPED_TRACE(left);
        ASSERT_EQ(data->getFreeGiftTimes(), left);
        markGiftVideo();
        menu->watchVideoGetGift(nullptr);
        EXPECT_EQ(button->isTouchEnabled(), left > 1);
        step(60);
        tapAward();
        ASSERT_EQ(award(), nullptr);
    }
    EXPECT_EQ(data->getFreeGiftTimes(), 0);
}

TEST_F(GameMenuSceneDialogsTest, CompletionsThatAreNotTheGiftsChangeNothing) {
    // In each row one condition alone blocks the gift: the first has the pending mark but an open
    // shop, the second a closed shop but no mark.
    struct Row {
        const char* name;
        bool shopOpen, giftVideo;
    } rows[] = {{"the currency shop is open", true, true}, {"a video the menu did not start", false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        freshCase();
        weights("4,100\r\n");
        takeRewards();
        setShopOpen(r.shopOpen);
        if (r.giftVideo) markGiftVideo();
        menu->watchVideoGetGift(nullptr);
        EXPECT_EQ(award(), nullptr);
        EXPECT_EQ(UserData::getInstance()->getFreeGiftTimes(), 3);
        EXPECT_FALSE(played("effect/winning.mp3"));
    }
}

TEST_F(GameMenuSceneDialogsTest, ADrawThatFindsNothingEndsWithoutAGiftAndGivesInputBack) {
    // Three ways to draw nothing: a weight total of 0, a winning type with no reward behind it,
    // and an empty list although type 4 is certain to win.
    struct Row {
        const char* name;
        std::string weights;
        bool rewards;
    } rows[] = {{"all weights 0", "1,0\r\n4,0\r\n", true},
                {"only type 0 has a share", "0,100\r\n", true},
                {"an empty reward list", "4,100\r\n", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        freshCase();
        weights(r.weights);
        if (r.rewards) takeRewards();
        else clearRewards();
        const int gold = UserData::getInstance()->getUserGoldNumber();
        setCanTouch(false);
        markGiftVideo();
        menu->watchVideoGetGift(nullptr);
        EXPECT_EQ(award(), nullptr);
        EXPECT_TRUE(menu->getIsCanTouch());
        EXPECT_EQ(UserData::getInstance()->getFreeGiftTimes(), 3) << "no gift was used up";
        EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), gold);
        EXPECT_EQ(menu->randomRewards(), -1);
    }
}

TEST_F(GameMenuSceneDialogsTest, AFragmentOfAnOwnedLevelBecomesGoldAndOneWithoutARowGrantsNothing) {
    // Copied by value, so getRewards() works on the test's row and not on the table's own.
    RaffleRewardsInfo owned = *RaffleRewardsMsg::getInstance()->getRaffleInfo(1);  // level 3's fragment
    ASSERT_EQ(owned.Award_Type, 1);
    menu->getRewards(&owned, 2);
    MessageBoxUI* box = messageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMode(), 8);
    EXPECT_EQ(box->getTag(), GameMenuScene::kTagOwnBack);
    // The collection stays at 0 because the fragment is turned into gold, not stored.
    EXPECT_EQ(UserData::getInstance()->getMusicCollection(3), 0);
    // Removed so that the null checks below can only be about the rows that follow.
    box->removeFromParent();

    for (int type : {1, 2}) {
        RaffleRewardsInfo missing;
        missing.Award_Type = type;
        // Both ids point at no row, so it does not matter which of the two a type looks up.
        missing.Level_ID = missing.Role_ID = 99;
        menu->getRewards(&missing, 1);
        EXPECT_EQ(messageBox(), nullptr);
    }
}

TEST_F(GameMenuSceneDialogsTest, EnergyGrowsByOneUpToFive) {
    UserData* data = UserData::getInstance();
    RaffleRewardsInfo energy;
    energy.Award_Type = 3;
    // The pair 4, 5 reaches the limit and 5, 5 stays on it, so a full store is neither exceeded
    // nor reset.
    for (auto [before, after] : std::vector<std::pair<int, int>>{{0, 1}, {3, 4}, {4, 5}, {5, 5}}) {
        data->setRaffleEnergyNumber(before);
        menu->getRewards(&energy, 1);
        EXPECT_EQ(data->getRaffleEnergyNumber(), after) << before;
    }
}

// ---- The red-packet popup -------------------------------------------------------------------

TEST_F(GameMenuSceneDialogsTest, TheRedPacketCopiesItsTextAndOpensItsApp) {
    java();
    menu->showTovaskRedPaper();
    eng::Node* popup = menu->getChildByTag(kRedPacketTag);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(menu->getIsCanTouch());
    tapIn(popup, "ReceiveBT");
    EXPECT_EQ(menu->getChildByTag(kRedPacketTag), nullptr);
    EXPECT_TRUE(menu->getIsCanTouch());
    const auto copies = java().callsOf("com/framework/common/Share.copyMgr");
    ASSERT_EQ(copies.size(), 1u);
    // Only that some text was copied is checked, so its wording can change freely.
    EXPECT_FALSE(copies[0].args.at(0).empty());
    EXPECT_EQ(java().callsOf("com/framework/common/PackageUtil.openThirdApp").size(), 1u);
}

}  // namespace
