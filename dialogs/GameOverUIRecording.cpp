// The results screen's ripples and recording button, and the replay panel after a coin fly-in.
#include "dialogs/GameOverUI.h"

#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"

// Counts calls, not seconds, so the pace of the ripples follows the frame rate; the dt argument is
// ignored. The counter stands still while recording is unavailable or the scene is not loaded.
void GameOverUI::update(float) {
    if (!isRecordAvailable || !rootNode) return;
    if (++frameCounter < kRippleFrames) return;
    frameCounter = 0;
    if (rippleMissing) return;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(kRippleFrame);
    if (!frame) {
        // Once: the frame does not come back while the screen lives.
        eng::log("GameOverUI: no sprite frame \"%s\"; the ripples are left out", kRippleFrame);
        rippleMissing = true;
        return;
    }
    eng::Sprite* ripple = eng::Sprite::createWithSpriteFrame(frame);
    ripple->setPosition(eng::Vec2(rootSize.width * 0.574f, rootSize.height * 0.68f));
    ripple->setScale(0.0f);
    ripple->setRotation(45.0f);
    rootNode->addChild(ripple, 0);
    // Fading and growing run together over the same time; RemoveSelf must come last, or spent,
    // invisible ripples would pile up under rootNode.
    ripple->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::FadeOut::create(kRippleSeconds), eng::ScaleTo::create(kRippleSeconds, 2.0f)),
        eng::RemoveSelf::create()));
}

// Only stops new ripples: those already growing finish and remove themselves.
void GameOverUI::stopRipples() { isRecordAvailable = false; }

// Both widgets are hidden before the availability check, so an unavailable recorder leaves neither
// on screen. Here only the button is shown again; the panel waits for inCoinFlyUi().
void GameOverUI::setUpRecording(bool available) {
    eng::Node* rec = child("rec");
    if (rec) {
        rec->setLocalZOrder(kDialogZ);
        rec->setVisible(false);
    }
    auto* recBg = dynamic_cast<eng::ui::Widget*>(child("recBg"));
    if (recBg) {
        recBg->setTouchEnabled(false);
        recBg->setVisible(false);
        if (auto* cover = dynamic_cast<eng::Sprite*>(GameHelper::getChild(recBg, "levelCover"))) {
            // A level without a collection row keeps the scene file's cover.
            if (const auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(getLevelId())) {
                cover->setSpriteFrame(row->LevelImage + ".png");
            }
        }
    }
    // Set before the early return because update() reads it on every frame: false must reach it
    // too.
    isRecordAvailable = available;
    if (!available) return;
    UserData* data = UserData::getInstance();
    auto* recButton = dynamic_cast<eng::ui::ImageView*>(rec);
    if (recButton) {
        recButton->setVisible(true);
        recButton->setTouchEnabled(true);
        recButton->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) recordButtonReleased();
        });
    } else if (rec) {
        eng::log("GameOverUI: \"rec\" in \"%s\" is not an image widget; it takes no touch", kSceneFile);
    }
    if (recBg) {
        recBg->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type != eng::ui::Widget::TouchEventType::ENDED) return;
            // The setting is read at the touch, not at set-up, since the player can switch
            // recording off while the panel is showing.
            if (acceptsInput() && UserData::getInstance()->getIsRec()) __Platform::displayRecordingContent();
        });
    }
    // Brings the saved setting in line with the platform. Setting on and recorder running shows
    // "rec_02.png"; setting on but recorder idle shows "rec_01.png" and clears the setting, so the
    // next press counts as switching on.
    if (!data->getIsRec()) return;
    if (__Platform::getIsRecording()) {
        if (recButton) recButton->loadTexture("rec_02.png", eng::ui::Widget::TextureResType::PLIST);
    } else {
        if (recButton) recButton->loadTexture("rec_01.png", eng::ui::Widget::TextureResType::PLIST);
        data->setIsRec(false);
    }
}

// A toggle on the saved setting: the stored value, not the picture on the button, decides which
// way a press goes.
void GameOverUI::recordButtonReleased() {
    if (!acceptsInput()) return;
    GameHelper::playButtonEffect();
    UserData* data = UserData::getInstance();
    auto* recButton = dynamic_cast<eng::ui::ImageView*>(child("rec"));
    if (data->getIsRec()) {
        data->setIsRec(false);
        GameHelper::addTipUI(TextMgr::VALUE("TID_REC_OFF"), 30, this, false);
        if (recButton) recButton->loadTexture("rec_01.png", eng::ui::Widget::TextureResType::PLIST);
    } else {
        __Platform::inquirePermission();
        data->setIsRec(true);
        GameHelper::addTipUI(TextMgr::VALUE("TID_REC_ON"), 30, this, false);
        if (recButton) recButton->loadTexture("rec_02.png", eng::ui::Widget::TextureResType::PLIST);
    }
}

// Needs both the player's setting and a recorder that is running; otherwise there is nothing to
// replay and the panel stays hidden.
void GameOverUI::coinFlyOver() {
    UserData* data = UserData::getInstance();
    if (!data->getIsRec() || !__Platform::getIsRecording()) return;
    scheduleOnce([this](float) { inCoinFlyUi(); }, kReplayButtonDelay, "inCoinFlyUi");
}

// Undoes the hiding and the touch lock that setUpRecording() put on the panel.
void GameOverUI::inCoinFlyUi() {
    auto* recBg = dynamic_cast<eng::ui::Widget*>(child("recBg"));
    if (!recBg) return;
    recBg->setTouchEnabled(true);
    recBg->setVisible(true);
    // The jump to 0.6 gives the elastic ease a distance to cover: it swings past 1.0 and settles
    // there after 0.5 s.
    recBg->setScale(0.6f);
    recBg->runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(0.5f, 1.0f), 0.3f));
}
