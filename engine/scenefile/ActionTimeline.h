// A scene file's timeline, run as an action on a node: named animations as frame ranges,
// frame events fired once as the playhead crosses them, key frames of position, scale,
// rotation, opacity and visibility applied to the nodes of the target's tree by action tag.
// Frames are 1/60 s. The action never finishes by itself; it stays on its node until stopped.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Node;

// The action tag of a scene-file node, kept as the node's user object.
class ActionTimelineData : public Ref {
public:
    static ActionTimelineData* create(int actionTag);
    int getActionTag() const { return actionTag_; }
    void setActionTag(int tag) { actionTag_ = tag; }
    // The tag of a node, or -1 when it has none.
    static int actionTagOf(const Node* node);

protected:
    friend class Creator;
    explicit ActionTimelineData(int tag) : actionTag_(tag) {}

private:
    int actionTag_;
};

class Frame {
public:
    virtual ~Frame() = default;
    int getFrameIndex() const { return frameIndex_; }
    // The node the frame belongs to (the timeline's target when the file names none).
    Node* getNode() const { return node_; }

protected:
    int frameIndex_ = 0;
    Node* node_ = nullptr;
    friend class ActionTimeline;
};

class EventFrame : public Frame {
public:
    const std::string& getEvent() const { return event_; }

private:
    std::string event_;
    int actionTag_ = -1;
    friend class ActionTimeline;
};

struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

class ActionTimeline : public Action {
public:
    static constexpr float kFramesPerSecond = 60;

    enum class Property { Position, Scale, Rotation, Opacity, Visible };
    struct KeyFrame {
        int frame;
        float x;      // position x, scale x, rotation, opacity, visible (non-zero)
        float y = 0;  // position y, scale y
    };

    static ActionTimeline* create();
    ActionTimeline* clone() const override;

    // ---- Playing
    // Plays a named animation (a log line and nothing else when there is none).
    void play(const std::string& animationName, bool loop);
    void gotoFrameAndPlay(int startIndex);
    void gotoFrameAndPlay(int startIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    // Shows that frame's key values and stops; no events fire.
    void gotoFrameAndPause(int frameIndex);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }
    bool isPlaying() const { return playing_; }
    int getCurrentFrame() const;
    int getStartFrame() const { return startFrame_; }
    int getEndFrame() const { return endFrame_; }
    void setTimeSpeed(float speed) { speed_ = speed; }
    float getTimeSpeed() const { return speed_; }

    // ---- What the file holds
    void setDuration(int frames) { duration_ = frames; }
    int getDuration() const { return duration_; }
    void addAnimationInfo(const AnimationInfo& info);
    void removeAnimationInfo(const std::string& name);
    bool IsAnimationInfoExists(const std::string& name) const { return animations_.count(name) > 0; }
    bool isAnimationInfoExists(const std::string& name) const { return IsAnimationInfoExists(name); }
    const AnimationInfo* getAnimationInfo(const std::string& name) const;
    // actionTag -1: the event belongs to the timeline's target.
    void addFrameEvent(int frameIndex, const std::string& event, int actionTag = -1);
    void addKeyFrames(int actionTag, Property property, std::vector<KeyFrame> keys);

    // ---- Callbacks
    void setFrameEventCallFunc(std::function<void(Frame*)> callback) { frameEventCallback_ = std::move(callback); }
    void clearFrameEventCallFunc() { frameEventCallback_ = nullptr; }
    // After the playhead reaches the end frame of what is playing.
    void setLastFrameCallFunc(std::function<void()> callback) { lastFrameCallback_ = std::move(callback); }
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }
    // When the named animation has played to its end.
    void setAnimationEndCallFunc(const std::string& animationName, std::function<void()> callback);

    // ---- Action
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

protected:
    friend class Creator;
    ActionTimeline() = default;

private:
    void start(int startIndex, int endIndex, int currentIndex, bool loop);
    void fireEvents(double fromExclusive, double toInclusive);
    void applyKeys(double frame);
    std::map<int, Node*> taggedNodes() const;

    struct Track {
        int actionTag;
        Property property;
        std::vector<KeyFrame> keys;  // by frame
    };

    int duration_ = 0;
    std::map<std::string, AnimationInfo> animations_;
    std::vector<EventFrame> events_;  // by frame
    std::vector<Track> tracks_;
    std::map<std::string, std::function<void()>> animationEndCallbacks_;
    std::function<void(Frame*)> frameEventCallback_;
    std::function<void()> lastFrameCallback_;

    double playhead_ = 0;  // frames
    int startFrame_ = 0;
    int endFrame_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool firstStep_ = false;  // the start frame's events are still due
    float speed_ = 1;
    std::string playingAnimation_;
};

}  // namespace eng
