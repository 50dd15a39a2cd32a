// GameMusicNote: choosing and judging the tapped note, reporting the hit, long-note holds,
// sprints and the hit effects.
#include <algorithm>
#include <cmath>

#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "run/GameMusicNote.h"
#include "run/NoteJudge.h"
#include "run/NoteObj.h"

namespace {

constexpr float kHoldReach = 50;  // a held piece is taken this far right of the hit line
// Drawn at this z in the track node, whereas the diffuse ring's z orders it among the children of
// its note.
constexpr int kPillarZ = 10;
constexpr int kEffectZ = 10;
constexpr uint8_t kEffectOpacity = 140;

// Callers use the result without a null check. A missing frame therefore yields an empty sprite,
// which still runs the timed actions and the callbacks that clean up after the effect.
eng::Sprite* effectSprite(const std::string& frameName) {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    eng::log("note track: no sprite frame \"%s\"; the effect has no image", frameName.c_str());
    return eng::Sprite::create();
}

}  // namespace

// Walks the notes in chart order and gives the tap to the first one judgeTap accepts, so one tap
// judges at most one note even when several are within range.
bool GameMusicNote::noteTouchBegan(const eng::Vec2& rolePosition, const eng::Rect& roleBox) {
    UserData* data = UserData::getInstance();
    const bool autoplay = data->getIsTest() || data->getIsSos();
    // The role's position is brought into track space and raised by half the box height, so a box
    // 70 high is compared 35 above its base.
    const float targetHeight = convertToNodeSpace(rolePosition).y + roleBox.size.height * 0.5f;
    for (size_t i = 0; i < notes.size(); ++i) {
        NoteObj* note = notes[i];
        if (!note->getIsMayTouch() || !note->isVisible()) continue;
        // The next note in the chart that needs a touch. It stays null after the last such note,
        // and the jump event then carries a null payload.
        NoteObj* nextNote = nullptr;
        for (size_t k = i + 1; k < notes.size(); ++k) {
            if (notes[k]->getIsNeedTouch() != 0) {
                nextNote = notes[k];
                break;
            }
        }
        const float dx = std::fabs(note->getPositionX() - getHitLineX());
        float y = note->getPositionY();
        const int imageId = note->getImageID();
        // For these images the height compared is half the bounding box above the note's position.
        if (imageId == 1 || imageId == 4 || imageId == 5) y += note->getBoundingBox().size.height * 0.5f;
        const float dy = std::fabs(y - targetHeight);
        const Judgement judgement = judgeTap(dx, dy, note->getCategory() == 3, autoplay);
        if (judgement == Judgement::None) continue;
        touchNoteMsg(note, judgementName(judgement), nextNote);
        // Return at once: the handlers reached through touchNoteMsg may drop notes, so the loop
        // must not go on over the list.
        return true;
    }
    return false;
}

// Reports one hit in a fixed order: cues, the callback, the tempo, the flags, the event of the
// category, the judgement event and last the effect, which alters how the note looks.
void GameMusicNote::touchNoteMsg(NoteObj* note, const std::string& judgement, NoteObj* nextNote) {
    if (!note || note->getIsNeedTouch() == 0) return;
    // The handlers run inside this call and may drop the note from the track.
    note->retain();
    lastJudgement = judgement;
    const std::vector<std::string>& names = note->getEffectNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (i != 1) playEffectName(note, i);  // the second one plays at the hit line
    }
    touchCount += 1;
    if (callback) {
        // The callback can read the running hit number from the tag, and addLightPillar later
        // copies it to the pillar. Without a callback the tag keeps its old value.
        note->setTag(static_cast<int>(touchCount));
        callBack(note);
    }
    // Zero means that the note brings no tempo change. This comes before the switch because
    // scheduleSprintEnd works out its delay from the frame step.
    if (note->getBpm() != 0) changeTempo(note->getBpm(), true);
    // Cleared so that a second tap cannot judge the same note again.
    note->setIsMayTouch(false);
    note->setIsUpdate(false);

    switch (note->getCategory()) {
    case 3:
        // Zero counts as unset; the hold then uses the head's own height.
        if (note->getLongEndPosY() == 0) note->setLongEndPosY(note->getPositionY());
        longEndY = note->getLongEndPosY();
        // Set before the hold opens, because longNoteStep takes only pieces whose number equals
        // this one.
        heldLongNote = longNoteOf(note);
        post(kEventLongStart, note);
        isLongOver = false;
        isLongTouch = true;
        break;
    case 5:
        scheduleSprintEnd(note);
        break;
    case 4:
        // Once posted, the double-hit event is held back until setComBoOver is called, so further
        // notes of this category do not repeat it.
        if (isComBoOver) post(kEventRoleDoubleHit);
        isSprinting = true;
        isComBoOver = false;
        break;
    case 1:
        post(kEventRoleJump, nextNote);
        break;
    default:
        break;
    }
    if (!lastJudgement.empty()) post(lastJudgement.c_str());
    addHitEffect(note);
    note->release();
}

