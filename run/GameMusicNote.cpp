// GameMusicNote: creation, building the notes of a bucket, tempo, and the per-frame motion with
// arrivals, misses and self-firing notes.
#include "run/GameMusicNote.h"

#include <algorithm>
#include <cmath>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "run/NoteObj.h"

namespace {

// Records built per scheduled step, which spreads the work of a large bucket.
constexpr int kBatchSize = 8;
constexpr float kStreamingBatchDelay = 0.03f;  // seconds between batches while streaming
// Equals a tempo of 150, as 4 / (150 / 60) * 60 is 96.
constexpr float kDefaultSpeedDivisor = 96;     // w / 96 before a tempo is known
constexpr int kUntimedLevel = 14;              // keeps the default speed in bucket 0
constexpr int kTutorialLevel = 0;
constexpr int kMidTag = 125;

// A tempo at or below 0 would run the track backwards, one not finite off for ever.
bool usableTempo(float bpm) { return bpm > 0 && std::isfinite(bpm); }

// Units to move per frame. Width 960 at tempo 120: four beats last 2 s, or 120 frames, which gives
// 8 units a frame. The tempo must be above 0, so callers check it with usableTempo first.
float speedForTempo(float width, float bpm) {
    // One visible width per four beats at 60 frames per second.
    return width / ((4 / (bpm / 60)) * 60);
}

eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size& size = node->getContentSize();
    return eng::Vec2(size.width * 0.5f, size.height * 0.5f);
}

// A child picture from the sprite frames; an empty sprite (and a log line) when the frame is
// missing, so that actions and lists that expect it still have it.
eng::Sprite* frameSprite(const std::string& frameName) {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    eng::log("note track: no sprite frame \"%s\"; the picture is left out", frameName.c_str());
    return eng::Sprite::create();
}

eng::RepeatForever* fadeForever(float seconds, uint8_t low, uint8_t high) {
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeTo::create(seconds, low), eng::FadeTo::create(seconds, high)));
}

eng::RepeatForever* pulseForever(float seconds, float low) {
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(seconds, low), eng::ScaleTo::create(seconds, 1.0f)));
}

}  // namespace

GameMusicNote* GameMusicNote::create() { return eng::create<GameMusicNote>(); }

// Each list owns one retain per entry. A note in both notes and passedNotes was retained twice, so
// releasing it once per list is the right balance.
GameMusicNote::~GameMusicNote() {
    for (auto* list : {&notes, &passedNotes, &longPieces}) {
        for (NoteObj* note : *list) {
            note->removeFromParentAndCleanup(true);
            note->release();
        }
    }
    for (eng::Sprite* pillar : pillarEffects) {
        pillar->removeFromParentAndCleanup(true);
        pillar->release();
    }
}

