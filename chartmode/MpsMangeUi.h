// The chart mode's note spawner and judge: folds a chart's columns into one playable lane and
// shapes it, spawns each whole beat's notes on its tick, moves them to the hit line
// (x = 0.3 × visible width), judges taps by distance and posts the run's custom events.
// Lengths are pixels, times seconds, ticks the chart's (beats × divide). Made by create and
// owned by the chart play layer's tree; it retains its pending notes and its live sprites, and
// every live sprite holds its note as user object (and as user data, which handlers read).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"
#include "run/ChartFile.h"

class BeanNote;

namespace eng {
class Sprite;
}

class MpsMangeUi : public BaseLayer {
public:
    // notes and tempos as the chart reader gives them; bgColorId colours the hit effects.
    // Both lists are copied (every note retained); null when the set-up fails.
    static MpsMangeUi* create(const std::vector<BeanNote*>& notes, const std::vector<BeatData>& tempos,
                              int bgColorId);
    ~MpsMangeUi() override;
    bool init() override;

    // The play layer's handler: (judged sprite, none) after a judgement, (none, the BeanNote)
    // when a note is spawned or a hold piece starts to move. The target is not retained: the
    // play layer owns the spawner.
    template <typename T>
    void setCallBack(T* target, void (T::*handler)(eng::Node*, void*)) {
        noteCallback = [target, handler](eng::Node* sprite, void* note) { (target->*handler)(sprite, note); };
    }

    // ---- Before play (lane folding and shapes)
    void perInitNoteMap();
    // Gives one note its shape, height and path; true for the first note of a double-hit group.
    bool setNoteShapeByBeatD(int spacing, int groupSize, BeanNote* note, float base, int index, float extra);
    eng::Vec2 getBeginPos(int);
    eng::Vec2 getEndPos(int);

    // The judgements this spawner will make: a tap each, and a hold's pieces, for the notes
    // left after the fold and the sweeps, without the first one that start() drops.
    uint64_t judgementCount() const;

    // ---- The run
    void start();
    // Takes the next tempo segment, restarts the spawn timer at its interval; its offset in ms.
    float setNewBpm();
    void generateNote(float);
    // Spawns one note (a hold as its pieces); the note's passageway.
    int addNote(BeanNote* note, eng::Vec2 start, eng::Vec2 end);
    void update(float dt) override;
    // Judges the live note nearest the hit line; true when one was judged. point and box unused.
    bool noteTouchBegan(eng::Vec2 point, eng::Rect box, int touchId);
    void touchNoteMsg(eng::Sprite* sprite, const std::string& judgement, int touchId);
    void noteTouchEnd(int touchId);
    eng::Sprite* getNearNoteSpr(eng::Sprite* sprite, bool includeDone);
    eng::Vec2 getRecentNoteVec2();
    void gameResume();
    void GameOver();
    bool isNearHavaDownChan(eng::Vec2);

    // ---- Sprites and hit effects
    eng::Sprite* addDiGuangNote(BeanNote* note, const std::string& name);
    eng::Sprite* addNormalCircleNote(BeanNote* note);
    eng::Sprite* addBigCircleNote(BeanNote* note);
    eng::Sprite* addDownNote(BeanNote* note);
    eng::Sprite* addLongNote(BeanNote* note);
    eng::Sprite* createNoteByBean(BeanNote* note);
    eng::Sprite* addJumpNote(BeanNote* note, int k);

    // What the play layer reads and writes.
    float curBpm = 0;
    float frameScroll = 0;  // this frame's scroll, px
    eng::Vec2 rolePos;      // the role in world space
    eng::Rect roleBox;      // the role's bounding box; not used here
    float groundY = 0;      // top of the ground; set before start

    // State, for the play layer and the tests.
    const std::vector<BeanNote*>& getPendingNotes() const { return pendingNotes; }
    const std::vector<eng::Sprite*>& getLiveNotes() const { return liveNotes; }
    const std::vector<BeatData>& getTempoList() const { return tempoList; }
    int getSpawnState() const { return spawnState; }
    int getBeatCounter() const { return beatCounter; }
    float getHitLineX() const { return hitLineX; }
    float getScrollSpeed() const { return scrollSpeed; }
    bool getIsStarted() const { return isStarted; }
    bool getIsDoubleHitOn() const { return isDoubleHitOn; }

    static constexpr const char* kPlayMusicKey = "schedule_once_paly_music_key";
    static constexpr const char* kSpawnTimerKey = "generateNote";
    static constexpr float kTravelTime = 1.6f;  // spawn point to hit line
    static constexpr float kPieceSpacing = 40;  // hold pieces at most this far apart, px
    static constexpr float kMaxHoldBeats = 256;  // a longer hold is cut there
    // A bound that only a hold slower than about 58 bpm at its full 256 beats reaches: its
    // pieces then stand further apart than 40 px.
    static constexpr int kMaxHoldPieces = 4096;

protected:
    friend class eng::Creator;
    explicit MpsMangeUi(int colorId) : bgColorId(colorId) {}

private:
    // Construction: the checked copies, then the fold and the sweeps that leave lane 0.
    void takeChart(const std::vector<BeanNote*>& notes, const std::vector<BeatData>& tempos);
    void holdSweep(int lane);
    void sameTickSweep(int lane);
    void removeLane(int lane);
    void dropPending(size_t index);  // releases and removes a pending note
    // Shaping of one lane's notes (the groups of even spacing).
    void shapeLane(int lane);
    void setShape(BeanNote* note, int shape, float height);

    // A hold's length in seconds at `bpm` (cut at 256 beats, with a log line when `logCut`)
    // and its pieces at `speed` px/s: at least 1, at most kMaxHoldPieces.
    struct HoldPieces {
        float seconds = 0;
        int count = 1;
    };
    static HoldPieces holdPieces(const BeanNote* note, float bpm, float speed, bool logCut);
    // The tempo the spawner will be at when it spawns a note of whole beat `beat`.
    float tempoAtBeat(int beat) const;

    void notify(eng::Node* sprite, BeanNote* note);
    void post(const char* event, void* data = nullptr);
    void playSong();
    void scheduleSong(float delay);
    void scheduleSpawnTimer(float firstDelay);
    bool isAutoPlay() const;
    void addLiveSprite(eng::Sprite* sprite, BeanNote* note, int z, eng::Vec2 position);
    eng::Sprite* spriteForShape(BeanNote* note);
    void addWaterRipple(eng::Sprite* sprite);

    void playPillarEffect(eng::Sprite* sprite);
    void playRingEffect(eng::Sprite* sprite, bool hideWhenFaded);
    void playDoubleHitEffect(eng::Sprite* sprite);

    eng::Size viewSize;
    std::vector<BeatData> tempoList;
    std::vector<BeanNote*> pendingNotes;   // retained
    std::vector<eng::Sprite*> liveNotes;   // retained, oldest first
    float hitLineX = 0;
    float travelTime = kTravelTime;
    int spawnState = 0;  // 0 running, 1 held, 2 over
    int beatCounter = 0;
    int bgColorId = 0;
    std::function<void(eng::Node*, void*)> noteCallback;
    bool isStarted = false;
    float scrollSpeed = 0;  // px per 1/60 s
    bool isDoubleHitOn = false;

    // Death holds the song and the beat: the time since the last spawn tick and the song's
    // wait, counted by the per-frame callback beside the timers, which run on the same dt.
    float sinceTick = 0;
    bool songPending = false;
    float songDelay = 0;
    float songElapsed = 0;
};
