// GameMapsLayer: the run events (registration and handlers) and the jump toward the next note.
#include <cmath>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/ui/ImageView.h"
#include "run/GameMapsLayer.h"
#include "run/GameMusicNote.h"
#include "run/GameRole.h"
#include "run/JumpSolver.h"
#include "run/NoteObj.h"

namespace {

// Turns the run's custom events into changes of the role's state, the run flags, the tally and the
// score display. messageListening registers the handlers and removeMessageListening takes them off
// by name. Events about a note carry it as user data. For a jump, roleJumpData uses that note to
// choose jumpSpeed and gravity, which updateRolePos then applies frame by frame. The long-note and
// double-hit events set isLongNote and isSprint, which suspend that motion until their closing
// events clear them.
constexpr int kStreakForLife = 40;
// "gameOver" (lower-case g) is registered and posted by nothing; it is removed all the same.
constexpr const char* kStaleGameOver = "gameOver";

// The cast is unchecked: a poster must pass a NoteObj or null. The handlers that use the result
// test it for null.
NoteObj* noteOf(eng::EventCustom* event) { return static_cast<NoteObj*>(event->getUserData()); }

}  // namespace

void GameMapsLayer::messageListening() {
    auto on = [this](const char* name, std::function<void(eng::EventCustom*)> handler) {
        eng::EventListenerCustom* listener = getEventDispatcher()->addCustomEventListener(name, std::move(handler));
        // Each entry of listeners_ owns this extra reference, so whoever empties the list owes one
        // release per entry.
        listener->retain();
        listeners_.push_back(listener);
    };
    // In the order of kRunEventNames.
    on(kEventLongStart, [this](eng::EventCustom* event) {
        NoteObj* note = noteOf(event);
        if (!note) return;
        role->addEffect();
        flyPosY = note->getLongEndPosY();
        // A track that does not move gives the flight height at once.
        const float step = musicNote ? musicNote->getFrameStep() : 0;
        // Distance over step gives frames, and 60 frames make a second: 120 px at 2 px a frame is
        // 60 frames, so 1 s.
        const float time = step > 0 ? std::fabs(flyPosY - note->getPositionY()) / step / 60 : 0;
        role->setFlyPosY(flyPosY, std::isfinite(time) ? time : 0);
        role->setRoleState(12);
        isLongNote = true;
        tally().flightCount += 1;
        schedule([this](float dt) { updateLongNoteEffect(dt); }, 0.1f, "updateLongNoteEffect");
        particleAction(false);
    });
    on(kEventChangeBpm, [this](eng::EventCustom*) {
        // The event's own data is not read, so the track must already hold the new tempo when this
        // is posted.
        if (musicNote) role->setActionTimeScale(musicNote->getCurBpm());
    });
    on(kEventRoleJump, [this](eng::EventCustom* event) {
        role->setRoleState(10);
        if (NoteObj* next = noteOf(event)) {
            roleJumpData(next);
        } else {
            jumpSpeed = kStandardJumpSpeed;  // gravity stays as the last jump left it
        }
    });
    on(kEventLongOver, [this](eng::EventCustom*) {
        role->setRoleState(15);
        isLongNote = false;
        role->removeSprintEffect();
        role->removeEffect();
        particleAction(true);
        // The finish waits for the hold, and only for a living run: lifting the finger after
        // dying on the last hold must not finish the level under the revive offer.
        if (isWaitLongOver && !isDead) gameComplete();
        unschedule("updateLongNoteEffect");
    });
    on(kEventRoleDoubleHit, [this](eng::EventCustom*) {
        role->setRoleState(14);
        isSprint = true;
        tally().glideCount += 1;
        particleAction(false);
    });
    on(kEventRoleDoubleHitOver, [this](eng::EventCustom*) {
        role->setRoleState(11);
        role->removeSprintEffect();
        isSprint = false;
        particleAction(true);
    });
    on(kEventFlyEffect, [this](eng::EventCustom*) { role->addFlyEffect(); });
    on(kEventUpdateMaps, [this](eng::EventCustom*) { startBeat += 200; });
    on(kEventPause, [this](eng::EventCustom* event) {
        // A second stop in the same frame would stack a second overlay.
        if (isTutorialOver || isPause) return;
        NoteObj* note = noteOf(event);
        // A visible timer means the assist is counting down. It is ended outright, tick included,
        // and the go-on handler does not start it again.
        if (autoTimer && autoTimer->isVisible()) {
            autoTime = 0;
            isAutoPlay = false;
            autoTimer->setVisible(false);
            UserData::getInstance()->setIsTest(false);
            unschedule("autoCountdown");
        }
        doPause(false);
        SoundMgr::getInstance()->pauseAll();
        isPause = true;
        const int category = note ? note->getCategory() : 0;
        if (category == 5 && musicNote) musicNote->setGlidePauseOver();
        // Category 5 keeps its own tip even in a sprint; other categories show tip 2 there.
        // Outside a sprint, category 3 gives TID_TUTORIAL_TIPS_3, and a stop without a note gives
        // number 0.
        const std::string textId =
            isSprint && category != 5 ? "TID_TUTORIAL_TIPS_2" : formatString("TID_TUTORIAL_TIPS_%d", category);
        addTutorialBg(TextMgr::VALUE(textId));
    });
    on(kEventNewGame, [](eng::EventCustom*) {});
    on(kEventGoOnGame, [this](eng::EventCustom*) {
        isPause = false;
        doResume();
    });
    on(kEventResurgence, [this](eng::EventCustom*) { playResurgenceAnimation(); });
    auto streak = [this] {
        UserData* data = UserData::getInstance();
        // Perfect and cool hits share this streak. Hits during an SOS autoplay are left out, while
        // those of another autoplay count.
        if (!(data->getIsSos() && isAutoPlay)) comboNum += 1;
        // The count restarts at 40 even when lifeNum is above 2 and no life is added, so a full
        // streak is not saved up for later.
        if (comboNum >= kStreakForLife && isLifeModel) {
            if (lifeNum <= 2) addGameLife();
            comboNum = 0;
        }
    };
    on(kEventPerfect, [this, streak](eng::EventCustom*) {
        tally().perfectCount += 1;
        showScoreMsg(3);
        streak();
    });
    on(kEventGameOver, [this](eng::EventCustom*) { loadGameOverLayer(false); });
    on(kEventCool, [this, streak](eng::EventCustom*) {
        tally().coolCount += 1;
        streak();
        showScoreMsg(2);
    });
    on(kEventPass, [this](eng::EventCustom*) {
        tally().passCount += 1;
        showScoreMsg(1);
    });
    on(kEventMiss, [this](eng::EventCustom* event) {
        tally().missCount += 1;
        NoteObj* note = noteOf(event);
        // The note's tag serves as its place in the level: tag 50 of 200 notes puts the bar at 25.
        const uint64_t total = level().noteTotal;
        // No notes counted: the bar stays at its start.
        const float percent =
            note && total > 0 ? static_cast<float>(note->getTag()) * 100.0f / static_cast<float>(total) : 0;
        setProgressPercent(percent);
    });
}

