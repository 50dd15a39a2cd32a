// A song-level play layer built as the loading scene builds it: the run's sheets and
// animations loaded, the level's records filed into screen buckets by the level loader, and
// GameMapsLayer made from them in a run scene that runs (entered on the next frame). The stored
// settings "isTutorial" and "isFinishSOSTutorial" are true unless the options say otherwise.
// Track pixels. Lives for one test, beside the Harness that steps the frames.
#pragma once

#include <vector>

#include "run/LevelRecords.h"
#include "run/RunRecords.h"
#include "tests/support/Recorders.h"

class GameMapsLayer;
class GameOverUI;
class GameResurrection;
namespace eng {
class Scene;
}

namespace testing_support {

// The sheets and frame animations of a run of `levelId` with the chosen role.
void loadRunAssets(int levelId);

// Records filed into the buckets of a level whose last note is at `lastBeat`, as the level
// loader files a level's files (x from the level start); the note total counts the notes that
// need a touch.
LevelData bucketLevel(std::vector<MAPS_INFO> pieces, std::vector<NOTE_INFO> notes, int lastBeat);

MAPS_INFO pieceRecord(int type, int imageID, float x, float y, bool isGround = false, bool isWall = false);

// The fixture level: four screens of level 1 with ground, a raised piece, a wall, barriers of
// tags 2 and 3, and jump, plain, long and sprint notes after the lead-in note.
LevelData fixtureLevel();

struct RunOptions {
    int levelOrderIndex = 1;  // the saved music id: level 1
    bool tutorialDone = true;  // "isTutorial"
    bool sosTutorialDone = true;  // "isFinishSOSTutorial"
    bool runScene = true;  // run the scene at once
};

class RunFixture {
public:
    explicit RunFixture(LevelData level, RunOptions options = {});
    ~RunFixture();
    RunFixture(const RunFixture&) = delete;
    RunFixture& operator=(const RunFixture&) = delete;

    GameMapsLayer* layer() const { return layer_; }
    eng::Scene* scene() const { return scene_; }
    CustomEventRecorder& events() { return events_; }
    // The results screens the run put on its scene (tag 128), and the revive offer on the
    // layer (null when none is shown).
    std::vector<GameOverUI*> results() const;
    GameResurrection* offer() const;

private:
    CustomEventRecorder events_;
    eng::Scene* scene_ = nullptr;  // retained
    GameMapsLayer* layer_ = nullptr;
};

}  // namespace testing_support
