// The song-level play layer (tag 125 in the run scene tagged 126): one run of a hand-authored
// level. It builds the HUD and backgrounds from "res/scene/GameRunning.csb", places the
// character and, 2 s later, the note track, and drives the run from its frame step: the track,
// the scrolling pieces and backgrounds, the character's motion, collisions and the streaming
// of the next screen bucket. Lengths are pixels of the design resolution (track pixels inside
// "bgRoot", scaled 0.8); motion is per frame at 60 frames a second. Owned by the scene graph.
// Files: GameMapsLayer.cpp (creation, HUD, frame step, taps, pause), GameMapsLayerEvents.cpp
// (the run events and the jump solver), GameMapsLayerTrack.cpp (streaming, scrolling,
// backgrounds), GameMapsLayerMotion.cpp (motion, collisions, death), GameMapsLayerEnd.cpp (death,
// revive, lives, finish, results, resets), GameMapsLayerTutorial.cpp (tips, countdown, assist
// timer), GameMapsLayerEffects.cpp (the touch and judgement effects), GameMapsLayerSos.cpp (the
// SOS autoplay, its prices, dialogs and tutorial).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/Event.h"
#include "engine/ui/Widget.h"
#include "run/RunLayer.h"

class GameMusicNote;
class GameOverUI;
class GameResurrection;
class GameRole;
class MapObj;
class NoteObj;
class StopUI;
namespace eng {
class EventListenerCustom;
class MotionStreak;
class ProgressTimer;
class Scene;
class Sprite;
namespace ui {
class Button;
class Layout;
class LoadingBar;
class Text;
}  // namespace ui
}  // namespace eng

class GameMapsLayer : public PlayLayerBase {
public:
    using TouchEventType = eng::ui::Widget::TouchEventType;

    static constexpr int kPauseButtonTag = 10;
    static constexpr int kTestButtonTag = 11;
    static constexpr int kGlowTag = 254;
    static constexpr int kRoleZ = 21;
    static constexpr int kTrackZ = 20;
    static constexpr int kPieceZ = 11;
    static constexpr int kOrnamentZ = 10;

    // Null (with a log line) when a bucket list is empty, the two differ in length, the end
    // beat is not positive, or creation fails.
    static GameMapsLayer* create(LevelData level);
    // The end beat follows through setNoteEndBeat before the delayed start.
    static GameMapsLayer* create(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                 std::vector<std::vector<NOTE_INFO>> noteBuckets);
    // A scene tagged 126 holding a new layer tagged 125 (no layer when create refuses).
    static eng::Scene* createScene(LevelData level);
    static eng::Scene* createScene(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                   std::vector<std::vector<NOTE_INFO>> noteBuckets);

    ~GameMapsLayer() override;
    using RunLayer::init;
    bool init(LevelData level);
    void update(float dt) override;

    // ---- Construction, HUD and main loop
    void setRoleVisible(bool visible) override;
    void setRolePoint(eng::Vec2 point) override;
    void startGame(float delay);
    void gamePause() override;
    void gaemContinue() override;
    void noteCallBack(eng::Ref* note);
    // The track's call for a note that fired by itself without a touch: the finish test alone.
    void noteFiredByItself(eng::Ref* note);
    void updateLoadingBar(NoteObj* note);
    void noteObjAction(NoteObj* note);
    void buttonCallBack(eng::Ref* sender, TouchEventType type);
    void testButtonCallback(eng::Ref* sender, TouchEventType type);
    void particleAction(bool visible);
    void barrierTouchBegan(const eng::Vec2& location);
    void barrierTouchEnded();
    void playFloorEffect(MapObj* piece);
    void roleBigJump();
    bool onTouchBegan(const eng::Vec2& location);
    void onTouchEnded();
    void onKeyReleased(int keyCode, eng::Event* event);
    void loadMapLayerUI();

    // ---- Run events
    void messageListening();
    void removeMessageListening();
    void roleJumpData(NoteObj* next);
    void updateMaps();
    void updateLongNoteEffect(float dt);