bool GameMusicNote::init() {
    if (!eng::Node::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    // A record's beat is a sixteenth of the visible width (60 units on a width of 960). The tempo
    // formula fits four beats in that width, so one record beat is a quarter of a tempo beat.
    beatWidth = visibleSize.width * 0.0625f;
    speed = frameStep = visibleSize.width / kDefaultSpeedDivisor;
    levelId = GameHelper::getLevelIdAt(UserData::getInstance()->getUserMusicID());
    // Until the stored flag is true, the chosen level is replaced by the tutorial level, which
    // also switches on the pauses in stepNote.
    if (!eng::UserDefault::getInstance()->getBoolForKey("isTutorial", false)) levelId = kTutorialLevel;
    schedule([this](float dt) { updateLongEffect(dt); }, 0.375f, "updateLongEffect");
    return true;
}

void GameMusicNote::setCallBack(eng::Ref* target, NoteCallback method) {
    callbackTarget = target;
    callback = method;
}

// This callback gets notes that need no touch and fired by themselves. The one from setCallBack
// also gets the opening note if that needs a touch, and a last note that was missed.
void GameMusicNote::setFiredCallBack(eng::Ref* target, NoteCallback method) {
    firedTarget = target;
    firedCallback = method;
}

void GameMusicNote::post(const char* event, void* payload) {
    getEventDispatcher()->dispatchCustomEvent(event, payload);
}

void GameMusicNote::callBack(NoteObj* note) {
    if (callbackTarget && callback) (callbackTarget->*callback)(note);
}

// Without announce only the speed changes: curBpm keeps its old value and no event goes out. With
// it, curBpm is set before the event so that handlers read the new tempo. An unusable tempo
// changes nothing.
void GameMusicNote::changeTempo(float bpm, bool announce) {
    if (!usableTempo(bpm)) {
        eng::log("note track: level %d: tempo %g ignored; the tempo in force stays", levelId, static_cast<double>(bpm));
        return;
    }
    speed = frameStep = speedForTempo(visibleSize.width, bpm);
    if (!announce) return;
    curBpm = bpm;
    post(kEventChangeBpm);
}

// Index 0 is the sound for firing, index 1 the one for reaching the hit line. An index past the
// end of the list is silent.
void GameMusicNote::playEffectName(const NoteObj* note, size_t index) {
    const std::vector<std::string>& names = note->getEffectNames();
    if (index >= names.size()) return;
    SoundMgr::getInstance()->playEffect(formatString("effect/Level%d/", levelId) + names[index], false);
}

// Both flags change before the event is posted, so its handlers already see the sprint as over.
void GameMusicNote::endSprint() {
    isSprinting = false;
    isComBoOver = true;
    post(kEventRoleDoubleHitOver);
}

// ---- Building ---------------------------------------------------------------------------------

void GameMusicNote::loadMusciNote(const std::vector<NOTE_INFO>& bucketNotes, int bucket, bool streaming) {
    bucketIndex = bucket;
    if (bucket == 0 && levelId != kUntimedLevel) {
        // A bucket 0 without notes (the first note lies past the first screen), or a first
        // record without a tempo, would leave no tempo or a speed of 0: keep the default.
        if (bucketNotes.empty()) {
            eng::log("note track: level %d starts with an empty bucket; keeping the default tempo", levelId);
        } else if (!usableTempo(bucketNotes.front().bpm)) {
            eng::log("note track: level %d's first note has tempo %g; keeping the default tempo", levelId,
                     static_cast<double>(bucketNotes.front().bpm));
        } else {
            // Sets only the speed here. The event and curBpm follow when the note itself arrives
            // or fires, through the announced calls in stepNote and fireByItself.
            changeTempo(bucketNotes.front().bpm, false);
        }
    }
    // Rounds up by always adding one batch: 20 records give 8, 8 and 4, while 16 give 8, 8 and an
    // empty one, which builds nothing. An empty bucket still schedules one empty batch.
    const size_t batches = bucketNotes.size() / kBatchSize + 1;
    for (size_t i = 0; i < batches; ++i) {
        size_t first = i * kBatchSize;
        size_t last = std::min(bucketNotes.size(), first + kBatchSize);
        // The batch gets its own copy of the records, because the timer runs after this call has
        // returned and bucketNotes is only a reference.
        std::vector<NOTE_INFO> records(bucketNotes.begin() + static_cast<long>(std::min(first, last)),
                                       bucketNotes.begin() + static_cast<long>(last));
        // While streaming, the third batch waits 0.06 s. Otherwise the batches share a delay of 0.
        float delay = streaming ? static_cast<float>(i) * kStreamingBatchDelay : 0;
        // The running nextTimerId gives each batch its own timer name, so batches of one bucket or
        // of two buckets do not share a key.
        scheduleOnce([this, records, first, bucket, streaming](float) { buildBatch(records, first, bucket, streaming); },
                     delay, formatString("loadMusciNote%d", ++nextTimerId));
    }
}

// first + k restores the record's index within the whole bucket, which buildRecord needs to
// recognise the opening note.
void GameMusicNote::buildBatch(const std::vector<NOTE_INFO>& records, size_t first, int bucket, bool streaming) {
    for (size_t k = 0; k < records.size(); ++k) buildRecord(records[k], first + k, bucket, streaming);
}

NoteObj* GameMusicNote::makeNote(const std::string& frameName, int beat) {
    if (NoteObj* note = NoteObj::create(frameName, beat, 1)) return note;
    // Kept as a note without a picture, so the level's notes, counts and finish stay whole.
    eng::log("note track: no sprite frame \"%s\" for the note at beat %d; it has no image", frameName.c_str(), beat);
    return eng::create<NoteObj>(beat);
}

// Records must come in track order, because isSprintRun carries over from one to the next, even
// across batches. Categories 4, 1, 1, 5 become 4, 4, 4, 5: the start switches the run on, and the
// end switches it off before its own category is looked at.
void GameMusicNote::buildRecord(const NOTE_INFO& record, size_t j, int bucket, bool streaming) {
    if (record.category == 4) isSprintRun = true;
    if (record.category == 5) isSprintRun = false;
    std::string frameName = formatString("note_%d_1.png", record.imageID);

    // A long note is split: its head goes into notes like a normal note, while its body and end go
    // into longPieces. It returns early, so a sprint run does not change its category.
    if (record.category == 3) {
        frameName = "note_2_1.png";
        NoteObj* head = loadLongNote(frameName, record.beat);
        initNoteData(head, record, streaming);
        head->setImageID(2);
        head->setIsNeedTouch(record.needTouch);
        head->setFileName(record.fileName);
        head->setScale(2.0f);
        head->setVisible(false);
        // Has to be set before addLongNote, which reads the end height from the head to shape the
        // body.
        head->setLongEndPosY(record.longEnd);
        addLongNote(eng::Vec2(beatWidth * static_cast<float>(record.endBeat - record.beat), 0), head, frameName);
        return;
    }

    NoteObj* note = makeNote(frameName, record.beat);
    addChild(note);
    // This retain belongs to the notes list. dropNote, gameResume or the destructor gives it back.
    note->retain();
    notes.push_back(note);
    note->setIsNeedTouch(record.needTouch);
    note->setFileName(record.fileName);
    initNoteData(note, record, streaming);
    note->setVisible(false);
    // Must precede addNoteMid, which picks its picture from this ID.
    note->setImageID(record.imageID);

    if (record.imageID == 2 || record.imageID == 3) {
        addNoteMid(note);
    } else if (record.imageID == 6) {
        eng::Sprite* glow = frameSprite("note_6_2.png");
        glow->setPosition(centreOf(note));
        glow->setTag(kMidTag);
        note->addChild(glow);
        glow->runAction(fadeForever(1, 100, 255));
    }
    if (isSprintRun) note->setCategory(4);
    const float halfHeight = note->getContentSize().height * 0.5f;
    if (note->getCategory() == 4 || note->getCategory() == 5 || isSprintRun) {
        // Moving the anchor to the bottom and lowering the note by half its height leaves a
        // centre-anchored picture where it was: height 80 at y 200 covers 160 to 240 both before
        // and after.
        note->setAnchorPoint(eng::Vec2(0.5f, 0));
        note->setPositionY(note->getPositionY() - halfHeight);
        note->setCascadeColorEnabled(false);
        addDownNote(note);
    } else if (note->getCategory() == 1 && record.imageID == 1) {
        note->setAnchorPoint(eng::Vec2(0.5f, 0));
        note->setPositionY(note->getPositionY() - halfHeight);
        // With the anchor at the bottom, the pulse shrinks and grows from the base instead of the
        // centre.
        note->runAction(pulseForever(0.2f, 0.8f));
    }
    // The opening note of the track is special: moveNotes keeps it hidden, stepNote fires it
    // without a touch, and noteMissAction ignores it.
    if (j == 0 && bucket == 0) note->setTag(kFirstNoteTag);
}

NoteObj* GameMusicNote::loadLongNote(const std::string& frameName, int beat) {
    NoteObj* head = makeNote(frameName, beat);
    eng::Sprite* glow = frameSprite("noteLongBg.png");
    glow->setPosition(centreOf(head));
    head->addChild(glow);
    glow->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeOut::create(1.0f), eng::FadeIn::create(1.0f))));
    addChild(head);
    head->retain();
    notes.push_back(head);
    return head;
}

