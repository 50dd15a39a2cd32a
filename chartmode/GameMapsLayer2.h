// The chart-mode play layer of the world level (tag 125 in the run scene tagged 126): it keeps
// the run's level data and chart, owns the role and the note spawner, builds the track under
// the notes as the spawner reports them, scrolls it, moves the role, tests collisions, keeps
// the counters and shows the HUD of "res/scene/GameRunning.csb". Pixels of the map node
// "bgRoot" (scaled 0.8) unless said; the role's vertical motion is per frame, the pieces move
// by their speed (px per second) × dt. Owned by the scene graph; it retains the notes of both
// chart copies and every map piece once per list it is in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "run/ChartFile.h"
#include "run/RunLayer.h"

class BeanNote;
class GameOverUI;
class GameResurrection;
class GameRole;
class MapObj;
class MpsMangeUi;
namespace eng {
class EventListener;
class EventListenerCustom;
class Label;
class MotionStreak;
class ProgressTimer;
class Scene;
class Sprite;
class Touch;
namespace ui {
class LoadingBar;
class Text;
}  // namespace ui
}  // namespace eng

class GameMapsLayer2 : public PlayLayerBase {
public:
    // Null, with a log line, when the level has no note bucket or no map bucket 0: such a run
    // could never start.
    static GameMapsLayer2* create(LevelData level);
    static GameMapsLayer2* create(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                  std::vector<std::vector<NOTE_INFO>> noteBuckets);
    // A scene tagged 126 holding a new layer tagged 125 (nothing calls it).
    static eng::Scene* createScene(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                   std::vector<std::vector<NOTE_INFO>> noteBuckets);
    ~GameMapsLayer2() override;

    using RunLayer::init;
    bool init(LevelData level);
    void update(float dt) override;

    // ---- Set-up and the start
    // Both lists twice: the spawner's pair and the pair handed to the pause and results screens.
    // The note total becomes the judgements the spawner will make of them.
    void setNotes(const std::vector<BeanNote*>& beanNotes, const std::vector<BeatData>& beatData);
    void startGame(float delay);
    void messageListening();
    // Every listener of the run's event names and "gameOver", whoever registered it.
    void removeMessageListening();
    void loadMap(const std::vector<MAPS_INFO>&, bool) {}

    // ---- HUD
    void loadMapLayerUI();
    // kind 1 pass, 2 cool, anything else perfect.
    void showScoreMsg(int kind);
    void updateLoadingBar(eng::Node* noteSprite);
    void touchLoadingEffect();
    void updateLongNoteEffect(float) { touchLoadingEffect(); }
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void testButtonCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    // ---- Track generation
    // (judged sprite, none) or (none, the BeanNote that starts to move).
    void noteCallBack(eng::Node* sprite, void* note);
    void loadMapNext(const std::vector<MAPS_INFO>& pieces, size_t index, bool);
    // A piece's record: kind 1 ground or 2 barrier, its art, rotation, place, marks and speed.
    static MAPS_INFO pieceRecord(int type, int imageID, int rotate, float x, float y, bool isGround, bool isWall,
                                 float speed);
    void addGroundColor(MapObj* piece, int imageID);
    void addBarrierColor(MapObj* piece, int imageID);
    void setBarrierObb(MapObj* piece);
    void setGroundObb(MapObj* piece);
    void mapObjPosAction(MapObj* piece, float dt);
    void runMapObjAction(MapObj* piece, bool in);
    void mapObjDisplayActionIn(MapObj* piece);
    void mapObjDisplayActionOut(MapObj* piece);
    void mapObjMoveActionIn(MapObj* piece, bool fromLow);
    void mapObjMoveActionOut(MapObj* piece, bool);
    void randMapObjAction(float);
    // Not called, as in the song level: the red "barrier_%d_2.png" or "ground_%d_2.png" child at
    // the piece's centre; a new effect style (1 to 3, another than the current one); nothing.
    void addBarrierBackground(int imageID, MapObj* piece);
    void addGroundBackground(int imageID, MapObj* piece);
    void randMapObjColor();
    void playFloorEffect(MapObj*) {}

    // ---- Motion and collisions
    void moveLayerArticle(float dt);
    void moveBackground();
    void updateRolePos(float);
    float getGroundTopY();
    void roleJumpData(eng::Node* noteSprite);
    // Not called: nothing; and the jump search on its arguments (the apex H + distance when not
    // rising), keeping the gravity found and giving the start speed.
    void roleBigJump() {}
    float getStartSpeed(float distance, float frames, bool rising);
    void logonCollisionCheck();
    void setRolePoint(eng::Vec2 point) override;
    void setRoleVisible(bool visible) override;

