/*
 * Stands between the menu and a run: it shows a loading picture, fills the caches and replaces
 * itself with the next scene. Control passes along timed actions, from init through startLoading
 * to loadingStep, which loads the sheets and, for a run, the level data; sceneSkip then makes the
 * menu or the play layer. toMenu is the shared switch: it is set on creation, or by backToMenu
 * when something cannot be played, and callers test it so that they do not schedule a second scene
 * switch.
 */
#include "run/GameLoadingScene.h"

#include <cstdlib>

#include "chartmode/BeanNote.h"
#include "chartmode/GameMapsLayer2.h"
#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "core/ui/SceneTags.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "run/GameMapsLayer.h"
#include "run/LevelAnimations.h"

namespace {

constexpr float kLoadingDelay = 2.0f;  // the picture alone, seconds
constexpr float kRunDelay = 1.0f;      // from the loading step to the run
constexpr float kMenuDelay = 2.0f;     // from the loading step to the menu's fade
constexpr float kMenuFade = 1.0f;
constexpr int kLevelArtCount = 24;     // levels whose art a chart run may borrow

void addSheet(const std::string& name) {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name + ".plist", name + ".png");
}

}  // namespace

// Gives the first non-empty part of a path: "/res/Levels" and "res/Levels" both give "res", while
// "" and "//" give an empty string.
std::string getFolderName(const std::string& path) {
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) return path.substr(start, end - start);
        start = end + 1;
    }
    return "";
}

std::vector<std::string> getSubdirectories(const std::string& path, bool) {
    return PackageUtil::getAssetsFileList(path);
}

std::vector<std::string> listAssetFolder(const std::string& path) {
    std::vector<std::string> entries = PackageUtil::getAssetsFileList(path);
    if (entries.empty()) entries = eng::FileUtils::getInstance()->listFiles(path);
    return entries;
}

// Goes through a new loading scene with toMenu set, whose init drops the run's sheets and sounds
// before the menu's are loaded.
void leaveRunToMenu() {
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, GameLoadingScene::createScene(false, true)));
}

// ---- Creation

eng::Scene* GameLoadingScene::createScene(bool fromWritablePath, bool toMenu) {
    eng::Scene* scene = eng::Scene::create();
    if (GameLoadingScene* layer = create(fromWritablePath, toMenu)) scene->addChild(layer);
    return scene;
}

GameLoadingScene* GameLoadingScene::create(bool fromWritablePath, bool toMenu) {
    return eng::createAutoreleased<GameLoadingScene>(fromWritablePath, toMenu);
}

// Gives back the reference readChart took for each note. Whatever uses the notes after this scene
// is gone must hold a reference of its own.
GameLoadingScene::~GameLoadingScene() {
    for (BeanNote* note : chartNotes) note->release();
}

bool GameLoadingScene::isChartMode() const { return UserData::getInstance()->playMode == 2; }

bool GameLoadingScene::init(bool writable, bool menu) {
    if (!eng::Layer::init()) return false;
    fromWritablePath = writable;
    toMenu = menu;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    UserData* user = UserData::getInstance();
    // The save holds an index into the menu's level order.
    levelId = GameHelper::getLevelIdAt(user->getUserMusicID());
    if (!eng::UserDefault::getInstance()->getBoolForKey("isTutorial", false) || isChartMode()) {
        // The tutorial until it is done; a chart run takes level 0's level files.
        levelId = 0;
        authorLabel = eng::Label::createWithSystemFont("", "", 14);
        authorLabel->setAnchorPoint({0, 0.5f});
        authorLabel->setPosition({10, 0.92f * visibleSize.height});
        addChild(authorLabel, 1, kAuthorLabelTag);
        // -1 means that no song was picked; isMissMusic draws one at random later and
        // chosenSongReady fills in the author.
        if (isChartMode() && user->librarySongId != -1) {
            if (const auto* song = MusicClassifyMgr::getInstance()->getMusicInfo(user->librarySongId)) {
                authorLabel->setString(song->Author);
            }
        }
    }
    loader = std::make_unique<LevelLoader>(levelId, fromWritablePath, visibleSize);
    user->setIsSos(false);
    // Sounds, frames and textures are dropped before loadLoadingUI runs; emptied afterwards, the
    // caches would lose what the loading picture had just brought in.
    SoundMgr::getInstance()->unloadAll();
    // The scene-file reader keeps no cache of its own here: nothing to drop for it.
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    eng::TextureCache::getInstance()->removeAllTextures();
    loadLoadingUI();
    user->setLevelIsNew(levelId, false);
    user->setRoleIsNew(user->getUserRoleID(), false);
    user->record();
    return true;
}

