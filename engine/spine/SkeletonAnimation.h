// A skeleton on the scene graph: loads a skeleton JSON file (the atlas is checked, not drawn
// from), plays its animations on tracks as the frame loop steps it, and keeps what it was
// asked (animations, mixes, time scale, skin, attachments, flips) for the game and the tests.
// Drawn as the box of its attachments. The skeleton origin is the node's origin.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/spine/AnimationState.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonData.h"

namespace eng {
namespace spine {

class SkeletonAnimation : public Node {
public:
    // Null (and a log line) when the skeleton file is missing or broken; a missing atlas is
    // logged and the skeleton still plays.
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonJson, const std::string& atlasFile,
                                                 float scale = 1);
    // With an atlas already read (null is logged as above).
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonJson, Atlas* atlas, float scale = 1);
    static SkeletonAnimation* createWithData(SkeletonData* data);
    bool initWithData(SkeletonData* data);
    ~SkeletonAnimation() override;

    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int track = 0) const;
    void clearTracks();
    void clearTrack(int track = 0);
    void setMix(const std::string& from, const std::string& to, float duration);
    float getMix(const std::string& from, const std::string& to) const;

    // Multiplies the frame's dt for this skeleton's animations.
    void setTimeScale(float scale);
    float getTimeScale() const { return timeScale_; }

    void setToSetupPose();
    void setBonesToSetupPose() {}
    void setSlotsToSetupPose();
    bool setSkin(const std::string& name);
    Slot* findSlot(const std::string& name);
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    const Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;

    // What the skeleton was asked, in order, for tests: "setAnimation" (track, name, loop),
    // "setMix" (name → to, value = the duration), "setTimeScale" (value), "setToSetupPose".
    struct Call {
        std::string op;
        int track = 0;
        std::string name;
        std::string to;
        bool loop = false;
        float value = 0;
    };
    const std::vector<Call>& getCallLog() const { return calls_; }
    void clearCallLog() { calls_.clear(); }

    Skeleton* getSkeleton() const { return skeleton_.get(); }
    AnimationState* getState() const { return state_.get(); }
    SkeletonData* getSkeletonData() const { return data_; }

    void setStartListener(AnimationState::EntryListener listener) { state_->onStart = std::move(listener); }
    void setInterruptListener(AnimationState::EntryListener listener) { state_->onInterrupt = std::move(listener); }
    void setEndListener(AnimationState::EntryListener listener) { state_->onEnd = std::move(listener); }
    void setCompleteListener(AnimationState::EntryListener listener) { state_->onComplete = std::move(listener); }
    void setEventListener(AnimationState::EventListener listener) { state_->onEvent = std::move(listener); }

    // The box around the attachments in node space (the skeleton's size when it has none).
    Rect getSkeletonBounds() const;
    Rect getBoundingBox() const;

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

protected:
    friend class eng::Creator;
    SkeletonAnimation() = default;

private:
    SkeletonData* data_ = nullptr;  // retained
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    float timeScale_ = 1;
    std::vector<Call> calls_;
};

}  // namespace spine
}  // namespace eng