// Positions start 1.5 visible widths to the right. With width 960, a record at x 3000 is placed at
// 4440. A streamed record joins a track already in motion, so updateNoteLength is taken off as
// well: at 2000 it lands at 2440.
void GameMusicNote::initNoteData(NoteObj* note, const NOTE_INFO& record, bool streaming) {
    const float lead = 1.5f * visibleSize.width;
    const float x = streaming ? record.x - (updateNoteLength - lead) : record.x + lead;
    note->setPosition(x, record.y);
    note->setCategory(record.category);
    note->setWay(record.way);
    note->setPassageway(record.passageway);
    note->setEndBeat(record.endBeat);
    note->setBpm(record.bpm);
    note->setEffectNames(record.effectNames);
}

void GameMusicNote::addNoteMid(NoteObj* note) {
    eng::Sprite* mid = frameSprite(note->getImageID() == 2 ? "noteBg.png" : "note_3_3.png");
    mid->setPosition(centreOf(note));
    mid->setScale(1.3f);
    if (note->getImageID() == 2) mid->setTag(kMidTag);
    note->addChild(mid, 1);
    mid->runAction(fadeForever(0.5f, 100, 255));
}

void GameMusicNote::addDownNote(NoteObj* note) {
    eng::Sprite* arrow = frameSprite("noteDown.png");
    arrow->setPosition(centreOf(note));
    note->addChild(arrow);
    arrow->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(0.5f, eng::Vec2(0, -10)), eng::MoveBy::create(0.5f, eng::Vec2(0, 10)))));
}