    // ---- Streaming, scrolling and backgrounds
    void loadMap(const std::vector<MAPS_INFO>& bucket, bool streaming);
    void loadMapNext(const std::vector<MAPS_INFO>& bucket, int index, bool streaming);
    void addGroundColor(MapObj* piece, int imageId);
    void addBarrierColor(MapObj* piece, int imageId);
    void addOrnamentEffect(int imageId, MapObj* piece);
    void addBarrierBackground(int imageId, MapObj* piece);
    void addGroundBackground(int imageId, MapObj* piece);
    void moveLayerArticle();
    void moveBackground();
    void mapObjPosAction(MapObj* piece);
    void runMapObjAction(MapObj* piece, bool entering);
    void mapObjMoveActionIn(MapObj* piece, bool fromLow);
    void mapObjMoveActionOut(MapObj* piece, bool unused);
    void mapObjDisplayActionIn(MapObj* piece);
    void mapObjDisplayActionOut(MapObj* piece);
    void randMapObjAction(float dt);
    void randMapObjColor();
    void showColorBg();
    void updateColorBgRand(float dt);

    // ---- Motion and collisions
    void updateRolePos(float dt = 0);
    float getGroundTopY();
    void logonCollisionCheck();
    void setBarrierObb(MapObj* piece);
    void setGroundObb(MapObj* piece);
    float getStartSpeed(float dy, float frames, bool upward);

    // ---- Run end (GameMapsLayerEnd.cpp), SOS (GameMapsLayerSos.cpp) and tutorial
    // (GameMapsLayerTutorial.cpp)
    void gameOver();
    void playRoleDeathAnimation();
    GameOverUI* loadGameOverLayer(bool died);
    void subtractGameLife();
    void addGameLife();
    bool isResurrection();
    void playResurgenceAnimation();
    void resurrectionEffect();
    void gameResurgence();
    void gameComplete();
    void gameFinishEffect();
    void playGameCompleteEffect(float dt);
    void gameResume();
    void newGame();
    void initGameDate();
    void sosButtonCallBack(eng::Ref* sender, TouchEventType type);
    void sosStart();
    void updateSosTimes(float dt);
    void sosNotGolds();
    void showNotGoldsTpis(bool afterTrade);
    void showSOSTutorial(bool over);
    void addTutorialBg(const std::string& text);
    void addTutorialTips();
    void showTutorialTips();
    void gameCountdown(bool thenSos);
    void autoCountdown(float dt);
    // ---- Touch and judgement effects (GameMapsLayerEffects.cpp)
    void showScoreMsg(int type);
    void addTouchEffect(const eng::Vec2& location);
    void updateTouchEffect(float dt);
    void playTouchNoteEffect(NoteObj* note);
    void runAct(eng::Sprite* sprite, float a, float b);
    void touchLoadingEffect();
    void playGlideAct(NoteObj* note);
    void runEffectColorBg();
    void playTriangleAct(NoteObj* note);
    void playLightPillarAct(NoteObj* note);

