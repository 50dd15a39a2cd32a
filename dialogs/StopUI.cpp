// Pending: only the interface stands here so far.
#include "dialogs/StopUI.h"

StopUI* StopUI::create(LevelData level) { return eng::createAutoreleased<StopUI>(std::move(level)); }

StopUI* StopUI::create(std::vector<std::vector<MAPS_INFO>> maps, std::vector<std::vector<NOTE_INFO>> notes) {
    return create(LevelData{std::move(maps), std::move(notes)});
}