// For image 3 the tail hangs from the lower edge of the picture; for other images it stands on the
// upper edge.
void GameMusicNote::addJumpNote(NoteObj* note, int imageId) {
    eng::Sprite* image = frameSprite(formatString("note_%d_1.png", imageId));
    image->setPosition(note->getContentSize().width * 0.5f, note->getFloatNotePosY());
    note->addChild(image);
    eng::Sprite* tail = frameSprite(formatString("note_%d_2.png", imageId));
    const float imageHalf = image->getContentSize().height * 0.5f;
    if (imageId == 3) {
        tail->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        tail->setPosition(image->getPositionX(), image->getPositionY() - imageHalf);
    } else {
        tail->setAnchorPoint(eng::Vec2(0.5f, 0));
        tail->setPosition(image->getPositionX(), image->getPositionY() + imageHalf);
    }
    note->addChild(tail);
    // Opacity must not cascade, or hiding the note's own picture on the next line would hide the
    // image and tail added above too.
    note->setCascadeOpacityEnabled(false);
    note->setOpacity(0);
    image->runAction(pulseForever(0.3f, 0.8f));
}

// Lays the body pieces one beat apart behind the head, each half a beat width nearer to the end
// height, then adds the end piece. The head, body and end share one id in longNoteIds, by which
// the hold code tells one long note from another.
void GameMusicNote::addLongNote(const eng::Vec2& length, NoteObj* head, const std::string& frameName) {
    const int id = ++nextLongNoteId;
    longNoteIds[head] = id;
    // The length is a whole number of beat widths, so adding 0.5 before the cast keeps float error
    // from dropping a beat.
    const int beats = static_cast<int>(length.x / beatWidth + 0.5f);
    const float yHead = head->getPositionY();
    // An end height of 0 stands for a level note. yEnd is then the head's height, and clamp holds
    // every piece there whichever direction comes out.
    const float yEnd = head->getLongEndPosY() != 0 ? head->getLongEndPosY() : yHead;
    const float direction = head->getLongEndPosY() - yHead >= 0 ? 1.0f : -1.0f;
    auto clamp = [&](float y) { return direction > 0 ? std::min(y, yEnd) : std::max(y, yEnd); };

    eng::Vec2 last = head->getPosition();
    auto addPiece = [&](NoteObj* piece, int tag) {
        piece->setTag(tag);
        addChild(piece);
        piece->retain();
        longPieces.push_back(piece);
        longNoteIds[piece] = id;
        last = piece->getPosition();
    };
    // With beat width 60, head at 100, end at 190 and 5 beats, the four body pieces sit at 130,
    // 160, 190 and 190, and the end at 190. For 1 beat or fewer the loop adds no body and the end
    // comes one beat width after the head.
    float y = yHead;
    for (int i = 1; i < beats; ++i) {
        NoteObj* piece = makeNote("noteLong.png", bucketIndex);
        y = clamp(y + direction * beatWidth * 0.5f);
        piece->setPosition(last.x + beatWidth, y);
        eng::Sprite* glow = frameSprite("noteLongBg.png");
        glow->setPosition(centreOf(piece));
        piece->addChild(glow);
        glow->runAction(fadeForever(1, 125, 255));
        addPiece(piece, kLongBodyTag);
    }
    NoteObj* end = makeNote(frameName, head->getBeat());
    end->setPosition(last.x + beatWidth, yEnd);
    end->setScale(2.0f);
    addPiece(end, kLongEndTag);
}

