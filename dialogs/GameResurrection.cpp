// Pending: only the interface stands here so far.
#include "dialogs/GameResurrection.h"

GameResurrection* GameResurrection::create(int n) { return eng::createAutoreleased<GameResurrection>(n); }

bool GameResurrection::init(int n) {
    if (!eng::Layer::init()) return false;
    offer = n;
    return true;
}
