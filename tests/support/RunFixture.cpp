/*
 * Builds a play layer from hand-written records instead of level files. The records go through the
 * real level loader into a LevelData, which RunFixture moves into GameMapsLayer's scene after
 * storing the settings and loading the sheets. The fixture keeps its own reference to that scene
 * and finds results and offers by searching its children, so nothing is cached and each query
 * shows the present state.
 */
#include "tests/support/RunFixture.h"

#include <iterator>
#include <string>

#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "core/ui/EventNames.h"
#include "core/ui/SceneTags.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/GameResurrection.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameMapsLayer.h"
#include "run/LevelAnimations.h"
#include "run/LevelLoader.h"
#include "tests/support/TrackDriver.h"

namespace testing_support {

void loadRunAssets(int levelId) {
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : {"res/image/note.plist", "res/image/ground.plist", "res/image/barrier.plist",
                              "res/gaming/ui/running.plist", "res/gaming/ui/groundbg.plist",
                              "res/gaming/ui/roleDeath.plist"}) {
        frames->addSpriteFramesWithFile(sheet);
    }
    // The level's own art: its finish pictures among them.
    frames->addSpriteFramesWithFile("res/gaming/ui/LevelRes_" + std::to_string(levelId) + ".plist");
    // Of the levels, level 1 alone gets this extra sheet here; a fixture with another level's
    // ornaments would need its own.
    if (levelId == 1) frames->addSpriteFramesWithFile("res/image/ornament_1.plist");
    loadLevelAnimations(levelId, UserData::getInstance()->getUserRoleID());
}

// The loader is fixed to level 1, whatever level the run later uses. The buckets are set up from
// `lastBeat` before any record is pushed, so it has to cover the last note.
LevelData bucketLevel(std::vector<MAPS_INFO> pieces, std::vector<NOTE_INFO> notes, int lastBeat) {
    LevelLoader loader(1, false, eng::Director::getInstance()->getVisibleSize());
    loader.initMapVects(lastBeat);
    for (MAPS_INFO& piece : pieces) loader.pushBackMapNode(piece);
    uint64_t total = 0;
    for (NOTE_INFO& note : notes) {
        if (note.needTouch != 0) ++total;
        loader.pushBackNoteNode(note);
    }
    LevelData level = loader.levelData();
    // These two totals are filled in by hand, because the loader was given single records and no
    // level files.
    level.noteTotal = total;
    level.noteEndBeat = lastBeat;
    return level;
}

MAPS_INFO pieceRecord(int type, int imageID, float x, float y, bool isGround, bool isWall) {
    MAPS_INFO info;
    info.type = type;
    info.imageID = imageID;
    info.x = x;
    info.y = y;
    info.isGround = isGround;
    info.isWall = isWall;
    return info;
}

LevelData fixtureLevel() {
    std::vector<MAPS_INFO> pieces = {
        pieceRecord(1, 1, 142, 30),                    // ground with a glow (image id <= 5)
        pieceRecord(1, 6, 700, 182, true),             // a raised piece to stand on
        pieceRecord(4, 1, 900, 187),                   // level 1's bulb
        pieceRecord(2, 1, 1500, 182),                  // a barrier (tag 2)
        pieceRecord(1, 7, 2400, 222, false, true),     // a wall
        pieceRecord(2, 5, 3000, 202),                  // a breakable barrier (tag 3)
        pieceRecord(1, 1, 3600, 30),
        pieceRecord(4, 2, 4200, 187),
    };
    // Notes lie 71 pixels per beat: beat 10 is at x 710 and beat 60 at 4260, within the fourth
    // 1136-pixel screen (3408 to 4544). The long note runs from beat 18 to 22. Keep the final beat
    // equal to the argument passed to bucketLevel.
    std::vector<NOTE_INFO> notes = {
        leadInRecord(120),
        noteRecord(4, 4 * 71, 260, 1, 1),     // jump
        noteRecord(10, 10 * 71, 220, 2, 2),   // plain
        noteRecord(18, 18 * 71, 220, 3, 2, 22),  // long, four beats
        noteRecord(28, 28 * 71, 200, 2, 6),
        noteRecord(34, 34 * 71, 200, 4, 4),   // sprint
        noteRecord(36, 36 * 71, 200, 4, 4),
        noteRecord(38, 38 * 71, 200, 5, 5),   // sprint end
        noteRecord(46, 46 * 71, 260, 1, 1),   // jump
        noteRecord(54, 54 * 71, 220, 2, 3),
        noteRecord(60, 60 * 71, 220, 2, 2),   // the last note
    };
    return bucketLevel(pieces, notes, 60);
}

// The event recorder is built first, so events sent while the scene is being created are recorded
// too.
RunFixture::RunFixture(LevelData level, RunOptions options)
    : events_(std::vector<std::string>(std::begin(kRunEventNames), std::end(kRunEventNames))) {
    auto* settings = eng::UserDefault::getInstance();
    settings->setBoolForKey("isTutorial", options.tutorialDone);
    settings->setBoolForKey("isFinishSOSTutorial", options.sosTutorialDone);
    UserData::getInstance()->setUserMusicID(options.levelOrderIndex);
    // An unfinished tutorial loads the art of level id 0, whatever `levelOrderIndex` says. The
    // settings above are stored before the layer is made, so that it can find them.
    loadRunAssets(options.tutorialDone ? GameHelper::getLevelIdAt(options.levelOrderIndex) : 0);
    scene_ = GameMapsLayer::createScene(std::move(level));
    // This reference keeps the scene and layer valid when the scene is not run, or after the
    // director moves on to another; the destructor gives it back.
    scene_->retain();
    // Null if the child with this tag is missing or of another type; offer() allows for that.
    layer_ = dynamic_cast<GameMapsLayer*>(scene_->getChildByTag(125));
    if (options.runScene) eng::Director::getInstance()->runWithScene(scene_);
}

RunFixture::~RunFixture() { scene_->release(); }

std::vector<GameOverUI*> RunFixture::results() const {
    std::vector<GameOverUI*> found;
    // Looks at direct children only, and both type and tag must match. More than one entry means
    // that the run put up its results more than once.
    for (eng::Node* child : scene_->getChildren()) {
        auto* over = dynamic_cast<GameOverUI*>(child);
        if (over && over->getTag() == kGameOverUITag) found.push_back(over);
    }
    return found;
}

GameResurrection* RunFixture::offer() const {
    if (!layer_) return nullptr;
    for (eng::Node* child : layer_->getChildren()) {
        if (auto* shown = dynamic_cast<GameResurrection*>(child)) return shown;
    }
    return nullptr;
}

}  // namespace testing_support
