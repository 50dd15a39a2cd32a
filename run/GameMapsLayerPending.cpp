// GameMapsLayer: the SOS autoplay and the touch and judgement effects. Declared so that the run
// calls them where it will; their bodies are still empty (docs/pending.md).
#include "run/GameMapsLayer.h"

void GameMapsLayer::sosButtonCallBack(eng::Ref* /*sender*/, TouchEventType /*type*/) {}
void GameMapsLayer::sosStart() {}
void GameMapsLayer::updateSosTimes(float /*dt*/) {}
void GameMapsLayer::sosNotGolds() {}
void GameMapsLayer::showNotGoldsTpis(bool /*afterTrade*/) {}
void GameMapsLayer::showSOSTutorial(bool /*over*/) {}

void GameMapsLayer::showScoreMsg(int /*type*/) {}
void GameMapsLayer::addTouchEffect(const eng::Vec2& /*location*/) {}
void GameMapsLayer::updateTouchEffect(float /*dt*/) {}
void GameMapsLayer::playTouchNoteEffect(NoteObj* /*note*/) {}
void GameMapsLayer::runAct(eng::Sprite* /*sprite*/, float /*a*/, float /*b*/) {}
void GameMapsLayer::touchLoadingEffect() {}
void GameMapsLayer::playGlideAct(NoteObj* /*note*/) {}
void GameMapsLayer::runEffectColorBg() {}
void GameMapsLayer::playTriangleAct(NoteObj* /*note*/) {}
void GameMapsLayer::playLightPillarAct(NoteObj* /*note*/) {}
