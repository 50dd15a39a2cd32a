// The note sprites by shape and the hit effects, coloured by the level's background colour.
// The builders only build: the spawner places and registers the sprite. A missing frame is a
// log line (the sprite cache's) and no sprite.
#include "chartmode/MpsMangeUi.h"

#include "chartmode/BeanNote.h"
#include "core/data/FormatString.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Sprite.h"

namespace {

// Half the content size, which ignores the node's own scale: a 100 by 60 node gives (50, 30), the
// right place for a child even when the node is scaled.
eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size& size = node->getContentSize();
    return eng::Vec2(size.width / 2, size.height / 2);
}

// A child at the centre, when its frame exists.
eng::Sprite* addCentred(eng::Sprite* parent, const std::string& frame, int z) {
    eng::Sprite* child = eng::Sprite::createWithSpriteFrameName(frame);
    if (!child) return nullptr;
    child->setPosition(centreOf(parent));
    parent->addChild(child, z);
    return child;
}

// With relative steps such as MoveBy the second has to cancel the first, or the sprite drifts
// further with each round.
eng::Action* forever(eng::FiniteTimeAction* first, eng::FiniteTimeAction* second) {
    return eng::RepeatForever::create(eng::Sequence::create(first, second));
}

// The ring decorations' fade: to 100 in 0.5 s and back.
eng::Action* ringFade() { return forever(eng::FadeTo::create(0.5f, 100), eng::FadeTo::create(0.5f, 255)); }

// A ring with its glowing decoration.
eng::Sprite* ringNote(const char* frame, const char* glowFrame, int tag) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    if (eng::Sprite* glow = addCentred(sprite, glowFrame, 1)) {
        glow->setScale(1.3f);
        glow->runAction(ringFade());
    }
    sprite->setTag(tag);
    return sprite;
}

}  // namespace

// Anchored at the middle of its lower edge, so the pulse between 0.8 and 1.0 leaves its foot in
// place.
eng::Sprite* MpsMangeUi::addDiGuangNote(BeanNote*, const std::string&) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("note_1_1.png");
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(eng::Vec2(0.5f, 0));
    sprite->runAction(forever(eng::ScaleTo::create(0.2f, 0.8f), eng::ScaleTo::create(0.2f, 1.0f)));
    sprite->setTag(1);
    return sprite;
}

eng::Sprite* MpsMangeUi::addNormalCircleNote(BeanNote*) { return ringNote("note_2_1.png", "noteBg.png", 2); }

eng::Sprite* MpsMangeUi::addBigCircleNote(BeanNote*) { return ringNote("note_3_1.png", "note_3_3.png", 3); }

eng::Sprite* MpsMangeUi::addDownNote(BeanNote*) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("note_4_1.png");
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(eng::Vec2(0.5f, 0));
    if (eng::Sprite* arrow = addCentred(sprite, "noteDown.png", 0)) {
        // The moves are relative and cancel out, so the arrow swings between the centre and 10
        // units below it, once a second.
        arrow->runAction(forever(eng::MoveBy::create(0.5f, eng::Vec2(0, -10)), eng::MoveBy::create(0.5f, eng::Vec2(0, 10))));
    }
    sprite->setTag(4);
    return sprite;
}

// An end piece is the circle frame with glow and ripples, a middle piece the noteLong frame with a
// glow alone. Both get tag 5, so the tag does not tell them apart.
eng::Sprite* MpsMangeUi::addLongNote(BeanNote* note) {
    const bool end = note->isHoldHead || note->isHoldTail;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(end ? "note_2_1.png" : "noteLong.png");
    if (!sprite) return nullptr;
    eng::Sprite* glow = addCentred(sprite, "noteLongBg.png", 0);
    if (end) {
        // The scale reaches the children too: glow and ripples are drawn twice as large, yet stay
        // centred because their positions use the unscaled size.
        sprite->setScale(2.0f);
        if (glow) glow->runAction(forever(eng::FadeOut::create(1), eng::FadeIn::create(1)));
        // Five ripples, 0.3 s apart.
        addWaterRipple(sprite);
        // With the direct call above, ripples begin at 0, 0.3, 0.6, 0.9 and 1.2 s; each loops
        // every 1.5 s, so they stay evenly spaced. The callback captures this, which must outlive
        // the action.
        sprite->runAction(eng::Repeat::create(
            eng::Sequence::create(eng::DelayTime::create(0.3f),
                                  eng::CallFuncN::create([this](eng::Node* n) { addWaterRipple(static_cast<eng::Sprite*>(n)); })),
            4));
    } else if (glow) {
        glow->runAction(forever(eng::FadeTo::create(1, 255), eng::FadeTo::create(1, 125)));
    }
    sprite->setTag(5);
    return sprite;
}

void MpsMangeUi::addWaterRipple(eng::Sprite* sprite) {
    eng::Sprite* ripple = eng::Sprite::create("image/start_water.png");
    if (!ripple) return;
    ripple->setPosition(centreOf(sprite));
    ripple->setScale(0.2f);
    sprite->addChild(ripple);
    ripple->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(1.5f, 1.5f), eng::FadeTo::create(1.5f, 0)),
        eng::CallFuncN::create([](eng::Node* n) {
            // ScaleTo and FadeTo run towards fixed targets, so without this reset the second round
            // would start at scale 1.5 and opacity 0 and show nothing.
            n->setScale(0.2f);
            n->setOpacity(255);
        }))));
}

