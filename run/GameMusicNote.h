// The note track of a song level: builds a bucket's NOTE_INFO records into notes, moves them to
// the hit line (x = 0.3 × visible width) as the track scrolls, plays their cues, notices misses,
// fires the notes that need no touch, judges taps, runs long-note holds and sprints, and posts
// the run events. Lengths are track pixels; speeds are pixels per sixtieth of a second. One per
// run, a child of the play layer's track container, which steps it every frame.
// Files: GameMusicNote.cpp (building and motion), GameMusicNoteJudging.cpp (taps, holds, effects).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "run/LevelRecords.h"

class NoteObj;
namespace eng {
class Sprite;
}

class GameMusicNote : public eng::Node {
public:
    // The receiver's member function called with each handled note (a NoteObj).
    using NoteCallback = void (eng::Ref::*)(eng::Ref*);

    static constexpr int kFirstNoteTag = 12001;  // the level's lead-in note
    static constexpr int kLongEndTag = 120;      // the end piece of a long note
    static constexpr int kLongBodyTag = 0;

    static GameMusicNote* create();
    ~GameMusicNote() override;
    bool init() override;
    // The play layer's frame step calls it (the track schedules no update of its own).
    void update(float dt) override;

    // ---- Building and motion
    void loadMusciNote(const std::vector<NOTE_INFO>& bucketNotes, int bucket, bool streaming);
    void setCallBack(eng::Ref* target, NoteCallback method);
    // Called with each note that needs no touch when it fires by itself.
    void setFiredCallBack(eng::Ref* target, NoteCallback method);
    void setEndBeat(int beat) { lastBeat = beat; }
    void setUpdateNoteLength(float length) { updateNoteLength = length; }
    void setRolePosY(const eng::Vec2& position) { rolePos = position; }
    void setRoleRect(const eng::Rect& rect) { roleRect = rect; }
    void setGlidePauseOver() { isGlidePauseOver = true; }
    void GameOver();
    void gameResume();
    void gameRecovery();
    eng::Vec2 getRecentNoteVec2() const;
    float getFlyPosY() const;
    void updateLongEffect(float dt);
    // Nothing in the run calls these four.
    void timeUpdate(float dt) { playTime += dt; }
    GameMusicNote* getUpdateNoteLength(int index);
    NoteObj* loadNormalNote(int beat, const std::string& frameName);
    NoteObj* getJumpObj(int a, int b) const;
    void addJumpNote(NoteObj* note, int imageId);
    void noteMissAction(NoteObj* note);

    // ---- Judging, holds and sprints
    // rolePos in world space; only roleRect's height is used. True when a note was judged.
    bool noteTouchBegan(const eng::Vec2& rolePosition, const eng::Rect& roleBox);
    void touchNoteMsg(NoteObj* note, const std::string& judgement, NoteObj* nextNote);
    void noteTouchEnd();
    void setComBoOver() { isComBoOver = true; }
    void addDiffuseEffect(NoteObj* note, bool isPiece);

