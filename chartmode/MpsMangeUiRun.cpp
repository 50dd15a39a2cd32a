// The running spawner: the tempo and spawn timers, the song's timer, spawning (holds as pieces
// about 40 px apart), the per-frame motion, the judge, releases, queries, death and revive.
#include "chartmode/MpsMangeUi.h"

#include <algorithm>
#include <cmath>

#include "chartmode/BeanNote.h"
#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scheduler.h"

namespace {

// Runs a chart on two clocks: a keyed timer that ticks once a beat and spawns notes, and a
// per-frame update that moves them. Notes pass from pendingNotes through addNote into liveNotes,
// and leave once they are left of x = 0. Player taps, held pieces and auto play all end in
// touchNoteMsg, which sets noteState to 2 so that a note is not judged again; 1 marks a hold piece
// whose finger is down. A tempo must be taken by setNewBpm before the first note is spawned,
// because the spawn maths divides by curBpm. Event handlers can end the run or free the spawner
// mid-call, so the code that posts holds references and walks copies.
constexpr float kFrameTime = 1.0f / 60;
// Judging windows: distance from the hit line, px.
constexpr float kPerfectWindow = 40;
constexpr float kCoolWindow = 80;
constexpr float kPassWindow = 110;
// A note this far behind the role is missed, px.
constexpr float kMissDistance = 110;
// A one-piece hold ends this long after its hit, s.
constexpr float kShortHoldTime = 0.15f;
// A timer due at once still waits for the next frame: the scheduler reads 0 as "no delay".
constexpr float kAtOnce = 1e-6f;

// An end beat below 1 means a tap. Pieces copy the end beat of their hold, so this is true for
// them as well.
bool isHold(const BeanNote* note) { return note->getEndBeat() >= 1; }

// Relies on addLiveSprite having set the user data. The pointer is borrowed, and stays valid while
// the sprite keeps the note as its user object.
BeanNote* noteOf(const eng::Node* sprite) { return static_cast<BeanNote*>(sprite->getUserData()); }

// The judgement for a tap this far from the hit line, or null outside every window.
const char* judgementAt(float distance) {
    // The bounds are inclusive and tested from the tightest out: 40 px is still perfect, 75 px is
    // cool, 110 px is a pass and 111 px gives null.
    if (distance <= kPerfectWindow) return kEventPerfect;
    if (distance <= kCoolWindow) return kEventCool;
    if (distance <= kPassWindow) return kEventPass;
    return nullptr;
}

// Live sprites kept for one walk, so handlers that change the list or free the spawner
// cannot pull a sprite from under it.
class Snapshot {
public:
    explicit Snapshot(const std::vector<eng::Sprite*>& sprites) : sprites_(sprites) {
        for (eng::Sprite* sprite : sprites_) sprite->retain();
    }
    ~Snapshot() {
        for (eng::Sprite* sprite : sprites_) sprite->release();
    }
    // A copy would release each sprite twice.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    const std::vector<eng::Sprite*>& sprites() const { return sprites_; }

private:
    std::vector<eng::Sprite*> sprites_;
};

// Holds a reference for the length of a call that runs handlers.
class Hold {
public:
    // The reference must not be null, as it is used at once.
    explicit Hold(eng::Ref* ref) : ref_(ref) { ref_->retain(); }
    ~Hold() { ref_->release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    eng::Ref* ref_;
};

}  // namespace

void MpsMangeUi::notify(eng::Node* sprite, BeanNote* note) {
    // The callback is empty until setCallBack is called, and calling an empty std::function would
    // throw.
    if (noteCallback) noteCallback(sprite, note);
}

void MpsMangeUi::post(const char* event, void* data) { getEventDispatcher()->dispatchCustomEvent(event, data); }

// Read again on each frame by update, so either flag can change during a run.
bool MpsMangeUi::isAutoPlay() const {
    UserData* user = UserData::getInstance();
    return user->getIsTest() || user->getIsSos();
}

// ---- Tempo, start and the spawn tick

float MpsMangeUi::setNewBpm() {
    BeatData segment = tempoList.front();
    tempoList.erase(tempoList.begin());
    curBpm = segment.bpm;
    travelTime = kTravelTime;
    // Four beats scroll one visible width. At 120 bpm four beats last 2 s, or 120 frames, so a
    // width of 1200 px gives 10 px a frame.
    scrollSpeed = frameScroll = viewSize.width / ((4 / (curBpm / 60)) * 60);
    sinceTick = 0;
    scheduleSpawnTimer(0);
    return static_cast<float>(segment.offset);
}

// Uses one fixed key, so that the timer can be replaced here and stopped by name elsewhere.
// firstDelay lets a revive finish a partly elapsed beat before the regular interval takes over.
void MpsMangeUi::scheduleSpawnTimer(float firstDelay) {
    schedule([this](float interval) { generateNote(interval); }, 60 / curBpm, eng::Scheduler::REPEAT_FOREVER,
             firstDelay, kSpawnTimerKey);
}

void MpsMangeUi::start() {
    perInitNoteMap();
    if (tempoList.empty()) {
        // Nothing to time the notes by: the chart ends at once, as an empty one.
        eng::log("note spawner: no usable tempo segment; the chart ends without notes");
        for (BeanNote* note : pendingNotes) note->release();
        pendingNotes.clear();
        scheduleUpdate();
        isStarted = true;
        // With nothing pending and nothing live, this call goes straight to posting the win.
        generateNote(0);
        return;
    }
    // Must come before generateNote(0), which needs curBpm, travelTime and a running timer.
    const float offset = setNewBpm();
    // The list's reference is released before the entry goes. judgementCount leaves this note out
    // too, so the two must change together.
    if (!pendingNotes.empty() && pendingNotes.front()->getPassageway() >= 1) {
        pendingNotes.front()->release();
        pendingNotes.erase(pendingNotes.begin());
    }
    // Beat 0 is spawned here by hand, which leaves beat 1 for the timer's first tick.
    generateNote(0);
    // A note spawned now reaches the hit line after 1.6 s, so the song waits as long plus the
    // chart's offset: 200 ms gives 1.8 s.
    scheduleSong(offset / 1000 + kTravelTime);
    scheduleUpdate();
    isStarted = true;
}

void MpsMangeUi::scheduleSong(float delay) {
    songPending = true;
    songDelay = delay;
    songElapsed = 0;
    // An offset below -1600 ms makes the delay negative; the song then starts on the next frame.
    scheduleOnce([this](float) { playSong(); }, std::max(delay, kAtOnce), kPlayMusicKey);
}

void MpsMangeUi::playSong() {
    // Cleared first, so a later death or revive does not schedule the song again.
    songPending = false;
    SoundMgr::getInstance()->playMusic(UserData::getInstance()->chartMusicPath, false);
}

void MpsMangeUi::generateNote(float) {
    Hold self(this);
    if (pendingNotes.empty()) {
        // The newest sprite stands for all of them: the win waits until it has passed the hit
        // line, and each later tick asks again.
        if (!liveNotes.empty() && liveNotes.back()->getPositionX() >= hitLineX) return;
        eng::NotificationCenter::getInstance()->postNotification(kNotificationGameWin, this);
        unschedule(kSpawnTimerKey);
        return;
    }
    if (spawnState == 1 || spawnState == 2) {
        unschedule(kSpawnTimerKey);
        return;
    }
    sinceTick = 0;
    // Every note up to this beat, so one out of whole-beat order comes late, not never.
    size_t due = 0;
    while (due < pendingNotes.size() && pendingNotes[due]->beatInt <= beatCounter) ++due;
    // The due notes are moved out with their references before any is spawned, since addNote calls
    // the handler and pendingNotes must already be consistent by then.
    std::vector<BeanNote*> spawning(pendingNotes.begin(), pendingNotes.begin() + static_cast<long>(due));
    pendingNotes.erase(pendingNotes.begin(), pendingNotes.begin() + static_cast<long>(due));
    for (BeanNote* note : spawning) {
        addNote(note, note->startPos, note->endPos);
        note->release();
    }
    beatCounter += 1;
    // Tested after the increment, so a segment at beat 8 is taken at the end of the tick for beat
    // 7 and already times the wait for beat 8. One segment at most is taken per tick.
    if (!tempoList.empty() && beatCounter >= tempoList.front().beat) setNewBpm();
}

// ---- Spawning

int MpsMangeUi::addNote(BeanNote* note, eng::Vec2 start, eng::Vec2 end) {
    const float spb = 60 / curBpm;
    const float frac = note->beatNum / note->beatDen;
    // Speed comes from the unshifted start, so a fraction of a beat changes when a note arrives
    // and not how fast it moves: 800 px in 1.6 s is 500 px/s.
    const float speed = std::fabs(start.x - hitLineX) / travelTime;
    // Ticks fall on whole beats, so the rest of the beat becomes distance. Half a beat at 120 bpm
    // is 0.25 s, which at 500 px/s puts the note 125 px further right.
    start.x += speed * spb * frac;
    // Height is spread over the time the horizontal path takes, so both end together. The sign is
    // dropped and update subtracts the result, so paths lead downwards.
    const float vy = std::fabs(start.y - end.y) / (std::fabs(start.x - end.x) / speed);

    if (!isHold(note)) {
        eng::Sprite* sprite = spriteForShape(note);
        if (!sprite) {
            eng::log("note spawner: note %d (shape %d) has no sprite; not spawned", note->getID(), note->shape);
            return note->getPassageway();
        }
        note->speedX = speed;
        note->speedY = vy;
        note->startPos = start;
        note->endPos = end;
        addLiveSprite(sprite, note, 1, start);
        notify(nullptr, note);
        return note->getPassageway();
    }

    // The whole hold is laid out at the tempo of its spawn; a later tempo change does not move its
    // pieces.
    const HoldPieces hold = holdPieces(note, curBpm, speed, true);
    const float d = hold.seconds;
    const int n = hold.count;
    // A hold of 0.5 s at 500 px/s covers 250 px, which gives 7 pieces about 0.071 s or 36 px
    // apart.
    const float interval = d / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        BeanNote* piece = BeanNote::create(note->getID(), note->getBeat(), note->getCategory(), note->getWay(), 0,
                                           note->tickExact, note->endTickExact);
        piece->beatInt = note->beatInt;
        piece->beatNum = note->beatNum;
        piece->beatDen = note->beatDen;
        piece->endBeatInt = note->endBeatInt;
        piece->endBeatNum = note->endBeatNum;
        piece->endBeatDen = note->endBeatDen;
        piece->setEndBeat(note->getEndBeat());
        piece->setPassageway(note->getPassageway());
        // Keyed by the hold's id: the written key (numerator + beat × 10 + lane) collides.
        piece->holdKey = static_cast<float>(note->getID());
        piece->speedX = speed;
        piece->speedY = vy;
        piece->startPos = start;
        piece->endPos = end;
        // Pieces all wait at the same start point and set off one by one. The head's delay is tiny
        // but not 0, so that it too passes through the delay branch in update, which records its
        // start and notifies.
        piece->startDelay = i == 0 ? 0.0001f : i * interval;
        piece->groupLast = note->groupLast;
        piece->yOffset = note->yOffset;
        piece->shape = 5;
        piece->isHoldHead = i == 0;
        piece->isHoldTail = i == n - 1;
        if (i == 0) notify(nullptr, piece);
        eng::Sprite* sprite = addLongNote(piece);
        if (!sprite) {
            eng::log("note spawner: piece %d of hold %d has no sprite; not spawned", i, note->getID());
            continue;
        }
        addLiveSprite(sprite, piece, i == 0 ? 2 : 1, start);
    }
    return note->getPassageway();
}