void GameLoadingScene::loadLoadingUI() {
    eng::Node* picture = GameHelper::createCsb(kLoadingScene);
    if (picture) {
        picture->setContentSize(visibleSize);
        if (eng::ActionTimeline* timeline = GameHelper::createActionTimeline(kLoadingScene, "", true)) {
            picture->runAction(timeline);
        }
    }
    // Started before the picture is tested, so that a missing picture file cannot stop the
    // loading.
    startLoading();
    if (!picture) return;  // the loading goes on without its picture (createCsb logged it)
    addChild(picture);
    if (auto* tips = GameHelper::findWidget<eng::ui::Text>(picture, "TipsText", "GameLoadingScene")) {
        tips->setString(TextMgr::VALUE(formatString("TID_UI_LOADING_TIPS%d", eng::Random::range(0, 9))));
    }
    eng::Node* ydw = GameHelper::getChild(picture, "aurhorized_ydw");
    eng::Node* yx = GameHelper::getChild(picture, "aurhorized_yx");
    // Both marks start hidden. Only level 2 shows one, and a tutorial or chart run shows neither,
    // since its levelId is 0.
    if (ydw) ydw->setVisible(false);
    if (yx) yx->setVisible(false);
    if (levelId == 2 && ydw) {
        ydw->setVisible(true);
        if (auto* text = GameHelper::findWidget<eng::ui::Text>(ydw, "Text_1", "GameLoadingScene")) {
            text->setFontName("res/fonts/font3.ttf");
        }
    }
}

void GameLoadingScene::startLoading() {
    // Creation starts it; a later call (the performance notice's button) must not load the
    // level again and switch scenes twice.
    if (loadingStarted) return;
    loadingStarted = true;
    // loadingStep does its loading inside one callback, so this delay is the time the picture gets
    // to show and animate first.
    runAction(eng::Sequence::create(eng::DelayTime::create(kLoadingDelay),
                                    eng::CallFunc::create([this] { loadingStep(); })));
}

void GameLoadingScene::loadingStep() {
    eng::log(" ---------------------- loadImage start:");
    loadImage();
    eng::log(" ---------------------- loadImage end:");
    if (toMenu) {
        sceneSkip();
        return;
    }
    initMusic();
    // backToMenu has then scheduled the switch already. A chart run that passes this test has not
    // read its chart yet, since isMissMusic leaves that to a queued action, so it can still turn
    // back to the menu later.
    if (toMenu) return;  // the level could not be played and goes home
    loadAnimation();
}

// ---- Sheets, sounds and level data

void GameLoadingScene::loadImage() {
    UserData* user = UserData::getInstance();
    // backToMenu calls loadImage a second time after a failed run; the menu sheets then join the
    // run sheets already loaded, as nothing is dropped in between.
    if (toMenu) {
        for (const char* sheet : {"res/gaming/ui/lottery", "res/gaming/ui/menu1", "res/gaming/ui/menu3"}) {
            addSheet(sheet);
        }
        for (int music = 1; music <= GameHelper::kLevelCount; ++music) {
            eng::AudioEngine::preload(formatString("backgroundMusic/LevelBackground%d.mp3", music));
        }
        for (int petId : GameHelper::getRolePetIdSort()) addSheet(formatString("res/Player/Player%d", petId));
    } else {
        for (const char* sheet : {"res/image/barrier", "res/image/ground", "res/gaming/ui/running",
                                  "res/gaming/ui/groundbg", "res/gaming/ui/roleDeath", "res/image/note",
                                  "res/gaming/ui/currency"}) {
            addSheet(sheet);
        }
        addSheet(formatString("res/Player/Player%d", GameHelper::getRolePetId(user->getUserRoleID())));
        addSheet("res/gaming/ui/gameover");
        addSheet("res/image/NoteEffect");
        // These two names end in a dot: "plist" and "png" follow it.
        auto addDotted = [](const std::string& stem) {
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(stem + "plist", stem + "png");
        };
        addDotted(formatString("res/gaming/ui/LevelRes_%d.", levelId));
        addDotted(formatString("res/image/ornament_%d.", levelId));
        // levelId is 0 in a chart run, so the two sheets above are level 0's; another level's art
        // is drawn at random and its number kept in chartArtLevel.
        if (isChartMode()) {
            const int art = eng::Random::range(1, kLevelArtCount);
            addDotted(formatString("res/gaming/ui/LevelRes_%d.", art));
            user->chartArtLevel = art;
        }
    }
    eng::log("%s", eng::TextureCache::getInstance()->getCachedTextureInfo().c_str());
}

void GameLoadingScene::initMusic() {
    // The loader has to read the level before it is asked for the last beat. In a chart run that
    // value is replaced later by the last beat of the chart.
    loader->initMusic();
    lastBeat = loader->lastBeat();
    isMissMusic();
}