// An event registered above must also be in kRunEventNames, or its handler, which captures this,
// stays registered after this call.
void GameMapsLayer::removeMessageListening() {
    for (const char* name : kRunEventNames) getEventDispatcher()->removeCustomEventListeners(name);
    getEventDispatcher()->removeCustomEventListeners(kStaleGameOver);
}

// Aims the jump at the next note, which must not be null. It takes the height difference and the
// frames until the note arrives, then asks searchApex for a matching speed and gravity. Each
// fallback sets both standard values, so no gravity from an earlier jump is left over.
void GameMapsLayer::roleJumpData(NoteObj* next) {
    tally().jumpCount += 1;
    auto standardJump = [this] {
        jumpSpeed = kStandardJumpSpeed;
        gravity = kStandardGravity;
    };
    eng::Node* box = role->getRoleBoxNode();
    eng::Vec2 rolePos = box->getParent()->convertToWorldSpace(box->getPosition());
    // Role and note can have different parents, so the role's point is brought into the note's
    // space before the two are subtracted.
    if (next->getParent()) rolePos = next->getParent()->convertToNodeSpace(rolePos);
    const float nx = next->getPositionX();
    const float ny = next->getPositionY();
    const float boxHeight = role->getRoleBoundingBox().size.height;
    const float speed = musicNote ? musicNote->getSpeed() : 0;
    // Positive when the role's measuring point is higher than the note's. Image 1 is measured at
    // half its height below its position, other images at the position itself.
    const float dy = next->getImageID() == 1 ? rolePos.y - (ny - 0.5f * next->getContentSize().height)
                                             : (rolePos.y + 0.5f * boxHeight) - ny;
    const float g = std::fabs(dy);
    // A track that does not move has no flight time to solve for.
    if (!(speed > 0)) {
        standardJump();
        return;
    }
    const float frames = (nx - rolePos.x) / speed;
    // This is a rise of 17.5 frames plus a free fall of g + 183.75 at 1.2 a frame squared. With g
    // = 0 both parts are 17.5, so a note more than 35 frames away gets the standard jump.
    if (17.5f + std::sqrt((g + 183.75f) * 2 / 1.2f) < frames) {
        standardJump();
        return;
    }
    const ApexJump jump = searchApex(g, frames, dy > 0, g);
    if (!jump.finite) {
        eng::log("GameMapsLayer: no jump solves %g px in %g frames; the standard jump instead",
                 static_cast<double>(dy), static_cast<double>(frames));
        standardJump();
        return;
    }
    gravity = jump.gravity;
    jumpSpeed = jump.speed;
}

// Also stores the gravity that belongs to the returned speed, so a call changes the motion already
// under way.
float GameMapsLayer::getStartSpeed(float dy, float frames, bool upward) {
    const ApexJump jump = startJump(dy, frames, upward, "GameMapsLayer");
    gravity = jump.gravity;
    return jump.speed;
}

void GameMapsLayer::updateMaps() {}

void GameMapsLayer::updateLongNoteEffect(float /*dt*/) { touchLoadingEffect(); }