MpsMangeUi::HoldPieces MpsMangeUi::holdPieces(const BeanNote* note, float bpm, float speed, bool logCut) {
    float beats = (static_cast<float>(note->endBeatInt) + note->endBeatNum / note->endBeatDen) -
                  (static_cast<float>(note->beatInt) + note->beatNum / note->beatDen);
    if (beats > kMaxHoldBeats) {
        if (logCut) {
            eng::log("note spawner: hold %d lasts %g beats; cut at 256 beats", note->getID(), static_cast<double>(beats));
        }
        beats = kMaxHoldBeats;
    }
    // The count starts at 1 and is raised only above that, so a hold of zero or negative length
    // still gets one piece, which is both head and tail.
    HoldPieces hold;
    hold.seconds = 60 / bpm * beats;
    // In double, bounded before it becomes an int: a count past the int range cannot be cast.
    const double pieces = std::ceil(static_cast<double>(hold.seconds) * speed / kPieceSpacing);
    if (pieces >= kMaxHoldPieces) {
        hold.count = kMaxHoldPieces;
    } else if (pieces > 1) {
        hold.count = static_cast<int>(pieces);
    }
    return hold;
}

void MpsMangeUi::addLiveSprite(eng::Sprite* sprite, BeanNote* note, int z, eng::Vec2 position) {
    sprite->setPosition(position);
    sprite->setUserObject(note);  // the note lives as long as its sprite
    sprite->setUserData(note);
    addChild(sprite, z);
    sprite->retain();
    // Appending keeps spawn order, which the searches for the first matching sprite and the win
    // test on the last one depend on. The extra reference is released when update drops the
    // sprite.
    liveNotes.push_back(sprite);
}