    // ---- Touch
    void barrierTouchBegan(eng::Vec2 location, int touchId);
    void barrierTouchEnded(int touchId);
    void particleAction(bool show);

    // ---- Pause, death, revive and finish (GameMapsLayer2End.cpp)
    // Refused while dead, paused or under the SOS tutorial; the pause screen gets the live notes.
    void gamePause() override;
    void gaemContinue() override;
    void gameCountdown(bool startSos);
    void gameOver();
    void playRoleDeathAnimation();
    // A life, a revive offer (both null) or the one results screen of the run.
    GameOverUI* loadGameOverLayer(bool offerAllowed);
    void subtractGameLife();
    void addGameLife();
    bool isResurrection();
    void playResurgenceAnimation();
    void resurrectionEffect();
    void gameResurgence();
    void autoCountdown(float);
    // The finish, once (completed mark); while the role is dead it waits for the next call.
    void gameComplete();
    void gameFinishEffect();
    void playGameCompleteEffect(float);
    void newGame();
    void gameResume();
    void initGameDate();

    // ---- Hit effects (GameMapsLayer2Effects.cpp); sprites are the spawner's judged ones
    void noteObjAction(eng::Node* sprite);
    void playTouchNoteEffect(eng::Node* sprite);
    void runAct(eng::Sprite* sprite, float, float);
    void playGlideAct(eng::Node* sprite);
    void runEffectColorBg();
    void addTouchEffect(eng::Vec2 point);
    void updateTouchEffect(float);
    void showColorBg();
    void updateColorBgRand(float) { showColorBg(); }
    void playTriangleAct(eng::Node* sprite);
    void playLightPillarAct(eng::Node* sprite);
    void updateMaps() {}

    // ---- SOS help (GameMapsLayer2Sos.cpp) and tutorial (GameMapsLayer2Tutorial.cpp)
    void sosButtonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void sosStart();
    void updateSosTimes(float);
    void sosNotGolds();
    void showNotGoldsTpis(bool afterTrade);
    void showSOSTutorial(bool over);
    void addTutorialBg(const std::string& text);
    void addTutorialTips();
    void showTutorialTips();

    // The standard jump, px per frame and px per frame per frame.
    static constexpr float kJumpSpeed = 21;
    static constexpr float kGravity = -1.2f;
    static constexpr int kGlowTag = 254;
    static constexpr const char* kStyleTimerKey = "randMapObjAction";
    static constexpr const char* kLongNoteTimerKey = "updateLongNoteEffect";
    static constexpr const char* kAutoCountdownKey = "autoCountdown";  // the revive's countdown
    static constexpr const char* kFireworksKey = "playGameCompleteEffect";
    static constexpr int kOfferZ = 10;

    // ---- State, for the run's screens and the tests
    MpsMangeUi* getSpawner() const { return spawner; }
    GameRole* getRole() const { return role; }
    eng::Node* getRoot() const { return root; }
    eng::Node* getBgRoot() const { return bgRoot; }
    const std::vector<BeanNote*>& getHandOverNotes() const { return handOverNotes; }
    const std::vector<BeatData>& getHandOverTempos() const { return handOverTempos; }
    const std::vector<MapObj*>& getGrounds() const { return grounds; }
    const std::vector<MapObj*>& getStandGrounds() const { return standGrounds; }
    const std::vector<MapObj*>& getWalls() const { return walls; }
    const std::vector<MapObj*>& getBarriers() const { return barriers; }
    const std::vector<MapObj*>& getGlowPieces() const { return glowPieces; }
    int getScore() const { return score; }
    int getActionStyle() const { return actionStyle; }
    int getEffectStyle() const { return effectStyle; }
    int getScreenCounter() const { return screenCounter; }
    float getScrolled() const { return scrolled; }
    int getStartBeat() const { return startBeat; }
    int getLevelId() const { return levelId; }
    int getHitStreak() const { return hitStreak; }
    bool getIsLifeModel() const { return isLifeModel; }
    eng::ProgressTimer* getAutoBar() const { return autoBar; }
    eng::ui::Widget* getSosButton() const;
    int getSosSeconds() const { return sosTime; }
    eng::Label* getAutoLabel() const { return autoLabel; }
    int getLives() const { return lives; }
    int getCountdownSeconds() const { return countdownSeconds; }
    bool hasResults() const { return resultsShown; }
    const std::vector<eng::Sprite*>& getFlyingImages() const { return flyingImages; }
    const std::vector<eng::MotionStreak*>& getTrails() const { return trails; }

