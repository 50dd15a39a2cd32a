// The menu's unlock and ticket dialogs, the free gift by video and the red-packet popup.
// Pending (docs/pending.md): each stands in so the menu's start action, its video observer and
// its popup chain always finish; none of them locks the menu's input.
#include "core/media/SoundMgr.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "menus/GameMenuScene.h"

void GameMenuScene::showUnlockLevelUI(int level) {
    eng::log("GameMenuScene: the level-unlock dialog for level %d is pending", level);
    isCanTouch = true;
}

// A bare node under the dialogs' tag, so the Back key closes it as it will the dialog.
void GameMenuScene::showWorldLevelUI(int level) {
    eng::log("GameMenuScene: the ticket dialog for level %d is pending", level);
    eng::Node* dialog = eng::Node::create();
    addChild(dialog, 0, kTagUnlockDialog);
}

void GameMenuScene::watchVideoGetGift(eng::Ref* /*sender*/) {
    if (isShopOpen) return;
    SoundMgr::getInstance()->resumeAll();
    if (isFreeRunPending) {
        isFreeRunPending = false;
        eng::log("GameMenuScene: the free run after a video is pending");
        return;
    }
    // Only the video the gift button started pays a gift.
    if (!isGiftVideoPending) return;
    isGiftVideoPending = false;
    eng::log("GameMenuScene: the free gift is pending");
}

int GameMenuScene::randomRewards() {
    giftRewardNumber = 1;
    return 0;
}

void GameMenuScene::getRewards(RaffleRewardsInfo* /*reward*/, int amount) {
    eng::log("GameMenuScene: granting a gift of %d is pending", amount);
}

void GameMenuScene::showTovaskRedPaper() { eng::log("GameMenuScene: the red-packet popup is pending"); }