// A song level loads at once. A chart run first settles its music path, chart path, song id and
// variant, then goes on in chosenSongReady.
void GameLoadingScene::isMissMusic() {
    if (!isChartMode()) {
        loadMusic();
        // When loadMusic has failed, backToMenu has already scheduled the switch; a second
        // sceneSkip would replace the scene twice.
        if (!toMenu) sceneSkip();
        return;
    }
    UserData* user = UserData::getInstance();
    songInfo = nullptr;
    if (user->librarySongId == -1) {
        const uint32_t variantDraw = eng::Random::nextU32();
        std::vector<std::string> folders;
        for (const std::string& entry : listAssetFolder("res/Levels")) {
            if (entry.find("Level") != std::string::npos) folders.push_back(entry);
        }
        if (folders.empty()) {
            eng::log("GameLoadingScene: no song folder under res/Levels to choose a random song from");
            backToMenu();
            return;
        }
        const std::string folder = folders[eng::Random::nextU32() % folders.size()];
        std::string music;
        for (const std::string& entry : listAssetFolder("res/Levels/" + folder)) {
            if (entry.find(".mp3") != std::string::npos) music = entry;
        }
        // Maps the draw to 1, 2 or 3: a draw of 7 leaves 1 and gives MusicMap2.json.
        const int variant = static_cast<int>(variantDraw % 3) + 1;
        user->chartMusicPath = "res/Levels/" + folder + "/" + music;
        chartPath = "res/Levels/" + folder + "/" + formatString("MusicMap%d.json", variant);
        // Skips the five letters of "Level", so "Level42" gives 42. The filter above guarantees at
        // least five characters, without which substr could throw. Storing the id replaces the -1,
        // and the later steps then look the song up like a picked one.
        user->librarySongId = std::atoi(folder.substr(5).c_str());
        user->chartVariant = variant;
    } else {
        songInfo = MusicClassifyMgr::getInstance()->getMusicInfo(user->librarySongId);
        if (songInfo) {
            user->chartMusicPath = formatString("res/Levels/Level%d/", user->librarySongId) + songInfo->Sound;
        } else {
            eng::log("GameLoadingScene: song %d has no catalogue record: no music and no author",
                     user->librarySongId);
            // Cleared so that the path of an earlier song is not left behind; chosenSongReady
            // skips the preload when it is empty.
            user->chartMusicPath.clear();
        }
        chartPath = formatString("res/Levels/Level%d/MusicMap%d.json", user->librarySongId, user->chartVariant);
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(0), eng::CallFunc::create([this] { chosenSongReady(); })));
}

void GameLoadingScene::chosenSongReady() {
    UserData* user = UserData::getInstance();
    // Looked up again because a random song reaches this point with songInfo null.
    const auto* song = MusicClassifyMgr::getInstance()->getMusicInfo(user->librarySongId);
    if (authorLabel) authorLabel->setString(song ? song->Author : "");
    if (!song && !songInfo) {
        eng::log("GameLoadingScene: song %d has no catalogue record: its author stays empty", user->librarySongId);
    }
    if (!user->chartMusicPath.empty()) eng::AudioEngine::preload(user->chartMusicPath);
    loadMusic();
    if (!toMenu) sceneSkip();
}

// Preloads the sounds of a song level or reads the chart, then builds the maps and checks that
// there are notes. On failure it calls backToMenu itself, so callers must test toMenu before
// scheduling a switch.
void GameLoadingScene::loadMusic() {
    const std::vector<std::string>& sounds = loader->soundPaths();
    // The count starts with all paths, including empty ones, which are not preloaded. sceneSkip
    // goes by time and does not wait for it to reach 0.
    pendingSounds = sounds.size();
    eng::log("_musics num %lu", static_cast<unsigned long>(pendingSounds));
    if (isChartMode()) {
        if (!loadNewMusicMap()) {
            backToMenu();
            return;
        }
    } else {
        for (const std::string& path : sounds) {
            if (path.empty()) continue;
            eng::AudioEngine::preload(path, [this](bool) {
                if (pendingSounds > 0) --pendingSounds;
                eng::log("_musics num %zu", pendingSounds);
            });
        }
    }
    loadMaps();
    // This holds for chart runs too: their loader works on level 0, which must have notes even
    // though the chart brings its own.
    if (loader->noteTotal() <= 0) {
        eng::log("GameLoadingScene: level %d has no note to play (beat chart %s): back to the menu", levelId,
                 loader->chartCsvPath().c_str());
        backToMenu();
        return;
    }
    // In a chart run lastBeat comes from the chart, so it cannot be compared with the loader's
    // notes.
    if (!isChartMode()) checkLastBeat();
}