// Holds do not come through here, as addNote builds shape 5 with addLongNote. A note left without
// a shape gets null, which the caller logs.
eng::Sprite* MpsMangeUi::spriteForShape(BeanNote* note) {
    switch (note->shape) {
        case 1: return addDiGuangNote(note, "");
        case 2: return addNormalCircleNote(note);
        case 3: return addBigCircleNote(note);
        case 4: return addDownNote(note);
        default: return nullptr;
    }
}

// ---- The frame

void MpsMangeUi::update(float dt) {
    // Returning before the counters freezes sinceTick and songElapsed at the moment of death,
    // which gameResume relies on.
    if (spawnState == 2) return;
    Hold self(this);
    // Scaled by real frame time: a frame of 1/30 s scrolls twice scrollSpeed.
    frameScroll = dt / kFrameTime * scrollSpeed;
    sinceTick += dt;
    if (songPending) songElapsed += dt;

    if (isStarted) {
        eng::Sprite* next = nullptr;
        for (eng::Sprite* sprite : liveNotes) {
            if (sprite->getPositionX() > rolePos.x && noteOf(sprite)->getWay() == 0) {
                next = sprite;
                break;
            }
        }
        // A double hit lasts while the next way 0 note ahead of the role has tag 4, and ends once
        // another kind, or none, comes next.
        if (isDoubleHitOn && (!next || next->getTag() != 4)) {
            post(kEventRoleDoubleHitOver);
            isDoubleHitOn = false;
        }
    }
    if (spawnState == 1) return;

    const bool autoPlay = isAutoPlay();
    std::vector<eng::Sprite*> gone;
    Snapshot walk(liveNotes);
    for (eng::Sprite* sprite : walk.sprites()) {
        BeanNote* note = noteOf(sprite);
        if (note->startDelay > 0) {
            note->startDelay -= dt;
            if (note->startDelay > 0) continue;
            // A piece let go before it set off is not announced to the handler.
            if (note->noteState == 2) continue;
            // Time past the end of the delay is turned into distance, so pieces do not bunch up on
            // frame edges: 0.01 s left in a 0.016 s frame overshoots by 0.006 s, or 3 px at 500
            // px/s.
            sprite->setPositionX(sprite->getPositionX() - std::fabs(note->startDelay) * note->speedX);
            note->startPos = sprite->getPosition();
            notify(nullptr, note);
        }
        if (spawnState == 2) {  // a handler ended the run during this walk
            sprite->setPositionY(sprite->getPositionY() - 1);
        } else {
            sprite->setPosition(sprite->getPositionX() - note->speedX * dt, sprite->getPositionY() - note->speedY * dt);
        }
        const float x = sprite->getPositionX();
        // A miss only sets the state here; no judgement is posted for it.
        if (rolePos.x - x > kMissDistance) {
            note->noteState = 2;
        } else if (note->noteState != 2 && x <= hitLineX) {
            // Pieces marked when the head was hit need no further tap: each scores perfect on
            // reaching the line, until noteTouchEnd lets it go.
            if (isHold(note) && note->noteState == 1) {
                touchNoteMsg(sprite, kEventPerfect, -1);
            } else if (autoPlay) {
                touchNoteMsg(sprite, kEventPerfect, -1);
            }
        }
        // Only collected here and removed after the walk. The position is read again because a
        // handler may have moved the sprite.
        if (sprite->getPositionX() < 0) gone.push_back(sprite);
    }
    for (eng::Sprite* sprite : gone) {
        auto it = std::find(liveNotes.begin(), liveNotes.end(), sprite);
        // A handler may already have taken the sprite off the list; releasing it again would drop
        // a reference not held here.
        if (it == liveNotes.end()) continue;
        liveNotes.erase(it);
        sprite->removeFromParentAndCleanup(true);
        sprite->release();
    }
}

