// Frame animations: an Animation is a list of sprite frames shown for a delay each (seconds),
// played a number of times (negative: endlessly); the AnimationCache keeps them by name
// (a singleton that retains them); the Animate action shows them on a Sprite.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             int loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    // The whole image as one frame; a missing image adds nothing (and logs).
    void addSpriteFrameWithFile(const std::string& file);
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    // One pass through the frames, seconds.
    float getDuration() const { return delayPerUnit_ * frames_.size(); }
    void setLoops(int loops) { loops_ = loops; }
    int getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    Animation* clone() const;

protected:
    friend class Creator;
    Animation() = default;

private:
    std::vector<SpriteFrame*> frames_;  // retained
    float delayPerUnit_ = 0;
    int loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    // Replaces an animation kept under the same name.
    void addAnimation(Animation* animation, const std::string& name);
    // Null (and a log line) when there is none.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    size_t getAnimationCount() const { return animations_.size(); }

private:
    AnimationCache() = default;
    ~AnimationCache();
    std::map<std::string, Animation*> animations_;  // retained
};

// Shows an animation's frames on its target, which must be a Sprite. Lasts loops × duration;
// an endless animation never finishes.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);
    ~Animate() override;

    Animate* clone() const override;
    Animate* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

    Animation* getAnimation() const { return animation_; }
    // The frame shown last (index into the animation's frames), -1 before the first.
    int getCurrentFrameIndex() const { return currentFrame_; }

protected:
    friend class Creator;
    Animate() = default;

private:
    void show(int index);

    Animation* animation_ = nullptr;         // retained
    SpriteFrame* originalFrame_ = nullptr;   // retained while running, to restore
    int currentFrame_ = -1;
    bool endless_ = false;
};

}  // namespace eng
