/*
 * Plays a short shower of sprites from around the screen centre to one point, then takes itself
 * away. create() runs init(), which stores the arguments and registers a listener that claims
 * touches; the sprites are made and set flying in onEnter(), once the layer is in a scene. The
 * callback of the last piece removes the layer, and the destructor gives back the listener and the
 * retained pieces.
 */
#include "dialogs/CoinFlyUI.h"

#include "core/ui/EventNames.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"

CoinFlyUI* CoinFlyUI::create(bool isGold, eng::Vec2 targetPoint, int pieceCount) {
    return eng::createAutoreleased<CoinFlyUI>(isGold, targetPoint, pieceCount);
}

bool CoinFlyUI::init(bool gold, eng::Vec2 target, int count) {
    if (!eng::Layer::init()) return false;
    isGold = gold;
    targetPoint = target;
    pieceCount = count;
    touchListener = eng::EventListenerTouchOneByOne::create();
    touchListener->retain();
    touchListener->setSwallowTouches(true);
    // The callback holds a bare `this`, and a listener registered by fixed priority is not tied to
    // a node's life. The destructor therefore has to remove it from the dispatcher, and the extra
    // retain keeps the pointer valid until then.
    touchListener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        return onTouchBegan(touch, event);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touchListener,
                                                                                          kTouchPriority);
    return true;
}

CoinFlyUI::~CoinFlyUI() {
    if (touchListener) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
        touchListener->release();
    }
    releasePieces();
}

bool CoinFlyUI::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void CoinFlyUI::releasePieces() {
    for (eng::Sprite* piece : pieces) piece->release();
    pieces.clear();
}

void CoinFlyUI::onEnter() {
    eng::Layer::onEnter();
    auto* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 110), visible.width, visible.height));

    releasePieces();
    const char* frame = isGold ? "buy_gold_1.png" : "buy_diamond_1.png";
    const eng::Vec2 centre(visible.width * 0.5f, visible.height * 0.5f);
    for (int i = 0; i < pieceCount; ++i) {
        eng::Sprite* piece = eng::Sprite::createWithSpriteFrameName(frame);
        if (!piece) {
            eng::log("CoinFlyUI: sprite frame \"%s\" is missing; no pieces fly", frame);
            break;
        }
        const uint32_t w = static_cast<uint32_t>(piece->getContentSize().width);
        // A whole distance below the sprite's width, with a random sign: a width of 40 gives -39
        // to 39 on each axis. The test for 0 avoids a remainder by zero.
        auto offset = [w] {
            int d = w > 0 ? static_cast<int>(eng::Random::nextU32() % w) : 0;
            return eng::Random::nextU32() % 2 == 1 ? -d : d;
        };
        float dx = static_cast<float>(offset());
        float dy = static_cast<float>(offset());
        piece->setPosition(centre + eng::Vec2(dx, dy));
        addChild(piece, 2);
        piece->retain();
        pieces.push_back(piece);
    }

    const eng::Vec2 target = convertToNodeSpace(targetPoint);
    const size_t count = pieces.size();
    for (size_t j = 0; j < count; ++j) {
        eng::Sprite* piece = pieces[j];
        const bool last = j + 1 == count;
        // Piece j waits j x 0.1 s and flies 0.1 s, so the last of ten lands after about 1 s. The
        // list's retain keeps a piece alive while its own callback detaches it. Removing the layer
        // may destroy it, so that call stays last.
        piece->runAction(eng::Sequence::create(
            eng::DelayTime::create(kPieceDelay * static_cast<float>(j)), eng::MoveTo::create(kFlightTime, target),
            eng::CallFunc::create([this, piece, last] {
                piece->removeFromParentAndCleanup(true);
                if (last) removeFromParentAndCleanup(true);
            })));
    }
    eng::NotificationCenter::getInstance()->postNotification(kNotificationCoinFlyOver);
    // Without a piece nothing would ever close the layer, and it takes every touch.
    if (count == 0) runAction(eng::RemoveSelf::create());
}
