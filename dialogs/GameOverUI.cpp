// Pending: only the interface stands here so far.
#include "dialogs/GameOverUI.h"

GameOverUI* GameOverUI::create(LevelData level) { return eng::createAutoreleased<GameOverUI>(std::move(level)); }

GameOverUI* GameOverUI::create(std::vector<std::vector<MAPS_INFO>> maps, std::vector<std::vector<NOTE_INFO>> notes) {
    return create(LevelData{std::move(maps), std::move(notes)});
}

void GameOverUI::taskArchive() {}