    // ---- The run's state, shared by its parts (the counters are in tally(), the buckets,
    // note total and end beat in level())
    eng::Size visibleSize;
    eng::Node* uiNode = nullptr;  // the non-owning pointers below are nodes of this layer's tree
    bool isLongNote = false;
    bool isSprint = false;
    bool isDead = false;
    bool isComplete = false;
    bool isAutoPlay = false;
    bool isTutorialOver = false;
    bool isWaitLongOver = false;
    bool isSosTutorial = false;
    bool isLifeModel = false;
    int resurrectionNum = 1;
    int autoTime = 5;
    int mapObjActionMode = 1;
    int colorBgMode = 1;
    int lifeNum = 3;
    int comboNum = 0;
    int sosTime = 12;
    int bgChangeNum = 1;
    std::vector<eng::Node*> lifeSprites;
    eng::ui::Text* autoTimeLabel = nullptr;
    float jumpSpeed = 0;
    float moveLength = 0;
    float resurrectionProgress = 0;
    float gravity = -1.2f;
    float flyPosY = 0;
    GameMusicNote* musicNote = nullptr;  // a child of bgRoot
    GameRole* role = nullptr;            // a child of bgRoot
    // Piece lists: each retains its elements.
    std::vector<MapObj*> groundObjs;
    std::vector<MapObj*> barrierObjs;
    std::vector<MapObj*> removeObjs;
    std::vector<MapObj*> ornamentObjs;
    std::vector<MapObj*> standObjs;
    std::vector<MapObj*> wallObjs;
    std::vector<eng::Sprite*> streakTargets;
    std::vector<MapObj*> colorObjs;
    std::vector<MapObj*> colorObjsCopy;
    std::vector<eng::MotionStreak*> streaks;
    int startBeat = 200;
    int mapIndex = 0;
    int levelId = 0;
    int tutorialStep = 1;
    int streakOffsetY = 0;
    eng::Node* scoreLevel = nullptr;
    eng::Sprite* farBgs[3] = {};
    eng::Sprite* nearBgs[3] = {};
    eng::Sprite* speedBgs[2] = {};
    eng::Sprite* grounds[3] = {};
    eng::Node* progressRoot = nullptr;
    eng::Node* root = nullptr;
    eng::Node* bgRoot = nullptr;
    eng::ui::Layout* sosWarningRoot = nullptr;
    eng::ui::LoadingBar* progressBar = nullptr;
    eng::Node* runningLight = nullptr;
    eng::Node* recIcon = nullptr;
    eng::ui::Text* scoreText = nullptr;
    int score = 0;
    eng::ui::Button* pauseButton = nullptr;
    eng::Node* effectNode = nullptr;
    eng::ProgressTimer* autoTimer = nullptr;
    eng::Node* particle = nullptr;
    eng::ui::Text* sosTimesText = nullptr;
    eng::ui::Button* sosButton = nullptr;  // "btnSos"

    // The listeners of the run events this layer registered, retained until its destructor.
    const std::vector<eng::EventListenerCustom*>& runEventListeners() const { return listeners_; }

    // Whether this play's finish and results have run (once each; newGame re-arms both).
    bool hasFinished() const { return finished_; }
    bool hasResults() const { return resultsShown_; }

protected:
    friend class eng::Creator;
    GameMapsLayer() = default;

    // The revive offer and the results screen the run's end makes, and the pause screen; null
    // when one cannot be made.
    virtual GameResurrection* makeOffer(int offer);
    virtual GameOverUI* makeResults();
    virtual StopUI* makePause();

private:
    // The picture, or an empty sprite and a log line when it is missing.
    static eng::Sprite* imageSprite(const std::string& file);
    static eng::Sprite* frameSprite(const std::string& frameName);
    // Runs the cached animation `name` on `sprite`, then `then`, then removes the sprite; a
    // missing animation skips straight to `then`.
    void animateThenRemove(eng::Sprite* sprite, const char* name, std::function<void()> then);
    // The finish test of a note the run has handled; `held`: a long note now being held.
    void finishTest(NoteObj* note, bool held);
    eng::Vec2 raisedRolePosition() const;
    void showResults();
    // A descendant of `from` named `name` as a T; null and a log line when there is none.
    template <typename T>
    T* hudChild(eng::Node* from, const char* name);
    void startRun();
    void setProgressPercent(float percent);
    void trackStep();
    void retainInto(std::vector<MapObj*>& list, MapObj* piece);
    static void dropFrom(std::vector<MapObj*>& list, MapObj* piece);
    void removeQueuedPieces();
    bool isSpecialOrnament(const MapObj* piece) const;
    void specialOrnamentAction(MapObj* piece);
    void releaseLists();

    std::vector<eng::EventListenerCustom*> listeners_;  // retained
    bool hudComplete_ = true;  // every HUD child was found
    int nextTimerId_ = 0;      // keys of the batch timers
    bool finished_ = false;      // gameComplete ran in this play
    bool resultsShown_ = false;  // loadGameOverLayer built (or tried to build) the results
};
