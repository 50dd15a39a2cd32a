/*
 * Builds the short-lived pictures and particle effects of a run, many of them sprites that play an
 * action sequence and then remove themselves. The hit note's flight spans several calls:
 * launchNoteImage adds an image and its streak to two lists held by the caller, followNoteImages
 * pairs them by index, and landNoteImage or dropNoteImages takes them out and releases them. Where
 * art is missing, effectFrame returns null and the effect is dropped, while frameOrEmpty returns
 * an empty sprite so that a sequence with a callback can still run.
 */
#include "run/RunEffects.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "run/MapObj.h"

namespace runfx {

namespace {

constexpr float kFlightTime = 0.5f;
constexpr float kStreakShowDelay = 0.2f;
constexpr float kGroundLine = 142;
constexpr float kFinishArtY = 142;

eng::MotionStreak* noteStreak() {
    if (eng::MotionStreak* streak = eng::MotionStreak::create(0.1f, 1, 50, eng::Color3B(255, 255, 255),
                                                              "res/image/streak_1.png")) {
        return streak;
    }
    // Without the image the streak still exists, only untextured, so each image keeps a partner in
    // the lists. The cast selects the texture overload.
    return eng::MotionStreak::create(0.1f, 1, 50, eng::Color3B(255, 255, 255), static_cast<eng::Texture2D*>(nullptr));
}

}  // namespace

eng::Sprite* frameOrEmpty(const std::string& frameName, const char* who, bool* found) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName);
    if (found) *found = sprite != nullptr;
    if (sprite) return sprite;
    eng::log("%s: no sprite frame \"%s\"; the picture is left out", who, frameName.c_str());
    return eng::Sprite::create();
}

eng::Sprite* effectFrame(const std::string& frameName, const char* who) {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    eng::log("%s: no sprite frame \"%s\"; the effect is left out", who, frameName.c_str());
    return nullptr;
}

void animateThenRemove(eng::Sprite* sprite, const char* name, const char* who, std::function<void()> then) {
    eng::Animation* animation = name ? eng::AnimationCache::getInstance()->getAnimation(name) : nullptr;
    if (name && !animation) eng::log("%s: no animation \"%s\"; its sequence goes on without it", who, name);
    eng::FiniteTimeAction* first = animation ? static_cast<eng::FiniteTimeAction*>(eng::Animate::create(animation))
                                             : static_cast<eng::FiniteTimeAction*>(eng::DelayTime::create(0));
    // A missing animation became a zero delay above, so then still runs. It runs before
    // RemoveSelf, while the sprite is still in its parent.
    sprite->runAction(eng::Sequence::create(first, eng::CallFunc::create(std::move(then)), eng::RemoveSelf::create()));
}

// ---- The hit note's flight

bool launchNoteImage(eng::Node* layer, eng::Node* holder, eng::Vec2 at, int tag, int z, float scale,
                     bool showStreakLater, std::vector<eng::MotionStreak*>& streaks,
                     std::vector<eng::Sprite*>& images, const std::function<void(eng::Sprite*)>& fly,
                     const char* who) {
    eng::Sprite* sprite = effectFrame("note_2_1.png", who);
    if (!sprite) return false;
    sprite->setPosition(at);
    layer->addChild(sprite, z, tag);
    sprite->setScale(scale);

    eng::MotionStreak* streak = noteStreak();
    streak->setPosition(at);
    streak->setFastMode(false);
    streak->setTag(tag);
    holder->addChild(streak);
    // This reference belongs to the streaks list, as the one taken below belongs to images;
    // landNoteImage or dropNoteImages releases it.
    streak->retain();
    streaks.push_back(streak);
    if (showStreakLater) {
        streak->setVisible(false);
        // Held until it runs: the flight may end first when the layer is paused meanwhile.
        streak->retain();
        // The deleter does not delete: it gives back the reference taken above when the last copy
        // of the callback goes, whether or not the callback ran.
        std::shared_ptr<eng::MotionStreak> held(streak, [](eng::MotionStreak* s) { s->release(); });
        layer->runAction(eng::Sequence::create(eng::DelayTime::create(kStreakShowDelay),
                                               eng::CallFunc::create([held] { held->setVisible(true); })));
    }

    // The sprite already has its position and parent here; flyNoteImage needs the position because
    // its curve starts from getPosition().
    fly(sprite);
    sprite->retain();
    images.push_back(sprite);
    return true;
}

void flyNoteImage(eng::Sprite* image, eng::Vec2 target, float controlX, std::function<void()> landed) {
    // The callback runs beside the curve, not after it; sharing kFlightTime makes the two end
    // together.
    image->runAction(eng::Sequence::create(eng::DelayTime::create(kFlightTime), eng::CallFunc::create(std::move(landed))));
    eng::BezierConfig path;
    // The first control point is the start itself and the second is at the target's height, so the
    // image comes in level. From (100, 200) to (500, 600) with controlX 300, the curve's middle is
    // (225, 400).
    path.controlPoint_1 = image->getPosition();
    path.controlPoint_2 = eng::Vec2(controlX, target.y);
    path.endPosition = target;
    image->runAction(eng::EaseSineOut::create(eng::BezierTo::create(kFlightTime, path)));
}