// The image is tested before the category: a category 3 note with image 4 gets the rising sprite,
// not the ring.
void GameMusicNote::addHitEffect(NoteObj* note) {
    const int imageId = note->getImageID();
    if (imageId == 4 || imageId == 5) {
        eng::Sprite* rise = effectSprite("shengqi.png");
        rise->setAnchorPoint(eng::Vec2(0.5f, 0));
        rise->setPosition(note->getContentSize().width * 0.5f, -2);
        // With its anchor at the bottom and no height at first, the sprite grows upwards for 0.1
        // s, then fades for 0.3 s.
        rise->setScale(1, 0);
        note->addChild(rise);
        rise->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.0f), eng::FadeOut::create(0.3f)));
    } else if (imageId == 3 || note->getCategory() == 3) {
        addDiffuseEffect(note, false);
    } else if (imageId == 1) {
        addLightPillar(note);
    } else {
        note->setVisible(false);
    }
}

// The pillar is a child of the track, not of the note, so the note's shrinking to a tenth does not
// shrink it too. It stretches for 0.3 s, then widens and fades for another 0.3 s.
void GameMusicNote::addLightPillar(NoteObj* note) {
    note->stopAllActions();
    note->setScale(1.0f);
    note->setCascadeOpacityEnabled(false);
    note->runAction(eng::ScaleTo::create(0.3f, 0.1f));

    eng::Sprite* pillar = effectSprite("yuanzhu.png");
    pillar->setPosition(note->getPositionX() - 8, note->getPositionY());
    pillar->setBlendFunc(eng::BlendFunc{eng::BlendFunc::SRC_ALPHA, eng::BlendFunc::ONE});
    pillar->setOpacity(kEffectOpacity);
    pillar->setTag(note->getTag());
    pillar->setColor(GameHelper::getLevelBgColor(levelId));
    pillar->setScale(0.3f, 0.1f);
    addChild(pillar, kPillarZ);
    // This reference belongs to pillarEffects and is released when the pillar is taken off that
    // list.
    pillar->retain();
    pillarEffects.push_back(pillar);
    pillar->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.3f, 0.3f, 2.0f),
        eng::Spawn::create(eng::EaseSineOut::create(eng::ScaleTo::create(0.3f, 20.0f, 1.0f)),
                           eng::FadeOut::create(0.3f)),
        eng::CallFunc::create([this, pillar]() {
            // The pillar is touched only if the list still holds it, since otherwise the list's
            // reference may already be gone. That reference also keeps it alive through the
            // removal from its parent.
            auto found = std::find(pillarEffects.begin(), pillarEffects.end(), pillar);
            if (found == pillarEffects.end()) return;
            pillarEffects.erase(found);
            pillar->removeFromParentAndCleanup(true);
            pillar->release();
        })));
}

