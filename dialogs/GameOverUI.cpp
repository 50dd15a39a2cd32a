// The results screen's stand-in: its creation and the recording of the run.
#include "dialogs/GameOverUI.h"

#include <algorithm>

#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"

namespace {

constexpr int kChartMode = 2;
constexpr int kHardModel = 2;

}  // namespace

GameOverUI* GameOverUI::create(LevelData level) { return eng::createAutoreleased<GameOverUI>(std::move(level)); }

GameOverUI* GameOverUI::create(std::vector<std::vector<MAPS_INFO>> maps, std::vector<std::vector<NOTE_INFO>> notes) {
    return create(LevelData{std::move(maps), std::move(notes)});
}

bool GameOverUI::init(LevelData level) {
    if (!RunLayer::init(std::move(level))) return false;
    UserData* data = UserData::getInstance();
    musicIndex = data->getUserMusicID();
    // A chart run is recorded against the first entry of the level order.
    if (data->playMode == kChartMode) {
        musicIndex = 0;
        data->setIsFreeMusicRuning(false);
    }
    return true;
}

int GameOverUI::getLevelId() const { return GameHelper::getLevelIdAt(musicIndex); }

void GameOverUI::taskArchive() {
    UserData* data = UserData::getInstance();
    const int role = data->getUserRoleID();
    const int level = getLevelId();
    const RunTally& run = tally();
    const std::pair<const char*, int> counters[] = {
        {"complete", run.completeCount}, {"perfect", run.perfectCount}, {"good", run.coolCount},
        {"jump", run.jumpCount},         {"glide", run.glideCount},     {"flight", run.flightCount},
    };
    for (const auto& [name, n] : counters) data->setRoleLevelDate(role, level, name, n);
    for (const auto& [name, n] : counters) data->setLevelDate(level, name, n);
    const int model = data->getUserMusicModel(level);
    int completion = run.progressPercent;
    if (model == kHardModel) {
        const int stored = data->getLevelDate(level, "Completeness");
        data->setLevelDate(level, "Completeness", run.progressPercent);
        completion = std::max(run.progressPercent, stored);
    }
    data->setMusicCompletionOrModel(level, model, completion, true);
    data->record();
}