// Runs every 0.375 s and each ring lasts 1.5 s, so about four overlap on a head or end piece.
// Pieces that can no longer be touched get no new rings.
void GameMusicNote::updateLongEffect(float /*dt*/) {
    for (NoteObj* piece : longPieces) {
        if (piece->getTag() == kLongEndTag && piece->getIsMayTouch()) addLongEffect(piece);
    }
    for (NoteObj* note : notes) {
        if (note->getCategory() == 3 && note->getIsMayTouch()) addLongEffect(note);
    }
}

void GameMusicNote::addLongEffect(NoteObj* note) {
    eng::Sprite* ring = eng::Sprite::create("image/start_water.png");
    if (!ring) return;
    ring->setScale(0.2f);
    ring->setPosition(centreOf(note));
    note->addChild(ring);
    ring->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(1.5f, 1.5f), eng::FadeOut::create(1.5f)), eng::RemoveSelf::create()));
}

// ---- Queries and run changes ------------------------------------------------------------------

int GameMusicNote::longNoteOf(const NoteObj* note) const {
    // An id of 0 means the note belongs to no long note.
    auto found = longNoteIds.find(note);
    return found == longNoteIds.end() ? 0 : found->second;
}

void GameMusicNote::GameOver() {
    isSprinting = false;
    isComBoOver = true;
}

// Empties the track for a fresh start. Notes waiting in passedNotes stay there with their own
// retain, which removePassedNotes releases later.
void GameMusicNote::gameResume() {
    isSprinting = false;
    isLongOver = true;
    isComBoOver = true;
    isSprintRun = false;
    isLongPending = false;
    std::vector<NoteObj*> gone;
    // The lists are emptied before any note is released, so neither still holds a pointer to a
    // freed note.
    gone.swap(notes);
    for (NoteObj* note : longPieces) gone.push_back(note);
    longPieces.clear();
    for (NoteObj* note : gone) {
        note->removeFromParentAndCleanup(true);
        note->release();
    }
    // The map is keyed by plain note pointers, so its entries must go together with the notes.
    longNoteIds.clear();
    heldLongNote = pendingLongNote = 0;
    bucketIndex = 0;
    touchCount = 0;
    playTime = 0;
}

// Puts the player back on the long note whose head has crossed the hit line, by making the pending
// id the held one. With nothing pending it changes nothing.
void GameMusicNote::gameRecovery() {
    if (!isLongPending) return;
    isLongOver = false;
    isLongTouch = true;
    heldLongNote = pendingLongNote;
}

