// GameMapsLayer: the SOS autoplay. Declared so that the run calls it where it will; the bodies
// are still empty (docs/pending.md).
#include "run/GameMapsLayer.h"

void GameMapsLayer::sosButtonCallBack(eng::Ref* /*sender*/, TouchEventType /*type*/) {}
void GameMapsLayer::sosStart() {}
void GameMapsLayer::updateSosTimes(float /*dt*/) {}
void GameMapsLayer::sosNotGolds() {}
void GameMapsLayer::showNotGoldsTpis(bool /*afterTrade*/) {}
void GameMapsLayer::showSOSTutorial(bool /*over*/) {}