    // ---- State the play layer and the tests read
    const eng::Size& getVisibleSize() const { return visibleSize; }
    float getHitLineX() const { return visibleSize.width * 0.3f; }
    float getCurBpm() const { return curBpm; }
    float getUpdateNoteLength() const { return updateNoteLength; }
    float getBeatWidth() const { return beatWidth; }
    float getSpeed() const { return speed; }
    float getFrameStep() const { return frameStep; }
    float getLongEndY() const { return longEndY; }
    int getLevelId() const { return levelId; }
    int getBucketIndex() const { return bucketIndex; }
    int getLastBeat() const { return lastBeat; }
    int getJumpTipCount() const { return jumpTipCount; }
    int64_t getTouchCount() const { return touchCount; }
    float getPlayTime() const { return playTime; }
    const std::string& getLastJudgement() const { return lastJudgement; }
    bool getIsSprinting() const { return isSprinting; }
    bool getIsLongOver() const { return isLongOver; }
    bool getIsLongTouch() const { return isLongTouch; }
    bool getIsComBoOver() const { return isComBoOver; }
    bool getIsWaitFirstNote() const { return isWaitFirstNote; }
    bool getIsSprintRun() const { return isSprintRun; }
    bool getIsLongPending() const { return isLongPending; }
    bool getIsJumpTipOver() const { return isJumpTipOver; }
    bool getIsGlidePauseOver() const { return isGlidePauseOver; }
    bool getIsLongTipOver() const { return isLongTipOver; }
    bool getIsSprintTip() const { return isSprintTip; }
    const std::vector<NoteObj*>& getNotes() const { return notes; }
    const std::vector<NoteObj*>& getLongPieces() const { return longPieces; }
    const std::vector<eng::Sprite*>& getPillarEffects() const { return pillarEffects; }

protected:
    friend class eng::Creator;
    GameMusicNote() = default;

private:
    // Building (GameMusicNote.cpp)
    void buildBatch(const std::vector<NOTE_INFO>& records, size_t first, int bucket, bool streaming);
    void buildRecord(const NOTE_INFO& record, size_t j, int bucket, bool streaming);
    NoteObj* makeNote(const std::string& frameName, int beat);
    NoteObj* loadLongNote(const std::string& frameName, int beat);
    void initNoteData(NoteObj* note, const NOTE_INFO& record, bool streaming);
    void addNoteMid(NoteObj* note);
    void addDownNote(NoteObj* note);
    void addLongNote(const eng::Vec2& length, NoteObj* head, const std::string& frameName);
    void addLongEffect(NoteObj* note);
    // Motion (GameMusicNote.cpp)
    void moveNotes();
    void moveLongPieces();
    // firingLine: where notes fire by themselves or autoplay judges them (0.3 w − the grade value).
    void stepNote(NoteObj* note, float firingLine);
    void tutorialPause(NoteObj* note);
    void fireByItself(NoteObj* note);
    void removePassedNotes();
    void dropNote(NoteObj* note);
    void dropLongPiece(NoteObj* piece);
    // Tempo: the speed and frame step from bpm; `announce` also sets curBpm and posts
    // "changeBPM" (every change but the one at the start of bucket 0).
    void changeTempo(float bpm, bool announce);
    void playEffectName(const NoteObj* note, size_t index);
    void endSprint();
    // A sprint end's note, hit or fired by itself: the sprint ends once the point a beat and
    // 10 px past it reaches the hit line (at once on a track that does not move).
    void scheduleSprintEnd(const NoteObj* note);
    void callBack(NoteObj* note);
    void post(const char* event, void* payload = nullptr);
    // Holds (GameMusicNoteJudging.cpp)
    void longNoteStep();
    // The held note's end reached (or carried off the screen): the hold ends with "longOver".
    void endHoldAt(NoteObj* end);
    void addHitEffect(NoteObj* note);
    void addLightPillar(NoteObj* note);
    int longNoteOf(const NoteObj* note) const;

    eng::Size visibleSize;
    float curBpm = 128;
    float updateNoteLength = 0;
    float beatWidth = 71;
    bool isSprinting = false;
    bool isLongOver = true;
    bool isLongTouch = false;
    bool isComBoOver = true;
    bool isWaitFirstNote = true;
    bool isSprintRun = false;
    bool isLongPending = false;
    bool isJumpTipOver = false;
    bool isGlidePauseOver = false;
    bool isLongTipOver = false;
    bool isSprintTip = false;
    int bucketIndex = 0;
    int jumpTipCount = 0;
    int levelId = 0;
    int lastBeat = -1;
    float speed = 0;
    float frameStep = 0;
    float longEndY = 0;
    eng::Vec2 rolePos;
    eng::Rect roleRect;
    int64_t touchCount = 0;
    float playTime = 0;
    std::string lastJudgement;
    eng::Ref* callbackTarget = nullptr;  // non-owning: the play layer, which outlives the track
    NoteCallback callback = nullptr;
    eng::Ref* firedTarget = nullptr;  // non-owning, as callbackTarget
    NoteCallback firedCallback = nullptr;
    std::vector<NoteObj*> notes;        // retained, in chart order
    std::vector<NoteObj*> passedNotes;  // retained, emptied at the end of each step
    std::vector<NoteObj*> longPieces;   // retained
    std::vector<eng::Sprite*> pillarEffects;  // retained

    // Which long note a head or piece belongs to (a serial per long note), so that a hold acts
    // only on the pieces of the note being held, and a revive on those of the note it resumes.
    std::map<const NoteObj*, int> longNoteIds;
    int nextLongNoteId = 0;
    int heldLongNote = 0;     // the note whose pieces the hold step takes
    int pendingLongNote = 0;  // the note isLongPending refers to
    int nextTimerId = 0;      // keys of the batch and sprint-end timers
};