    // Run state the handlers, the run's end and the tests share.
    bool isFlying = false;
    bool isSprinting = false;
    bool isDead = false;
    bool isComplete = false;
    bool isAutoPlay = false;  // the autoplay after a revive
    bool isFinishPending = false;
    bool isSosTutorial = false;  // the SOS tutorial's tip is up
    int tutorialStep = 1;        // the tutorial's box tip shown next, set back to 3 by newGame
    int offerNumber = 1;        // of the next revive offer
    float offerReference = 0;  // progress the second and third offers compare with; 0 at first
    float vy = 0;           // px per frame, up
    float gravity = kGravity;

protected:
    friend class eng::Creator;
    GameMapsLayer2() = default;

    // The revive offer and the results screen; null when one cannot be made (virtual, so that
    // a test can stand in one that cannot).
    virtual GameResurrection* makeOffer(int offer);
    virtual GameOverUI* makeResults();

private:
    void registerInput();
    void onTouchesBegan(const std::vector<eng::Touch*>& touches);
    void onTouchesEnded(const std::vector<eng::Touch*>& touches);
    void beginRun();
    void drawStyles();
    void scheduleStyleTimer();
    void countHit(bool perfect);
    void showMiss(eng::Node* noteSprite);
    void pulseLight();
    void buildNotePieces(BeanNote* note);
    void removeQueued();
    bool isBlockedByBarrier();
    bool isBlockedByWall();
    eng::Vec2 roleWorldPos() const;
    float baseGroundTop() const;
    void releaseLists();
    eng::Vec2 raisedRolePos() const;
    void fadeHud(bool in);
    void followTrails();

    eng::Size visibleSize;

    // The chart: the spawner's pair and the hand-over pair (notes retained in each).
    std::vector<BeanNote*> spawnerNotes;
    std::vector<BeatData> spawnerTempos;
    std::vector<BeanNote*> handOverNotes;
    std::vector<BeatData> handOverTempos;

    MpsMangeUi* spawner = nullptr;  // non-owning: a child of bgRoot
    GameRole* role = nullptr;       // non-owning: a child of bgRoot
    std::vector<eng::EventListener*> listeners;  // the ones this layer registered, retained

    // Map pieces, each retained once per list.
    std::vector<MapObj*> grounds;
    std::vector<MapObj*> standGrounds;
    std::vector<MapObj*> walls;
    std::vector<MapObj*> barriers;
    std::vector<MapObj*> ornaments;
    std::vector<MapObj*> removeQueue;
    std::vector<MapObj*> glowPieces;

    int hitStreak = 0;
    float scrolled = 0;
    int screenCounter = 0;
    int actionStyle = 1;
    int effectStyle = 1;
    int levelId = 0;
    int startBeat = 200;
    int score = 0;
    int lives = 3;
    bool isLifeModel = false;
    int countdownSeconds = 5;
    bool resultsShown = false;  // loadGameOverLayer built (or tried to build) the results
    // The hit notes' flying images and their trails (same tag), retained; the glow pieces'
    // snapshot at the last hit, retained.
    std::vector<eng::Sprite*> flyingImages;
    std::vector<eng::MotionStreak*> trails;
    int trailOffset = 0;
    std::vector<MapObj*> flashPieces;
    int sosTime = 12;

    // HUD nodes (non-owning: children of the HUD tree or of this layer).
    eng::Node* hudRoot = nullptr;
    eng::Node* root = nullptr;
    eng::Node* bgRoot = nullptr;
    eng::Node* pauseButton = nullptr;
    eng::Sprite* scoreLevel = nullptr;
    eng::Node* progressRoot = nullptr;
    eng::ui::LoadingBar* progressBar = nullptr;
    eng::Node* runningLight = nullptr;
    eng::ui::Text* scoreText = nullptr;
    eng::Node* sosWarningRoot = nullptr;
    eng::ui::Text* sosTimesText = nullptr;
    eng::Node* sosButton = nullptr;
    eng::Node* recIcon = nullptr;
    eng::Node* particle = nullptr;
    eng::Node* trailHolder = nullptr;
    eng::ProgressTimer* autoBar = nullptr;
    eng::Label* autoLabel = nullptr;
    eng::Sprite* speedBgs[2] = {nullptr, nullptr};
    eng::Node* backgrounds[6] = {};
    eng::Node* groundStrip[3] = {};
    std::vector<eng::Node*> lifeSprites;
};