void landNoteImage(eng::Sprite* image, std::vector<eng::MotionStreak*>& streaks, std::vector<eng::Sprite*>& images) {
    const int tag = image->getTag();
    for (auto it = streaks.begin(); it != streaks.end(); ++it) {
        // launchNoteImage gave image and streak the same tag. The first match goes, so flights
        // that share a tag have to land in launch order for the lists to stay paired by index.
        if ((*it)->getTag() != tag) continue;
        eng::MotionStreak* streak = *it;
        streaks.erase(it);
        streak->removeFromParentAndCleanup(true);
        streak->release();
        break;
    }
    for (auto it = images.begin(); it != images.end(); ++it) {
        if (*it != image) continue;
        images.erase(it);
        image->removeFromParentAndCleanup(true);
        image->release();
        break;
    }
}

void followNoteImages(eng::Node* holder, int& offset, const std::vector<eng::MotionStreak*>& streaks,
                      const std::vector<eng::Sprite*>& images) {
    if (streaks.empty()) return;
    // The holder sinks by 5 while the streak's place inside it rises by 5, so the streak stays on
    // the image but keeps moving in holder space even if the image stands still. With a holder
    // that began at 0, three calls give -15 and offset 15: an image at 300 puts the streak at 315,
    // which is 300 outside the holder. Reset the two together.
    holder->setPositionY(holder->getPositionY() - 5);
    offset += 5;
    for (size_t i = 0; i < streaks.size() && i < images.size(); ++i) {
        streaks[i]->setPosition(images[i]->getPositionX(), images[i]->getPositionY() + static_cast<float>(offset));
    }
}

void dropNoteImages(std::vector<eng::MotionStreak*>& streaks, std::vector<eng::Sprite*>& images) {
    for (eng::Sprite* image : images) {
        image->removeFromParentAndCleanup(true);
        image->release();
    }
    images.clear();
    for (eng::MotionStreak* streak : streaks) {
        streak->removeFromParentAndCleanup(true);
        streak->release();
    }
    streaks.clear();
}

// ---- Small effects

void addRedBackground(eng::Node* piece, const std::string& frameName, const char* who) {
    eng::Sprite* back = effectFrame(frameName, who);
    if (!back) return;
    back->setPosition(piece->getContentSize().width / 2, piece->getContentSize().height / 2);
    back->setColor(eng::Color3B(255, 0, 0));
    piece->addChild(back);
}

void tapBurst(eng::Node* parent, eng::Vec2 at) {
    eng::ParticleSystemQuad* burst = eng::ParticleSystemQuad::create("gaming/particle/tap.plist");
    if (!burst) return;
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(at);
    burst->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
    parent->addChild(burst);
}

void tutorialRipple(eng::Node* overlay, eng::Vec2 at, const char* who) {
    eng::Sprite* ripple = eng::Sprite::create("image/TouchEffect/click_ripple.png");
    if (!ripple) {
        eng::log("%s: no image \"image/TouchEffect/click_ripple.png\"; no ripple", who);
        return;
    }
    ripple->setPosition(at);
    overlay->addChild(ripple);
    ripple->runAction(eng::Sequence::create(eng::ScaleTo::create(0.5f, 2), eng::RemoveSelf::create()));
}

void glideTriangle(eng::Node* bgRoot, float x, eng::Color3B color, const char* who) {
    eng::Sprite* triangle = effectFrame("sanjiaox.png", who);
    if (!triangle) return;
    triangle->setBlendFunc(eng::BlendFunc::ADDITIVE);
    triangle->setOpacity(140);
    // Anchored at its bottom right corner, the triangle grows left and up from 0.1 to 1 while that
    // corner stays 100 px right of x.
    triangle->setAnchorPoint(eng::Vec2(1.0f, 0));
    triangle->setPosition(x + 100, kGroundLine);
    bgRoot->addChild(triangle, 10);
    triangle->setColor(color);
    triangle->setScale(0.1f);
    triangle->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::EaseSineOut::create(eng::ScaleTo::create(0.3f, 1.0f)), eng::FadeOut::create(0.3f)),
        eng::RemoveSelf::create()));
}

