// Plays a skeleton's animations on numbered tracks: set or queue an animation, loop it, mix
// times between pairs, a time scale, and the start, interrupt, end, complete and event
// callbacks. Time is seconds of the skeleton's clock (the frame's dt × the time scale).
// Owned by its SkeletonAnimation; a TrackEntry lives until the update after it ends.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/spine/SkeletonData.h"

namespace eng {
namespace spine {

struct TrackEntry {
    int trackIndex = 0;
    const AnimationData* animation = nullptr;
    bool loop = false;
    double trackTime = 0;    // seconds played
    float delay = 0;         // seconds before it starts, counted on the entry before it
    float mixDuration = 0;   // the mix from the entry it replaced
    float timeScale = 1;
    int completions = 0;     // times its end (or one loop of it) was reached
    const std::string& getAnimationName() const { return animation->name; }
    float getDuration() const { return animation->duration; }
};

class AnimationState {
public:
    using EntryListener = std::function<void(TrackEntry*)>;
    using EventListener = std::function<void(TrackEntry*, const std::string& event)>;
    // Slack when deciding that a time has been reached, so durations of whole frames end on
    // that frame at dt = 1/60.
    static constexpr double kTolerance = 1e-4;

    explicit AnimationState(SkeletonData* data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void setMix(const std::string& from, const std::string& to, float duration);
    float getMix(const std::string& from, const std::string& to) const;
    void setDefaultMix(float duration) { defaultMix_ = duration; }

    // Replaces the track's animation at once (the old one is interrupted and ends). Null (and
    // a log line) for an unknown animation; the track then keeps what it played.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry: with delay ≤ 0 it starts when that one completes
    // (plus the delay), else `delay` seconds after that one started.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntry* getCurrent(int track) const;
    void clearTrack(int track);
    void clearTracks();

    void update(float dt);
    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }

    EntryListener onStart, onInterrupt, onEnd, onComplete;
    EventListener onEvent;

private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::vector<std::unique_ptr<TrackEntry>> queue;
    };
    std::unique_ptr<TrackEntry> makeEntry(int track, const AnimationData* animation, bool loop);
    void endEntry(std::unique_ptr<TrackEntry> entry, bool interrupted);
    void startEntry(TrackEntry* entry);
    void advance(TrackEntry* entry, double seconds);

    SkeletonData* data_;  // retained
    std::map<int, Track> tracks_;
    std::map<std::pair<std::string, std::string>, float> mixes_;
    std::vector<std::unique_ptr<TrackEntry>> ended_;  // freed at the next update
    float defaultMix_ = 0;
    float timeScale_ = 1;
};

}  // namespace spine
}  // namespace eng
