// The results screen's task messages: the daily-task targets the run reached, one after
// another in the tasks panel, or the promotion line.
#include "dialogs/GameOverUI.h"

#include <algorithm>
#include <memory>

#include "BuildSettings.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "economy/DailyTasksMgr.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Text.h"

// Returns nothing despite its name: it fetches the messages for this level and picks one of two
// uses of the same text widget, the task messages or the promotion line.
void GameOverUI::isFinishTasks() {
    std::vector<LitleTaskObj> messages = DailyTasksMgr::getInstance()->newCompletLittleObjVects(getLevelId());
    if (messages.empty()) {
        showTovaskAds();
        return;
    }
    hasFinishedTasks = true;
    showTaskMessages(messages);
}

// Shows the first message at once and queues one timed action on the panel for each later one.
// Without the panel or the text nothing is shown.
void GameOverUI::showTaskMessages(const std::vector<LitleTaskObj>& messages) {
    if (messages.empty()) return;
    // The sheet has to be in the cache before the icons are looked up by name, here and in the
    // delayed callbacks.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/taskImage.plist",
                                                                  "res/gaming/ui/taskImage.png");
    eng::Node* panel = child("over_tasks_advertising");
    auto* text = dynamic_cast<eng::ui::Text*>(child("t_ads_and_tasks"));
    if (!panel || !text) return;
    if (!GameHelper::isChinese()) text->setFontName(kFont);
    const std::string finished = TextMgr::VALUE("TID_DAILYTASK_FINISH");
    text->setString(messages.front().text + finished);
    eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(messages.front().icon);
    if (!icon) eng::log("GameOverUI: task icon \"%s\" is not in the sheet", messages.front().icon.c_str());
    // Called even with a null icon, because it also hides the mask and shows the round frame.
    addClipAdsSprite(icon);
    // The later messages change the icon whether or not the clip took it: held until the last
    // of their actions goes.
    if (icon) icon->retain();
    // Each queued callback copies this pointer, and the deleter gives back the single retain when
    // the last copy goes. With one message that happens at the end of this method.
    std::shared_ptr<eng::Sprite> held(icon, [](eng::Sprite* sprite) {
        if (sprite) sprite->release();
    });
    // Starts at 1, as message 0 is already showing. Message 2 waits twice kTaskMessageSeconds,
    // then slides out, changes and slides back in 0.4 s. The two moves cancel out, so the panel
    // ends where it began.
    for (size_t i = 1; i < messages.size(); ++i) {
        // Copied by value: the caller's vector is gone by the time the callback runs.
        const LitleTaskObj message = messages[i];
        panel->runAction(eng::Sequence::create(
            eng::DelayTime::create(static_cast<float>(i) * kTaskMessageSeconds),
            eng::EaseIn::create(eng::MoveBy::create(0.2f, eng::Vec2(550, 0)), 1.5f),
            eng::CallFunc::create([text, held, message, finished] {
                text->setString(message.text + finished);
                if (eng::Sprite* later = held.get()) {
                    // An icon missing from the sheet leaves the previous picture beside the new
                    // text.
                    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(message.icon)) {
                        later->setSpriteFrame(frame);
                    }
                }
            }),
            eng::EaseIn::create(eng::MoveBy::create(0.2f, eng::Vec2(-550, 0)), 1.5f)));
    }
}

// Uses the scene's mask sprite as a pattern only: it is hidden, and a clipping node beside it
// shows the icon through the same shape.
void GameOverUI::addClipAdsSprite(eng::Node* icon) {
    auto* mask = dynamic_cast<eng::Sprite*>(child("AdsMask"));
    if (eng::Node* round = child("AdsMaskRound")) {
        round->setLocalZOrder(kDialogZ);
        round->setVisible(true);
    }
    if (!mask) return;
    mask->setVisible(false);
    if (!icon || !mask->getParent()) return;
    const eng::Size iconSize = icon->getContentSize();
    const float side = std::min(iconSize.width, iconSize.height);
    // An icon without a frame has no size: it shows nothing rather than dividing by zero.
    if (side <= 0.0f) return;
    // Fits the shorter side to the mask's width. An icon of 200 by 100 in a mask 80 wide is scaled
    // by 0.8 to 160 by 80, and the clip cuts off the surplus.
    icon->setScale(mask->getContentSize().width / side);
    eng::Sprite* stencil = mask->getSpriteFrame() ? eng::Sprite::createWithSpriteFrame(mask->getSpriteFrame())
                                                  : eng::Sprite::create();
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    clip->setContentSize(mask->getContentSize());
    clip->setAlphaThreshold(0.1f);
    clip->setInverted(false);
    mask->getParent()->addChild(clip);
    // The mask's position is in its parent's space, while the stencil and icon live in the clip's.
    // The conversion needs the clip to have its parent already, hence after addChild.
    const eng::Vec2 point = clip->convertToNodeSpace(mask->getParent()->convertToWorldSpace(mask->getPosition()));
    stencil->setPosition(point);
    icon->setPosition(point);
    clip->addChild(icon);
}

void GameOverUI::showTovaskAds() {
    if (auto* text = dynamic_cast<eng::ui::Text*>(child("t_ads_and_tasks"))) {
        text->setString(GameHelper::isChinese() ? build_settings::kPromotionLineCn : build_settings::kPromotionLineEn);
    }
}