void GameMusicNote::addDiffuseEffect(NoteObj* note, bool isPiece) {
    note->stopAllActions();
    // Without this, the note's zero opacity would pass down to the ring and the flash, which are
    // its children.
    note->setCascadeOpacityEnabled(false);
    note->setScale(0.8f);
    note->setOpacity(0);
    // Must run before the ring and the flash are added, or they would be hidden as well.
    for (eng::Node* child : note->getChildren()) child->setVisible(false);
    // The centre is where the note's centred decoration stands.
    const eng::Vec2 centre = note->getChildren().empty()
                                 ? eng::Vec2(note->getContentSize().width * 0.5f, note->getContentSize().height * 0.5f)
                                 : note->getChildren().front()->getPosition();

    eng::Sprite* ring = effectSprite("yuanx.png");
    ring->setPosition(centre);
    ring->setBlendFunc(eng::BlendFunc{eng::BlendFunc::SRC_ALPHA, eng::BlendFunc::ONE});
    ring->setOpacity(kEffectOpacity);
    ring->setColor(GameHelper::getLevelBgColor(levelId));
    ring->setScale(0.1f);
    note->addChild(ring, kEffectZ);
    ring->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(0.5f, 15.0f), eng::FadeOut::create(0.5f)),
        eng::CallFunc::create([this, note, isPiece]() {
            note->stopAllActions();
            // After 0.5 s a long piece is dropped from the track, while a head is only hidden.
            if (isPiece) {
                dropLongPiece(note);
            } else {
                note->setVisible(false);
            }
        })));

    eng::Sprite* flash = effectSprite("note_3_1.png");
    flash->setPosition(centre);
    note->addChild(flash);
    flash->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.1f), eng::RemoveSelf::create()));
}

void GameMusicNote::scheduleSprintEnd(const NoteObj* note) {
    // The time the track needs to bring the point a beat and 10 px past the note to the hit line.
    const float distance = std::fabs(getHitLineX() - (note->getPositionX() + beatWidth + 10));
    // frameStep × 60 is pixels per second. For a note on the hit line with a beat width of 71, the
    // distance is 81, and a frame step of 3 gives 81 / 180 = 0.45 s.
    const float delay = frameStep > 0 ? distance / (frameStep * 60) : 0;
    if (delay > 0) {
        // A fresh key for each timer keeps a second sprint end from colliding with one still
        // waiting.
        scheduleOnce([this](float) { endSprint(); }, delay, formatString("sprintOver%d", ++nextTimerId));
    } else {
        endSprint();
    }
}

// Letting go early does not clear the hold flags here; it marks the held note as pending, before
// the event, so that handlers already see which note was broken off.
void GameMusicNote::noteTouchEnd() {
    if (isLongOver || !isLongTouch) return;
    isLongPending = true;
    pendingLongNote = heldLongNote;
    post(kEventLongOver);
}

// Posts the same event as an early release. Handlers can tell them apart by isLongPending, which
// is false here and true there, so the flags are set first.
void GameMusicNote::endHoldAt(NoteObj* end) {
    end->setIsMayTouch(false);
    isLongOver = true;
    isLongTouch = false;
    isLongPending = false;
    post(kEventLongOver);
}

// One piece a frame, and only of the long note being held: the pieces of an earlier note that
// was not held may still be on the track.
void GameMusicNote::longNoteStep() {
    // With a visible width of 1000 the hit line is at 300, and pieces are taken from x = 350
    // leftwards.
    const float reach = getHitLineX() + kHoldReach;
    for (NoteObj* piece : longPieces) {
        if (!piece->getIsMayTouch() || piece->getPositionX() > reach || isLongOver) continue;
        if (longNoteOf(piece) != heldLongNote) continue;
        // Keeps the piece valid until the end of this block, whatever the handlers or
        // dropLongPiece release.
        piece->retain();
        if (piece->getTag() != kLongEndTag) {
            post(kEventFlyEffect, piece);
            dropLongPiece(piece);
        } else {
            endHoldAt(piece);
            // The end piece stays for the 0.5 s of its ring, whose callback drops it. endHoldAt
            // has already made it untouchable, so it is not taken twice.
            addDiffuseEffect(piece, true);
        }
        piece->release();
        // Leaving here also matters because dropping a piece may change longPieces while the loop
        // is walking it.
        return;
    }
}
