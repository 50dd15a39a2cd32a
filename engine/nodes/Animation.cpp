/*
 * Plays lists of sprite frames on a Sprite and keeps named animations for reuse. An Animation
 * retains its frames, the cache retains its animations, and an Animate retains the animation it
 * plays. A finite Animate is driven by progress from 0 to 1 through update(), an endless one by
 * elapsed time in step(); both work out a frame index and hand it to show(), which touches the
 * sprite only when the index changes. startWithTarget() must run before either, since it resets
 * the index and saves the frame that stop() puts back.
 */
#include "engine/nodes/Animation.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"

namespace eng {

Animation* Animation::create() {
    return createWith<Animation>(NoSetUp());
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit, int loops) {
    Animation* animation = create();
    // Frames go in one by one, not as a copied vector, so that each is retained and null entries
    // are dropped.
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops;
    return animation;
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames_) frame->release();
}

// Null is ignored, so frames_ never holds one and the destructor can release without checks. A
// frame added twice is retained twice and released twice.
void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    frames_.push_back(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Animation: no image \"%s\" for a frame", file.c_str());
        return;
    }
    Rect rect(Vec2::ZERO, texture->getContentSize());
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

// The copy has its own list but shares the frame objects, each retained once more.
Animation* Animation::clone() const {
    Animation* copy = createWithSpriteFrames(frames_, delayPerUnit_, loops_);
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

AnimationCache* AnimationCache::getInstance() {
    return Singleton<AnimationCache>::get([] { return new AnimationCache(); });
}

void AnimationCache::destroyInstance() { delete Singleton<AnimationCache>::take(); }

AnimationCache::~AnimationCache() {
    for (auto& entry : animations_) entry.second->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry is released: adding the same animation again under its name
    // could otherwise free it in between.
    animation->retain();
    auto found = animations_.find(name);
    if (found != animations_.end()) {
        found->second->release();
        found->second = animation;
    } else {
        animations_[name] = animation;
    }
}

// The caller gets a pointer without a reference of its own, so it must retain the animation to
// keep it past its removal or replacement.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto found = animations_.find(name);
    if (found == animations_.end()) {
        log("AnimationCache: no animation \"%s\"", name.c_str());
        return nullptr;
    }
    return found->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto found = animations_.find(name);
    if (found == animations_.end()) return;
    found->second->release();
    animations_.erase(found);
}

Animate* Animate::create(Animation* animation) {
    return createWith<Animate>([&](Animate& made) { return made.initWithAnimation(animation); });
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    animation->retain();
    animation_ = animation;
    // The endless flag and the duration are fixed here from the loop count. Zero loops count as
    // one pass, and so does a negative count, whose duration then doesn't end the action because
    // isDone() checks endless_ first. Four frames of 0.25 s with 3 loops last 3 s.
    endless_ = animation->getLoops() < 0;
    int passes = animation->getLoops() > 0 ? animation->getLoops() : 1;
    return initWithDuration(animation->getDuration() * passes);
}

Animate::~Animate() {
    if (originalFrame_) originalFrame_->release();
    if (animation_) animation_->release();
}

Animate* Animate::clone() const {
    // The animation is copied too, so changing the delay or loops of one action's animation leaves
    // the other alone.
    return create(animation_->clone());
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(animation_->getFrames().rbegin(), animation_->getFrames().rend());
    Animation* backwards = Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit(),
                                                             animation_->getLoops());
    backwards->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(backwards);
}

bool Animate::isDone() const {
    return !endless_ && ActionInterval::isDone();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No real index equals -1, so the first show() of a run reaches the sprite even for frame 0.
    currentFrame_ = -1;
    // Drops a frame still held from an earlier run that was not stopped; without this its
    // reference would leak.
    if (originalFrame_) originalFrame_->release();
    originalFrame_ = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        log("Animate: %s is not a sprite; nothing is shown", target ? target->getDescription().c_str() : "null");
        return;
    }
    if (animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite->getSpriteFrame();
        if (originalFrame_) originalFrame_->retain();
    }
}

void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
        // originalFrame_ is null if restoring was not asked for, the target was no sprite or it
        // had no frame; the last frame shown then stays.
        if (originalFrame_) sprite->setSpriteFrame(originalFrame_);
    }
    if (originalFrame_) originalFrame_->release();
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

void Animate::step(float dt) {
    if (!endless_) {
        ActionInterval::step(dt);
        return;
    }
    // Endless: the elapsed time wraps through the frames for as long as it runs.
    elapsed_ += dt;
    double pass = animation_->getDuration();
    size_t count = animation_->getFrames().size();
    if (count == 0) return;
    // With four frames of 0.25 s a pass is 1 s: at 2.6 s the remainder is 0.6, and 0.6 / 0.25 =
    // 2.4 gives frame 2. The tolerance keeps a time just short of a boundary from showing the
    // previous frame. A pass of zero length would divide by zero, so it stays on frame 0.
    int index = pass > 0 ? static_cast<int>(std::floor(std::fmod(elapsed_ + kTimeTolerance, pass) /
                                                      animation_->getDelayPerUnit()))
                         : 0;
    // Rounding in the division can give an index equal to the count; the clamp keeps it inside the
    // list.
    show(std::min<int>(index, static_cast<int>(count) - 1));
}

void Animate::update(float t) {
    size_t count = animation_->getFrames().size();
    if (count == 0) return;
    int passes = animation_->getLoops() > 0 ? animation_->getLoops() : 1;
    // Progress is counted in frames over all passes. With 3 frames and 2 passes, t = 0.5 gives 3
    // units, and 3 % 3 = 0 is the first frame of the second pass. At t = 1 the 6 units would also
    // wrap to frame 0, so the end is handled apart. The 1e-6 lifts a product like 2.9999999 to the
    // frame it belongs to.
    double units = static_cast<double>(t) * passes * count;
    // Frame k of a pass shows from k × delay; the very end shows the last frame.
    long index = t >= 1 ? static_cast<long>(count) - 1 : static_cast<long>(std::floor(units + 1e-6)) % static_cast<long>(count);
    show(static_cast<int>(index));
}

// The index must lie within the frame list; both callers return early when the list is empty.
// currentFrame_ moves only when a sprite really got the frame.
void Animate::show(int index) {
    if (index == currentFrame_) return;
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    currentFrame_ = index;
    sprite->setSpriteFrame(animation_->getFrames()[index]);
}

}  // namespace eng