eng::Vec2 GameMusicNote::getRecentNoteVec2() const {
    for (const NoteObj* note : notes) {
        // Skips notes that are spent or already at the line. The first one left in list order
        // counts as the next, so the list has to stay in track order.
        if (!note->getIsMayTouch() || note->getPositionX() <= getHitLineX()) continue;
        if (note->getImageID() == 1) return note->getPosition();
        return note->getPosition() - eng::Vec2(0, 20);
    }
    return eng::Vec2(getHitLineX(), 147);
}

// Returns the height of the pending long note's next piece to the right of the hit line. Its
// pieces were added from left to right, so the first match is the nearest. Without one, the middle
// of the screen is used.
float GameMusicNote::getFlyPosY() const {
    if (isLongPending) {
        for (const NoteObj* piece : longPieces) {
            if (longNoteOf(piece) == pendingLongNote && piece->getPositionX() > getHitLineX()) {
                return piece->getPositionY();
            }
        }
    }
    return visibleSize.height * 0.5f;
}

// Computes no length: it walks from index to the end of the list and leaves curBpm at the last
// non-zero tempo found, without touching the speed. A negative index starts at 0.
GameMusicNote* GameMusicNote::getUpdateNoteLength(int index) {
    for (size_t i = index < 0 ? 0 : static_cast<size_t>(index); i < notes.size(); ++i) {
        if (notes[i]->getBpm() != 0) curBpm = notes[i]->getBpm();
    }
    return this;
}

// Adds a note without any record data; position, category and the rest are left to the caller.
NoteObj* GameMusicNote::loadNormalNote(int beat, const std::string& frameName) {
    NoteObj* note = makeNote(frameName, beat);
    addChild(note);
    note->retain();
    notes.push_back(note);
    return note;
}

// The search starts at index a + b, or at 0 if the sum is negative, and gives null when no later
// note needs a touch.
NoteObj* GameMusicNote::getJumpObj(int a, int b) const {
    for (size_t i = a + b < 0 ? 0 : static_cast<size_t>(a + b); i < notes.size(); ++i) {
        if (notes[i]->getIsNeedTouch() != 0) return notes[i];
    }
    return nullptr;
}

// ---- Per-frame step ---------------------------------------------------------------------------
// Handlers of the events posted here run inside the walk and may change the lists (a restart
// clears them), so each walk goes by index against the current size and holds its note.

void GameMusicNote::update(float dt) {
    // The clock stands still until the opening note has fired, so playTime counts from that note
    // and not from the start of scrolling.
    if (!isWaitFirstNote) playTime += dt;
    // Scales the step to the real frame time: 1/60 s moves by speed, 1/30 s by twice that, so the
    // track keeps time at any frame rate.
    frameStep = dt / (1.0f / 60) * speed;
    if (isLongTouch) longNoteStep();
    moveNotes();
    moveLongPieces();
    // A larger grade value moves the line further left, so notes that fire by themselves do so
    // later.
    const float firingLine = getHitLineX() - static_cast<float>(UserData::getInstance()->getGradeValue());
    for (size_t i = 0; i < notes.size(); ++i) {
        NoteObj* note = notes[i];
        note->retain();
        stepNote(note, firingLine);
        note->release();
    }
    // Passed notes leave only after the walk, so they still get a last stepNote in this frame,
    // where a miss can be counted.
    removePassedNotes();
}

void GameMusicNote::moveNotes() {
    // A quarter more than the visible width: 1200 for 960. Notes stay hidden until they are within
    // half their own width of this edge.
    const float rightEdge = visibleSize.width / 0.8f;
    for (NoteObj* note : notes) {
        const float x0 = note->getPositionX();
        note->setPositionX(x0 - frameStep);
        // Tests the position before this frame's move. The list takes its own retain, so the note
        // survives even if a handler clears the track before removePassedNotes runs.
        if (x0 < 0) {
            note->retain();
            passedNotes.push_back(note);
        } else if (x0 >= rightEdge + note->getContentSize().width * 0.5f || note->getTag() == kFirstNoteTag) {
            if (note->isVisible()) note->setVisible(false);
        } else if (note->getIsMayTouch() && note->getIsNeedTouch() == 1 && !note->isVisible()) {
            // Only notes with a need-touch value of exactly 1 are revealed here.
            note->setVisible(true);
        }
        // Once a note is past the hit line, pillars carrying the same tag travel along with it.
        if (note->getPositionX() < getHitLineX()) {
            for (eng::Sprite* pillar : pillarEffects) {
                if (pillar->getTag() == note->getTag()) pillar->setPositionX(note->getPositionX());
            }
        }
    }
}