// The end beat is tested first: a note with end beat 2 and way 1 becomes a long note, not a
// circle.
eng::Sprite* MpsMangeUi::createNoteByBean(BeanNote* note) {
    if (note->getEndBeat() >= 1) return addLongNote(note);
    if (note->getWay() == 1) return addNormalCircleNote(note);
    return addDownNote(note);
}

// k picks both frames, so 3 loads note_3_1.png and note_3_2.png. Unlike the other builders this
// one sets no tag.
eng::Sprite* MpsMangeUi::addJumpNote(BeanNote*, int k) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(formatString("note_%d_1.png", k));
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    sprite->runAction(forever(eng::ScaleTo::create(0.3f, 0.8f), eng::ScaleTo::create(0.3f, 1.0f)));
    eng::Sprite* tip = eng::Sprite::createWithSpriteFrameName(formatString("note_%d_2.png", k));
    if (!tip) return sprite;
    tip->setCascadeOpacityEnabled(false);
    const eng::Size& size = sprite->getContentSize();
    if (k == 3) {
        tip->setAnchorPoint(eng::Vec2(0.5f, 1));
        tip->setPosition(size.width / 2, sprite->getPositionY() - size.height / 2);
    } else {
        tip->setAnchorPoint(eng::Vec2(0.5f, 0));
        tip->setPosition(size.width / 2, sprite->getPositionY() + size.height / 2);
    }
    sprite->addChild(tip);
    return sprite;
}

// ---- Hit effects

void MpsMangeUi::playPillarEffect(eng::Sprite* sprite) {
    // The builders here leave the user data unset, so the note must be attached before this call;
    // its speedX is read below.
    const BeanNote* note = static_cast<BeanNote*>(sprite->getUserData());
    // Ends the endless pulse, which would work against the shrink; resetting the scale then lets
    // the shrink start from one fixed size.
    sprite->stopAllActions();
    sprite->setScale(1);
    sprite->setCascadeOpacityEnabled(false);
    sprite->runAction(eng::ScaleTo::create(0.3f, 0.1f));

    eng::Sprite* pillar = eng::Sprite::createWithSpriteFrameName("yuanzhu.png");
    if (!pillar) return;
    // The pillar joins this node, not the sprite, so the sprite's shrink leaves it alone; the
    // copied position needs both to share one coordinate space.
    pillar->setPosition(sprite->getPositionX() - 8, sprite->getPositionY());
    pillar->setTag(1);
    pillar->setBlendFunc(eng::BlendFunc::ADDITIVE);
    pillar->setOpacity(140);
    pillar->setColor(GameHelper::getLevelBgColor(bgColorId));
    pillar->setScale(0.3f, 0.1f);
    addChild(pillar, 10);
    pillar->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.3f, 0.3f, 2.0f),
        eng::Spawn::create(eng::EaseSineOut::create(eng::ScaleTo::create(0.3f, 20, 1)), eng::FadeOut::create(0.3f)),
        eng::RemoveSelf::create()));
    // Level with the notes while it stands.
    pillar->runAction(eng::MoveBy::create(0.3f, eng::Vec2(-0.3f * note->speedX, 0)));
}

void MpsMangeUi::playRingEffect(eng::Sprite* sprite, bool hideWhenFaded) {
    sprite->stopAllActions();
    // With cascading off, opacity 0 hides the sprite's own picture while the ring and flash, added
    // below as its children, still show.
    sprite->setCascadeOpacityEnabled(false);
    sprite->setScale(0.8f);
    sprite->setOpacity(0);
    const auto& children = sprite->getChildren();
    const eng::Vec2 centre = children.empty() ? centreOf(sprite) : children.front()->getPosition();
    // Runs before the ring and flash are added, so only the children the note already had are
    // hidden.
    for (eng::Node* child : children) child->setVisible(false);

    if (eng::Sprite* ring = eng::Sprite::createWithSpriteFrameName("yuanx.png")) {
        ring->setPosition(centre);
        ring->setBlendFunc(eng::BlendFunc::ADDITIVE);
        ring->setOpacity(140);
        ring->setColor(GameHelper::getLevelBgColor(bgColorId));
        ring->setScale(0.1f);
        sprite->addChild(ring, 10);
        ring->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(0.5f, 15), eng::FadeOut::create(0.5f)),
            eng::CallFunc::create([sprite, hideWhenFaded] {
                sprite->stopAllActions();
                if (hideWhenFaded) sprite->setVisible(false);
            })));
    }
    if (eng::Sprite* flash = eng::Sprite::createWithSpriteFrameName("note_3_1.png")) {
        flash->setPosition(centre);
        sprite->addChild(flash);
        flash->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.1f), eng::RemoveSelf::create()));
    }
}

void MpsMangeUi::playDoubleHitEffect(eng::Sprite* sprite) {
    eng::Sprite* aura = eng::Sprite::createWithSpriteFrameName("shengqi.png");
    if (!aura) return;
    aura->setAnchorPoint(eng::Vec2(0.5f, 0));
    // Starts with no height and is anchored at its base, so it shoots up from the sprite's lower
    // edge in 0.1 s.
    aura->setScale(1, 0);
    aura->setPosition(sprite->getContentSize().width / 2, -2);
    sprite->addChild(aura);
    aura->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1), eng::FadeOut::create(0.3f)));
}