// ---- The judge

bool MpsMangeUi::noteTouchBegan(eng::Vec2, eng::Rect, int touchId) {
    if (!isStarted) return false;
    eng::Sprite* nearest = nullptr;
    float nearestDistance = 9999;
    for (eng::Sprite* sprite : liveNotes) {
        if (noteOf(sprite)->noteState == 2) continue;
        const float distance = std::fabs(sprite->getPositionX() - hitLineX);
        // The strict comparison gives a tie to the older sprite. Distance has no sign, so early
        // and late taps are judged alike.
        if (distance < nearestDistance) {
            nearest = sprite;
            nearestDistance = distance;
        }
    }
    const char* judgement = nearest ? judgementAt(nearestDistance) : nullptr;
    if (!judgement) return false;
    touchNoteMsg(nearest, judgement, touchId);
    return true;
}

// Posts the judgement and tells the play layer first, then acts on the sprite's tag. Both can run
// foreign code, hence the references on the spawner and the sprite; the sprite in turn keeps its
// note.
void MpsMangeUi::touchNoteMsg(eng::Sprite* sprite, const std::string& judgement, int touchId) {
    Hold self(this);
    Hold keep(sprite);
    BeanNote* note = noteOf(sprite);
    post(judgement.c_str());
    if (noteCallback) noteCallback(sprite, nullptr);
    auto endShortHold = [this] {
        runAction(eng::Sequence::create(eng::DelayTime::create(kShortHoldTime),
                                        eng::CallFunc::create([this] { post(kEventLongOver); })));
    };
    switch (sprite->getTag()) {
        case 1:
            playPillarEffect(sprite);
            // The event carries the next open note of the same way, or null when there is none.
            post(kEventRoleJump, getNearNoteSpr(sprite, false));
            break;
        case 2:
            sprite->setVisible(false);
            break;
        case 3:
            playRingEffect(sprite, false);
            post(kEventRoleJump, getNearNoteSpr(sprite, false));
            break;
        case 4:
            playDoubleHitEffect(sprite);
            post(kEventRoleDoubleHit);
            isDoubleHitOn = true;
            break;
        case 5:
            // A one-piece hold is head and tail at once, so it must be tested before either, and
            // it ends by timer because no later piece can end it.
            if (note->isHoldHead && note->isHoldTail) {
                post(kEventLongStart, sprite);
                endShortHold();
                playRingEffect(sprite, true);
            } else if (note->isHoldTail) {
                post(kEventLongOver);
                playRingEffect(sprite, true);
            } else if (note->isHoldHead) {
                post(kEventLongStart, sprite);
                int held = 0;
                Snapshot pieces(liveNotes);
                for (eng::Sprite* other : pieces.sprites()) {
                    BeanNote* piece = noteOf(other);
                    // All pieces went live together, so this also reaches those still waiting to
                    // set off. The key keeps other holds on screen out of it.
                    if (other == sprite || !isHold(piece) || piece->holdKey != note->holdKey) continue;
                    if (piece->noteState == 2 || piece->isHoldHead) continue;
                    // Remembered so that only the finger that started the hold can end it.
                    piece->touchId = touchId;
                    piece->noteState = 1;
                    ++held;
                }
                // Judged after all its other pieces: nothing is held, so it ends as a short hold.
                if (held == 0) endShortHold();
                playRingEffect(sprite, true);
            } else {
                // A middle piece just vanishes with its effect; start and end events belong to the
                // head and the tail.
                post(kEventFlyEffect, sprite);
                sprite->setVisible(false);
            }
            break;
        default:
            break;
    }
    note->noteState = 2;
}

