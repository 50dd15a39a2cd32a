// The menu's daily resets and its popup chain: at most one popup per menu, 0.5 s after it is
// made. Days are the local day of the month (eng::Clock), compared, not counted.
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/AVOSConfigMgr.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/ui/GameHelper.h"
#include "economy/ConcessionsGiftUI.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "menus/GameMenuScene.h"
#include "menus/GameSelectRole.h"
#include "social/FollowWechatGiftUI.h"
#include "social/GameMarketinPop.h"
#include "social/RateUI.h"

namespace {

// The free-level popup of the level-2 gift.
constexpr int kMarketingFreeLevel = 3;
constexpr int kGiftLevel = 2;
constexpr int kFreeGiftsPerDay = 3;
// Counts new days, not launches: the stored counter climbs 0, 1, 2, 3, and the next new day finds
// 3, clears the rate-and-follow turn and starts again from 0.
constexpr int kRateFollowDays = 3;

}  // namespace

void GameMenuScene::updateConcessionsInfo() {
    const int64_t now = eng::Clock::seconds();
    const int day = eng::Clock::localDate(now).day;
    UserData* user = UserData::getInstance();
    // Both tests must pass: another day number than the stored one, and a clock later than the
    // last reset. A clock set back to an earlier date therefore renews nothing.
    if (day == user->getConcessionsDate() || now <= user->getDailyQuestTime()) return;
    user->setDailyQuestTime(static_cast<long>(now));
    user->setConcessionsDate(day);
    user->setIsBuyConcessions(false);
    user->setFreeGiftTimes(kFreeGiftsPerDay);
    GameHelper::randConcessionsInfo();
    for (int id : GameHelper::getLevelIdSort()) {
        // Only locked levels get their free run back; the flag of an unlocked one is left as it
        // was.
        if (!user->getLevelIsUnlock(id)) user->setMusicIsCanFreeRun(id, true);
    }
    // The roles' flags are stored beside the levels', so a new day renews them too.
    for (int id = GameSelectRole::kFirstRole; id <= GameSelectRole::kLastRole; ++id) {
        if (!user->getRoleIsUnlock(id)) user->setRoleIsCanFreeRun(id, true);
    }
}

// The branches are tried in order and the first that applies ends the chain, even when it opens
// nothing. The flags that loadIsShowPopup renews are read before that call, so a new day's reset
// shows its effect from the next run on.
void GameMenuScene::runPopupChain() {
    initPagePos();
    pageCorrection();
    scheduleUpdate();

    UserData* user = UserData::getInstance();
    const bool updateNotice = UmengConfigMgr::getInstance()->isCanShowOfficialDown();
    const bool played = user->getIsPlayedLevelOne();
    const bool giftLevelOpen = user->getLevelIsUnlock(kGiftLevel);
    const bool giftTaken = user->getUserIsReceiveLevel();
    const std::string package = AVOSConfigMgr::getInstance()->getRedPackPkgeName();
    const bool redPacketApp = !package.empty() && PackageUtil::installed(package);

    bool giftPending = played && !giftTaken && !giftLevelOpen;
    const LevelCollectionMsg::LevelCollectionInfo* giftRow = nullptr;
    if (giftPending) {
        // Looked up before the chain starts, because without a row there is no fragment count to
        // give; dropping the gift here lets the later branches have their turn.
        giftRow = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(kGiftLevel);
        if (!giftRow) {
            eng::log("GameMenuScene: level %d has no collection row; its gift is not offered", kGiftLevel);
            giftPending = false;
        }
    }

    if (giftPending) {
        // Sets the fragment count to the full number the level needs, whatever had been collected
        // before.
        user->setMusicCollection(kGiftLevel, giftRow->Need_Number);
        openScreen(GameMarketinPop::create(kMarketingFreeLevel), GameHelper::kPopupZOrder, kTagOwnBack);
    } else if (updateNotice) {
        GameHelper::showUpdateWindow(this);
    } else if (user->getIsCanShowTovaskRedPaper() && redPacketApp) {
        // Cleared before showing, so the popup is tried once and then waits for loadIsShowPopup to
        // set the flag on a new day.
        user->setIsCanShowTovaskRedPaper(false);
        showTovaskRedPaper();
    } else if (!user->getIsShowRecommend()) {
        // Set even when the concession is already bought, so this branch is used up and the next
        // run can reach the ones below.
        user->setIsShowRecommend(true);
        if (!user->getIsBuyConcessions()) {
            openScreen(ConcessionsGiftUI::create(), GameHelper::kPopupZOrder, kTagOwnBack);
        }
    } else if (user->getRateFollowTurn()) {
        if (!RateUI::show(this, GameHelper::kPopupZOrder)) FollowWechatGiftUI::show(this, GameHelper::kPopupZOrder);
    } else {
        // Opens nothing now; the turn set here is first read on the next run.
        user->setRateFollowTurn(true);
    }
    loadIsShowPopup();
}

void GameMenuScene::loadIsShowPopup() {
    const int day = eng::Clock::today().day;
    UserData* user = UserData::getInstance();
    if (day != user->getRunGameDate()) {
        user->setRunGameDate(day);
        user->setIsShowPopup("SHAREGIFTPOPUP", true);
        user->setIsShowPopup("FOLLOWWECHATGIFT", true);
        const int rateDay = user->getRateFollowDay();
        if (rateDay < kRateFollowDays) {
            user->setRateFollowDay(rateDay + 1);
        } else {
            user->setRateFollowTurn(false);
            user->setRateFollowDay(0);
        }
        user->setIsShowRecommend(false);
        user->setUserShareTimes(1);
        user->setIsCanShowTovaskRedPaper(true);
        if (!user->getIsFollowed()) user->setIsShowCommunityRedDot(true);
    }
    if (UmengConfigMgr::getInstance()->isFollowEnabled() && user->getIsShowCommunityRedDot()) {
        if (eng::Node* dot = GameHelper::getChild(this, "s_tkRedDot")) dot->setVisible(true);
    }
}
