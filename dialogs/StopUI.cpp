// Pending: only the interface stands here so far.
#include "dialogs/StopUI.h"

StopUI* StopUI::create(std::vector<std::vector<MAPS_INFO>> maps, std::vector<std::vector<NOTE_INFO>> notes) {
    return eng::createAutoreleased<StopUI>(std::move(maps), std::move(notes));
}

bool StopUI::init(std::vector<std::vector<MAPS_INFO>> maps, std::vector<std::vector<NOTE_INFO>> notes) {
    if (!eng::Layer::init()) return false;
    mapBuckets = std::move(maps);
    noteBuckets = std::move(notes);
    return true;
}