void MpsMangeUi::noteTouchEnd(int touchId) {
    int looked = 0;
    for (eng::Sprite* sprite : liveNotes) {
        BeanNote* note = noteOf(sprite);
        if (!isHold(note) || note->noteState != 1 || note->touchId != touchId) continue;
        ++looked;
        // Pieces still ahead of the role are given up. Those at or behind it stay held and can
        // still be judged by update.
        if (sprite->getPositionX() > rolePos.x) note->noteState = 2;
    }
    // Sent once however many pieces were held, and not at all when the tail was already judged.
    if (looked > 0) post(kEventLongOver);
}

// ---- Queries

eng::Sprite* MpsMangeUi::getNearNoteSpr(eng::Sprite* sprite, bool includeDone) {
    if (!isStarted) return nullptr;
    if (sprite) {
        const BeanNote* given = noteOf(sprite);
        for (eng::Sprite* other : liveNotes) {
            const BeanNote* note = noteOf(other);
            if (note->getBeat() > given->getBeat() && note->getWay() == given->getWay() && note->noteState != 2) {
                return other;
            }
        }
        return nullptr;
    }
    for (eng::Sprite* other : liveNotes) {
        const BeanNote* note = noteOf(other);
        if (other->getPositionX() > rolePos.x && note->getWay() == 0 && (includeDone || note->noteState != 2)) {
            return other;
        }
    }
    return nullptr;
}

