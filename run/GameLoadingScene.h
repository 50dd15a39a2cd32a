// The loading scene between the menus and a run, and on the way home: it picks the level,
// empties the caches, shows the loading picture with a tip and, 2 s later, loads what the next
// screen needs (sheets, sounds or the chart-mode song, the level files through LevelLoader, the
// world-level chart, the animations); 1 s after that it hands the level to the play layer of a
// song level (play mode 1) or of a chart run (play mode 2) in a run scene, or, 2 s after it,
// fades to the main menu. A level that cannot be played goes home the same way, with a log
// line. Everything runs as delayed actions on the frame loop. Owned by its scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <json/forwards.h>

#include "chartmode/MusicClassifyMgr.h"
#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"
#include "run/ChartFile.h"
#include "run/LevelLoader.h"

class BeanNote;
namespace eng {
class Label;
class Scene;
}  // namespace eng

class GameLoadingScene : public BaseLayer {
public:
    static constexpr int kAuthorLabelTag = 199;
    static constexpr int kTipsPopupTag = 125;
    static constexpr const char* kLoadingScene = "res/scene/GameLoadinginside.csb";

    // `fromWritablePath`: level files from the writable directory rather than the assets (the
    // level editor's test play); `toMenu`: the way back to the main menu rather than into a run.
    static eng::Scene* createScene(bool fromWritablePath, bool toMenu);
    static GameLoadingScene* create(bool fromWritablePath, bool toMenu);
    ~GameLoadingScene() override;
    using eng::Layer::init;
    bool init(bool fromWritablePath, bool toMenu);

    // ---- The steps, in the order they run
    void loadLoadingUI();
    // The loading step 2 s later, once per scene.
    void startLoading();
    void loadImage();
    void initMusic();
    void initMapVects(int beat) { loader->initMapVects(beat); }
    void initNoteVects(int beat) { loader->initNoteVects(beat); }
    void isMissMusic();
    void loadMusic();
    void loadMaps() { loader->loadMaps(); }
    void pushBackMapNode(MAPS_INFO& info) { loader->pushBackMapNode(info); }
    void pushBackNoteNode(NOTE_INFO& info) { loader->pushBackNoteNode(info); }
    static bool sortType(MAPS_INFO a, MAPS_INFO b) { return LevelLoader::sortType(a, b); }
    // False, with a log line, when the chart is rejected.
    bool loadNewMusicMap();
    void loadAnimation();
    void sceneSkip();
    // The performance notice; its button starts the loading unless it has started (it has,
    // from creation). No screen opens it.
    void showAndroidTips();
    void loadMusicNoteAndMap(const Json::Value&, const Json::Value&) {}

    // ---- State, for the tests
    bool isFromWritablePath() const { return fromWritablePath; }
    bool isToMenu() const { return toMenu; }
    int getLevelId() const { return levelId; }
    int getLastBeat() const { return lastBeat; }
    int getNoteTotal() const { return loader->noteTotal(); }
    const LevelLoader& getLoader() const { return *loader; }
    const std::vector<std::string>& getSoundPaths() const { return loader->soundPaths(); }
    const std::string& getChartPath() const { return chartPath; }
    const std::vector<BeanNote*>& getChartNotes() const { return chartNotes; }
    const std::vector<BeatData>& getTempoSegments() const { return tempoSegments; }
    const MusicClassifyMgr::MusicClassifyMgrInfo* getSongInfo() const { return songInfo; }
    size_t getPendingSounds() const { return pendingSounds; }

protected:
    friend class eng::Creator;
    GameLoadingScene() = default;

private:
    void loadingStep();
    void chosenSongReady();
    // The level cannot be played: a log line has said why; the way home from here.
    void backToMenu();
    bool isChartMode() const;
    // Song levels only: a level whose last beat holds no note needing a touch is logged.
    void checkLastBeat() const;

    eng::Size visibleSize;
    std::unique_ptr<LevelLoader> loader;  // the level's buckets, note total, sounds and files
    std::vector<BeanNote*> chartNotes;     // retained
    std::vector<BeatData> tempoSegments;
    size_t pendingSounds = 0;
    int levelId = 0;
    bool fromWritablePath = false;
    bool toMenu = false;
    bool loadingStarted = false;  // startLoading runs its step once per scene
    int lastBeat = 0;
    std::string chartPath;
    const MusicClassifyMgr::MusicClassifyMgrInfo* songInfo = nullptr;  // non-owning: the catalogue's
    eng::Label* authorLabel = nullptr;  // non-owning: a child of this layer, or none
};

// A run that cannot go on (its results screen cannot be made): the way home through the
// loading scene, after a 1 s fade, as the results screen's home takes it.
void leaveRunToMenu();

// The first non-empty part of `path` split at "/", or "".
std::string getFolderName(const std::string& path);
// The entries of an asset folder (the flag is not used).
std::vector<std::string> getSubdirectories(const std::string& path, bool flag);
// The entries of an asset folder as the Java side lists them, or, when it answers nothing (no
// Java side, as on the desktop), as the engine's file access finds them.
std::vector<std::string> listAssetFolder(const std::string& path);