void GameMusicNote::moveLongPieces() {
    std::vector<NoteObj*> gone;
    // Pieces that have left are only collected here, since erasing them would upset the loop over
    // longPieces.
    for (NoteObj* piece : longPieces) {
        const float x0 = piece->getPositionX();
        piece->setPositionX(x0 - frameStep);
        if (x0 < 0) gone.push_back(piece);
    }
    // A hold's end posts "longOver", whose handlers may clear the track: each piece is held.
    for (NoteObj* piece : gone) piece->retain();
    for (NoteObj* piece : gone) {
        const bool end = piece->getTag() == kLongEndTag && piece->getIsMayTouch();
        if (end && isLongTouch && !isLongOver && longNoteOf(piece) == heldLongNote) {
            // The held note's end left the screen before the hold reached it (a long frame):
            // the hold ends here, or its "longOver" never comes.
            endHoldAt(piece);
        } else if (end && longNoteOf(piece) == pendingLongNote) {
            // The end of a long note that was never held has gone: nothing can end a hold of
            // it, so a later revive must not start one.
            isLongPending = false;
        }
        // If a handler has already cleared the track, this finds nothing and only the extra retain
        // is left to give back.
        dropLongPiece(piece);
        piece->release();
    }
}

void GameMusicNote::dropLongPiece(NoteObj* piece) {
    auto found = std::find(longPieces.begin(), longPieces.end(), piece);
    if (found == longPieces.end()) return;
    longPieces.erase(found);
    longNoteIds.erase(piece);
    piece->removeFromParentAndCleanup(true);
    piece->release();
}

// Safe to call for a note that has already left the list: the search fails and nothing is released
// twice.
void GameMusicNote::dropNote(NoteObj* note) {
    auto found = std::find(notes.begin(), notes.end(), note);
    if (found == notes.end()) return;
    notes.erase(found);
    longNoteIds.erase(note);
    note->removeFromParentAndCleanup(true);
    note->release();
}

void GameMusicNote::removePassedNotes() {
    std::vector<NoteObj*> passed;
    passed.swap(passedNotes);
    for (NoteObj* note : passed) {
        dropNote(note);
        // Gives back the retain taken in moveNotes; dropNote released the one held by notes.
        note->release();
    }
}