void lightPillar(eng::Node* bgRoot, eng::Vec2 at, const char* who) {
    eng::Sprite* pillar = effectFrame("yuanzhu.png", who);
    if (!pillar) return;
    pillar->setPosition(at);
    pillar->setBlendFunc(eng::BlendFunc::ADDITIVE);
    pillar->setOpacity(140);
    bgRoot->addChild(pillar, 10);
    pillar->setColor(eng::Color3B(252, 42, 42));
    pillar->setScale(0.3f, 0.1f);
    // The pillar first shoots up thin, then drops one layer and spreads wide while it shortens and
    // fades. The callback can hold the bare pointer because the pillar itself runs the sequence.
    pillar->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.3f, 0.3f, 2.0f), eng::CallFunc::create([pillar] { pillar->setLocalZOrder(9); }),
        eng::Spawn::create(eng::EaseSineOut::create(eng::ScaleTo::create(0.3f, 20, 1.0f)), eng::FadeOut::create(0.3f)),
        eng::RemoveSelf::create()));
}

float waveDelay(int style, eng::Vec2 position, float height, float unit, eng::Size visible) {
    // A height of zero or less gives no delay and avoids the division. fabs spreads the wave
    // evenly from its origin: with unit 0.1 and height 40, a piece 160 px above or below the
    // middle waits 0.4 s in style 2.
    auto along = [unit](float offset, float h) { return h > 0 ? std::fabs(unit * offset / h) : 0.0f; };
    switch (style) {
        case 1: return along(position.x - 1.1f * visible.width, height);
        case 2: return along(position.y - 0.5f * visible.height, height);
        case 3: return along(position.y - kGroundLine, 42);
        // Real delays are not below zero, so -1 marks a style without a wave and is not a waiting
        // time.
        default: return -1;
    }
}

void flashPiece(MapObj* piece, float delay, float fadeIn, float fadeOut) {
    // The flag is off from the call itself, through the delay and both fades; stopping the piece's
    // actions early would leave it off.
    piece->setIsMayColor(false);
    piece->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(fadeIn),
                                           eng::FadeOut::create(fadeOut),
                                           eng::CallFunc::create([piece] { piece->setIsMayColor(true); })));
}

void countdownOverlay(eng::Node* layer, eng::Vec2 centre, int z, const char* who, std::function<void()> then) {
    // The mask carries the countdown, so it must exist even without its picture, or then would not
    // be called.
    eng::Sprite* mask = frameOrEmpty("diamond_mask.png", who);
    mask->setPosition(centre);
    layer->addChild(mask, z);
    eng::Sprite* number = frameOrEmpty("resurrection_countdown_3.png", who);
    number->setPosition(centre);
    layer->addChild(number, z + 1);
    // frame is kept as a bare pointer until its step runs, so pass string literals. A frame
    // missing from the cache leaves the previous digit up.
    auto show = [number](const char* frame) {
        return eng::CallFunc::create([number, frame] {
            if (eng::SpriteFrame* next = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
                number->setSpriteFrame(next);
            }
        });
    };
    mask->runAction(eng::Sequence::create(
        eng::DelayTime::create(1.0f), show("resurrection_countdown_2.png"), eng::DelayTime::create(1.0f),
        show("resurrection_countdown_1.png"), eng::DelayTime::create(1.0f), eng::CallFunc::create([number, then] {
            number->removeFromParentAndCleanup(true);
            then();
        }),
        eng::RemoveSelf::create()));
}

// ---- The end of a life and of a run

void reviveBurst(eng::Node* parent, eng::Vec2 at, eng::Color3B color, int z, const char* who) {
    eng::Sprite* burst = frameOrEmpty("reviveEffect.png", who);
    burst->setPosition(at);
    burst->setColor(color);
    burst->setScale(0.1f);
    parent->addChild(burst, z);
    burst->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(1.2f, 1.5f), eng::FadeOut::create(1.2f), eng::RotateBy::create(1.2f, 720)),
        eng::RemoveSelf::create()));
}

void loseLifeIcons(const std::vector<eng::Node*>& icons, int lives) {
    for (size_t i = 0; i < icons.size(); ++i) {
        eng::Node* icon = icons[i];
        if (static_cast<int>(i) < lives) {
            icon->setVisible(true);
        } else if (icon->isVisible()) {
            // With three icons and lives 2, only icon 2 blinks out. The visibility check keeps
            // icons lost earlier from blinking again, and Hide settles the state after the blink.
            icon->runAction(eng::Sequence::create(eng::Blink::create(0.5f, 9), eng::Hide::create()));
        }
    }
}

void gainLifeIcons(const std::vector<eng::Node*>& icons, int lives) {
    for (size_t i = 0; i < icons.size(); ++i) {
        eng::Node* icon = icons[i];
        // Going from 1 life to 2 touches icon 1 alone: icons already shown do not blink, and
        // surplus ones are not hidden here.
        if (static_cast<int>(i) < lives && !icon->isVisible()) {
            icon->setVisible(true);
            icon->runAction(eng::Blink::create(0.5f, 9));
        }
    }
}