bool GameLoadingScene::loadNewMusicMap() {
    UserData* user = UserData::getInstance();
    // The leading :: picks the free function; unqualified, the name would find this member, which
    // takes no arguments. A rejected chart leaves chartNotes as it was, so there is nothing to
    // release.
    if (!::loadNewMusicMap(chartPath, user->librarySongId, user->chartVariant, chartNotes, tempoSegments, lastBeat)) {
        eng::log("GameLoadingScene: the chart %s cannot be played: back to the menu", chartPath.c_str());
        return false;
    }
    return true;
}

// Only logs: the run goes ahead even when no touch note lies on the last beat.
void GameLoadingScene::checkLastBeat() const {
    for (const std::vector<NOTE_INFO>& bucket : loader->noteBuckets()) {
        for (const NOTE_INFO& note : bucket) {
            if (note.beat == lastBeat && note.needTouch != 0) return;
        }
    }
    eng::log("GameLoadingScene: level %d: no note on its last beat %d needs a touch", levelId, lastBeat);
}

void GameLoadingScene::loadAnimation() {
    loadLevelAnimations(levelId, UserData::getInstance()->getUserRoleID());
}

// ---- The scene switch

void GameLoadingScene::backToMenu() {
    // Set before the calls below, because loadImage and sceneSkip choose the sheets, the delay and
    // the next scene by it. The caller must return without calling sceneSkip itself.
    toMenu = true;
    loader->clearBuckets();
    loadImage();
    sceneSkip();
}

void GameLoadingScene::sceneSkip() {
    // The delay is fixed here, but the callback reads toMenu again when it fires.
    const float delay = toMenu ? kMenuDelay : kRunDelay;
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this] {
        auto* director = eng::Director::getInstance();
        if (toMenu) {
            director->replaceScene(eng::TransitionFade::create(kMenuFade, GameMenuScene::createScene()));
            return;
        }
        const LevelLoader& level = *loader;
        // loadMusic sends a total of 0 or less back to the menu, so the cast to unsigned cannot
        // wrap.
        const uint64_t noteTotal = static_cast<uint64_t>(level.noteTotal());
        RunLayer* layer = nullptr;
        if (isChartMode()) {
            if (GameMapsLayer2* chart = GameMapsLayer2::create(noteTotal, level.mapBuckets(), level.noteBuckets())) {
                chart->setNoteEndBeat(lastBeat);
                chart->setNotes(chartNotes, tempoSegments);
                layer = chart;
            }
        } else if (GameMapsLayer* song = GameMapsLayer::create(noteTotal, level.mapBuckets(), level.noteBuckets())) {
            song->setNoteEndBeat(lastBeat);
            layer = song;
        }
        if (!layer) {
            eng::log("GameLoadingScene: the play layer of level %d cannot be made: back to the menu", levelId);
            // This schedules sceneSkip once more, now with toMenu set, so the loading scene stays
            // up until the menu is made.
            backToMenu();
            return;
        }
        eng::Scene* scene = eng::Scene::create();
        scene->setTag(kRunSceneTag);
        scene->addChild(layer, 0, kPlayLayerTag);
        director->replaceScene(scene);
        loader->clearBuckets();
    })));
}

// ---- The performance notice

void GameLoadingScene::showAndroidTips() {
    eng::Node* popup = GameHelper::createCsbNode("res/scene/GameGeneralPop.csb", "", false);
    if (!popup) return;
    addChild(popup, 100, kTipsPopupTag);
    eng::Node* root = GameHelper::getChild(popup, "root");
    if (auto* title = GameHelper::findWidget<eng::ui::Text>(root, "t_title", "GameLoadingScene")) {
        title->setString("提示：");
    }
    if (auto* text = GameHelper::findWidget<eng::ui::Text>(root, "t_describe", "GameLoadingScene")) {
        text->setString("该游戏\"实时发音\"对手机性能有一定的要求，性能较差的手机可能无法得到完美的节奏体验！O(∩_∩)O~ ");
    }
    for (const char* name : {"b_cancel", "b_define", "b_back"}) {
        if (eng::Node* button = GameHelper::getChild(root, name)) button->setVisible(false);
    }
    if (auto* ok = GameHelper::findWidget<eng::ui::Button>(root, "b_defineCenter", "GameLoadingScene")) {
        ok->setVisible(true);
        ok->setTitleText("知道了");
        ok->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type != eng::ui::Widget::TouchEventType::ENDED) return;
            GameHelper::playButtonEffect();
            startLoading();
            // Comes last because it drops the popup together with the button that owns this
            // handler; the captured pointer must not be used afterwards.
            removeChildByTag(kTipsPopupTag, true);
        });
    }
}