// One frame's checks for one note, in order: arrival at the hit line, miss, then firing. A miss
// clears the may-touch flag, so the same note cannot also fire below.
void GameMusicNote::stepNote(NoteObj* note, float firingLine) {
    const float hitLine = getHitLineX();
    const float x = note->getPositionX();
    if (levelId == kTutorialLevel && !note->getIsPause() && note->getTag() != kFirstNoteTag && x <= hitLine + 10) {
        note->setIsPause(true);
    }

    // The background-music flag doubles as an arrived mark, so this block runs once per note.
    if (x <= hitLine && !note->getIsPlayBackgroundMusic()) {
        if (note->getIsUpdate() && note->getTag() != kFirstNoteTag) {
            if (levelId == kTutorialLevel) tutorialPause(note);
            if (note->getBpm() != 0) changeTempo(note->getBpm(), true);
        }
        note->setIsPlayBackgroundMusic(true);
        if (note->getEffectNames().size() >= 2) playEffectName(note, 1);
        if (note->getCategory() == 3 && note->getIsMayTouch()) {
            // A stored end height of 0 means level, so the head's own height replaces it before
            // longEndY is taken.
            if (note->getLongEndPosY() == 0) note->setLongEndPosY(note->getPositionY());
            longEndY = note->getLongEndPosY();
            isLongPending = true;
            pendingLongNote = longNoteOf(note);
        }
    }

    // With a beat width of 60 a note counts as missed once it is 50 units past the line. The miss
    // flag keeps it from being counted again.
    if (hitLine - x >= beatWidth - 10 && note->getIsMayTouch() && !note->getIsMiss()) {
        note->setIsMayTouch(false);
        noteMissAction(note);
        // The last beat is reported through the callback even when missed, so the receiver still
        // learns that the track has reached its end.
        if (note->getBeat() == lastBeat) {
            playEffectName(note, 0);
            note->setIsMayTouch(false);
            touchCount += 1;
            if (callback && note->getTag() != kFirstNoteTag) {
                note->setTag(static_cast<int>(touchCount));
                callBack(note);
            }
            if (note->getCategory() == 5) endSprint();
        } else if (note->getCategory() == 5 && !isComBoOver) {
            endSprint();
        }
    }

    if (x <= firingLine) {
        if ((note->getTag() == kFirstNoteTag || note->getIsNeedTouch() == 0) && note->getIsMayTouch()) {
            fireByItself(note);
        } else if (note->getIsUpdate() && note->getIsMayTouch() && note->isVisible()) {
            // With either flag set, the hit is made here with the role's own position and
            // rectangle, without waiting for a touch.
            UserData* data = UserData::getInstance();
            if (data->getIsSos() || data->getIsTest()) noteTouchBegan(rolePos, roleRect);
        }
    }
}

void GameMusicNote::fireByItself(NoteObj* note) {
    isWaitFirstNote = false;
    // Cleared before the callbacks, or the note would fire again on the next frame.
    note->setIsMayTouch(false);
    if (note->getBpm() != 0) changeTempo(note->getBpm(), true);
    playEffectName(note, 0);
    // A sprint ends at its end note, hit or not: one that fires by itself ends it as a hit does.
    if (note->getCategory() == 5 && note->getTag() != kFirstNoteTag) scheduleSprintEnd(note);
    // Only the opening note can arrive here while needing a touch, and it goes to the main
    // callback. The others go to the fired callback.
    if (note->getIsNeedTouch() != 0) {
        callBack(note);
    } else if (firedTarget && firedCallback) {
        (firedTarget->*firedCallback)(note);
    }
}

// The tag and flags are set before the event, so handlers receive a note already marked as missed
// and numbered by touchCount. Then it flashes red and stretches by a tenth before returning to
// normal.
void GameMusicNote::noteMissAction(NoteObj* note) {
    if (note->getTag() == kFirstNoteTag) return;
    touchCount += 1;
    note->setTag(static_cast<int>(touchCount));
    note->setIsMiss(true);
    note->setIsMayTouch(false);
    post(kEventMiss, note);
    note->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::TintTo::create(0.1f, 255, 0, 0), eng::ScaleTo::create(0.2f, 1.0f, 1.1f)),
        eng::Spawn::create(eng::TintTo::create(0.1f, 255, 255, 255), eng::ScaleTo::create(0.2f, 1.0f, 1.0f))));
}

// Called once per note on arrival. Jump notes pause the first four times, a long note only the
// first time. Sprint starts and ends pause each time until isGlidePauseOver is set, which does not
// happen here.
void GameMusicNote::tutorialPause(NoteObj* note) {
    switch (note->getCategory()) {
    case 1:
        if (!isJumpTipOver) {
            jumpTipCount += 1;
            post(kEventPause, note);
        }
        if (jumpTipCount >= 4) isJumpTipOver = true;
        break;
    case 3:
        if (!isLongTipOver) {
            post(kEventPause, note);
            isLongTipOver = true;
        }
        break;
    case 4:
        if (!isGlidePauseOver) {
            // Set before the event so that the handler can tell the start of a sprint from its
            // end, where the flag is false.
            isSprintTip = true;
            post(kEventPause, note);
        }
        break;
    case 5:
        if (!isGlidePauseOver) {
            isSprintTip = false;
            post(kEventPause, note);
        }
        break;
    default:
        break;
    }
}