void finishArt(eng::Node* bgRoot, int artLevel, bool arriveAtOnceWithoutArt, std::function<void()> arrived,
               const char* who) {
    const float edge = bgRoot->getContentSize().width;
    bool mainFound = true;
    auto place = [&](const std::string& frame, int tag, int z, bool* found) {
        eng::Sprite* art = frameOrEmpty(frame, who, found);
        art->setAnchorPoint(eng::Vec2(0, 0));
        art->setPosition(edge, kFinishArtY);
        bgRoot->addChild(art, z, tag);
        return art;
    };
    auto slideIn = [edge](eng::Sprite* art) {
        // The art waits 0.8 s, then moves left by its own width: with edge 960 and width 300 it
        // stops at x 660, its right side on the edge.
        return eng::Sequence::create(
            eng::DelayTime::create(0.8f),
            eng::MoveTo::create(0.5f, eng::Vec2(edge - art->getContentSize().width, kFinishArtY)));
    };
    eng::Sprite* main = nullptr;
    eng::Sprite* second = nullptr;
    switch (artLevel) {
        case 2:
        case 5:
            main = place(formatString("over_%d_2.png", artLevel), kFinishArtTag, 20, &mainFound);
            second = place(formatString("over_%d_1.png", artLevel), kFinishArtSecondTag, 22, nullptr);
            break;
        case 3: {
            main = place("over_3_1.png", kFinishArtTag, 22, &mainFound);
            eng::Sprite* tail = frameOrEmpty("over_3.png", who);
            tail->setAnchorPoint(eng::Vec2(1, 0));
            tail->setPosition(main->getContentSize().width, 0);
            main->addChild(tail, 22);
            if (eng::Animation* animation = eng::AnimationCache::getInstance()->getAnimation("Skipmatch_3")) {
                main->runAction(eng::Animate::create(animation));
            }
            break;
        }
        case 4:
            main = place("over_4_3.png", kFinishArtTag, 22, &mainFound);
            break;
        default:
            main = place(formatString("over_%d.png", artLevel), kFinishArtTag, 22, &mainFound);
            break;
    }
    if (second) second->runAction(slideIn(second));
    // If the caller did not ask for this, a missing main picture slides in as an empty sprite and
    // arrived still comes after 1.3 s.
    if (!mainFound && arriveAtOnceWithoutArt) {
        arrived();
        return;
    }
    main->runAction(eng::Sequence::create(slideIn(main), eng::CallFunc::create(std::move(arrived))));
}

void finishSequence(eng::Node* layer, const char* key, std::function<void(float)> burst,
                    std::function<void()> results) {
    SoundMgr::getInstance()->stopAll();
    // The callbacks run after this function has returned, so they hold a copy of the key. The same
    // text has to start and stop the timer.
    const std::string timer = key;
    layer->runAction(eng::Sequence::create(
        eng::DelayTime::create(2.0f), eng::CallFunc::create([layer, timer, burst] {
            // burst repeats every 0.1 s until the timer is removed half a second later, so about
            // five times; results follows 4 s after the start.
            layer->schedule(burst, 0.1f, timer);
            SoundMgr::getInstance()->playEffect("effect/map_level_complete.mp3", false);
        }),
        eng::DelayTime::create(0.5f), eng::CallFunc::create([layer, timer] { layer->unschedule(timer); }),
        eng::DelayTime::create(1.5f), eng::CallFunc::create(std::move(results))));
}

void fireworkBurst(eng::Node* parent, eng::Size visible) {
    const float W = visible.width;
    const float H = visible.height;
    // Both numbers are drawn before the null check, so a call takes two from the generator even
    // when the particle file does not load.
    const uint32_t r1 = eng::Random::nextU32();
    const uint32_t r2 = eng::Random::nextU32();
    eng::ParticleSystemQuad* bang = eng::ParticleSystemQuad::create("gaming/particle/bang.plist");
    if (!bang) return;
    bang->setAutoRemoveOnFinish(true);
    bang->setPositionType(eng::ParticleSystemQuad::PositionType::GROUPED);
    // The minimum of 1 keeps the remainders below from dividing by 0 when the area is very small.
    const uint32_t spanX = static_cast<uint32_t>(std::max(1, static_cast<int>(0.5f * W)));
    const uint32_t spanY = static_cast<uint32_t>(std::max(1, static_cast<int>(H - 100)));
    const int x = static_cast<int>(0.25f * W + static_cast<float>(r1 % spanX));
    // For 960 by 640 the spans are 480 and 540, so x falls in 240 to 719 and y in 320 to 589: the
    // middle half across, and the upper half less 50 px.
    const int y = static_cast<int>(0.5f * H + static_cast<float>((r2 % spanY) / 2));
    bang->setPosition(static_cast<float>(x), static_cast<float>(y));
    parent->addChild(bang);
}

}  // namespace runfx
