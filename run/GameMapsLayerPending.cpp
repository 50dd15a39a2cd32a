// GameMapsLayer: the run end (death after its first step, revive, lives, finish), the SOS
// autoplay, the tutorial and the touch and judgement effects. Declared so that the run calls
// them where it will; their bodies are still empty (docs/pending.md).
#include "run/GameMapsLayer.h"

void GameMapsLayer::playRoleDeathAnimation() {}
GameOverUI* GameMapsLayer::loadGameOverLayer(bool /*died*/) { return nullptr; }
void GameMapsLayer::subtractGameLife() {}
void GameMapsLayer::addGameLife() {}
bool GameMapsLayer::isResurrection() { return false; }
void GameMapsLayer::playResurgenceAnimation() {}
void GameMapsLayer::resurrectionEffect() {}
void GameMapsLayer::gameResurgence() {}
void GameMapsLayer::gameComplete() {}
void GameMapsLayer::gameFinishEffect() {}
void GameMapsLayer::playGameCompleteEffect(float /*dt*/) {}
void GameMapsLayer::gameResume() {}
void GameMapsLayer::newGame() {}
void GameMapsLayer::initGameDate() {}

void GameMapsLayer::sosButtonCallBack(eng::Ref* /*sender*/, TouchEventType /*type*/) {}
void GameMapsLayer::sosStart() {}
void GameMapsLayer::updateSosTimes(float /*dt*/) {}
void GameMapsLayer::sosNotGolds() {}
void GameMapsLayer::showNotGoldsTpis(bool /*afterTrade*/) {}
void GameMapsLayer::showSOSTutorial(bool /*over*/) {}

void GameMapsLayer::addTutorialBg(const std::string& /*text*/) {}
void GameMapsLayer::addTutorialTips() {}
void GameMapsLayer::showTutorialTips() {}
void GameMapsLayer::gameCountdown(bool /*thenSos*/) {}
void GameMapsLayer::autoCountdown(float /*dt*/) {}