eng::Vec2 MpsMangeUi::getRecentNoteVec2() {
    for (eng::Sprite* sprite : liveNotes) {
        if (noteOf(sprite)->noteState != 2 && sprite->getPositionX() > hitLineX) return sprite->getPosition();
    }
    // With no open note ahead, callers still get a point on the hit line.
    return eng::Vec2(hitLineX, 147);
}

bool MpsMangeUi::isNearHavaDownChan(eng::Vec2) {
    for (eng::Sprite* sprite : liveNotes) {
        // Counts tag 4 notes on both sides of the line, judged ones included; exactly 80 px is
        // outside.
        if (sprite->getTag() == 4 && std::fabs(sprite->getPositionX() - hitLineX) < 80) return true;
    }
    return false;
}

// ---- Death and revive

void MpsMangeUi::GameOver() {
    spawnState = 2;
    // The song waits with the notes; the spawn timer stops at its next tick, and the time since
    // the last tick is kept (the per-frame callback no longer counts it).
    if (songPending && getScheduler()->isScheduled(kPlayMusicKey, this)) {
        unschedule(kPlayMusicKey);
        // Keeps just the remaining wait: 1.8 s with 0.5 s gone leaves 1.3 s. The check for a
        // scheduled timer stops a second call from subtracting again.
        songDelay -= songElapsed;
        songElapsed = 0;
    }
}

void MpsMangeUi::gameResume() {
    spawnState = 0;
    // Without a tempo there is no interval to compute and no spawn timer to restart.
    if (curBpm > 0) {
        const float interval = 60 / curBpm;
        // Finishes the interrupted beat: at 120 bpm, a death 0.2 s after a tick puts the next one
        // 0.3 s after the revive. If the beat had already run out, the tick comes on the next
        // frame.
        scheduleSpawnTimer(std::max(interval - sinceTick, kAtOnce));
    }
    if (songPending && !getScheduler()->isScheduled(kPlayMusicKey, this)) scheduleSong(songDelay);
}
