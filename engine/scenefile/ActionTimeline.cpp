/*
 * Plays keyframe tracks and frame events on a node tree. start() sets the frame range and
 * playhead, step() moves the playhead by time, applyKeys() poses the nodes and fireEvents()
 * reports the events crossed. Tracks and events name nodes by the action tag in their user object,
 * and a negative tag means the target itself. Callbacks may stop or restart the timeline, so
 * step() checks its state again after calling them.
 */
#include "engine/scenefile/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {

// Frame positions within this of a whole frame count as on it (float dt round-off).
constexpr double kFrameSlack = 1e-4;

void collectTags(Node* node, std::map<int, Node*>& out) {
    int tag = ActionTimelineData::actionTagOf(node);
    // Parents come before children and the first node found keeps a tag, so later duplicates are
    // ignored.
    if (tag >= 0 && !out.count(tag)) out[tag] = node;
    for (Node* child : node->getChildren()) collectTags(child, out);
}

}  // namespace

ActionTimelineData* ActionTimelineData::create(int actionTag) {
    return createWith<ActionTimelineData>(NoSetUp(), actionTag);
}

int ActionTimelineData::actionTagOf(const Node* node) {
    // A null node, or a user object of another type, gives -1, which collectTags() leaves out.
    auto* data = node ? dynamic_cast<ActionTimelineData*>(node->getUserObject()) : nullptr;
    return data ? data->getActionTag() : -1;
}

ActionTimeline* ActionTimeline::create() {
    return createWith<ActionTimeline>(NoSetUp());
}

// Copies the content, speed and callbacks but not the target, range or playhead, so the copy has
// to be started on its own.
ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create();
    copy->duration_ = duration_;
    copy->animations_ = animations_;
    copy->events_ = events_;
    copy->tracks_ = tracks_;
    copy->speed_ = speed_;
    copy->frameEventCallback_ = frameEventCallback_;
    copy->lastFrameCallback_ = lastFrameCallback_;
    copy->animationEndCallbacks_ = animationEndCallbacks_;
    return copy;
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info) {
    animations_[info.name] = info;
}

void ActionTimeline::removeAnimationInfo(const std::string& name) {
    animations_.erase(name);
}

const AnimationInfo* ActionTimeline::getAnimationInfo(const std::string& name) const {
    auto found = animations_.find(name);
    return found == animations_.end() ? nullptr : &found->second;
}

void ActionTimeline::addFrameEvent(int frameIndex, const std::string& event, int actionTag) {
    EventFrame frame;
    frame.frameIndex_ = frameIndex;
    frame.event_ = event;
    frame.actionTag_ = actionTag;
    // Events stay sorted by frame, with equal frames in the order they were added, and
    // fireEvents() relies on this for its calling order.
    auto at = std::upper_bound(events_.begin(), events_.end(), frameIndex,
                               [](int f, const EventFrame& e) { return f < e.getFrameIndex(); });
    events_.insert(at, frame);
}

void ActionTimeline::addKeyFrames(int actionTag, Property property, std::vector<KeyFrame> keys) {
    // Keys on the same frame keep their given order, and from that frame on the last of them
    // applies. Empty lists are dropped because applyKeys() reads front() and back().
    std::stable_sort(keys.begin(), keys.end(), [](const KeyFrame& a, const KeyFrame& b) { return a.frame < b.frame; });
    if (!keys.empty()) tracks_.push_back({actionTag, property, std::move(keys)});
}

void ActionTimeline::setAnimationEndCallFunc(const std::string& animationName, std::function<void()> callback) {
    animationEndCallbacks_[animationName] = std::move(callback);
}

void ActionTimeline::play(const std::string& animationName, bool loop) {
    const AnimationInfo* info = getAnimationInfo(animationName);
    if (!info) {
        log("ActionTimeline: no animation \"%s\"", animationName.c_str());
        return;
    }
    start(info->startIndex, info->endIndex, info->startIndex, loop);
    // Set after start(), which clears the name so that plain frame ranges trigger no animation's
    // end callback.
    playingAnimation_ = animationName;
}

void ActionTimeline::gotoFrameAndPlay(int startIndex) { gotoFrameAndPlay(startIndex, true); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) {
    gotoFrameAndPlay(startIndex, duration_, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop) {
    start(startIndex, endIndex, currentFrameIndex, loop);
}

void ActionTimeline::start(int startIndex, int endIndex, int currentIndex, bool loop) {
    // A negative start becomes 0 and an end before the start shrinks the range to one frame: start
    // 10, end 5 and current 20 give range 10 to 10 with the playhead on 10.
    startFrame_ = std::max(0, startIndex);
    endFrame_ = std::max(startFrame_, endIndex);
    playhead_ = std::clamp(currentIndex, startFrame_, endFrame_);
    loop_ = loop;
    playing_ = true;
    firstStep_ = true;
    playingAnimation_.clear();
    applyKeys(playhead_);
}

void ActionTimeline::gotoFrameAndPause(int frameIndex) {
    // The play range is neither changed nor used as a limit here, and no events fire.
    playhead_ = std::max(0, frameIndex);
    playing_ = false;
    firstStep_ = false;
    applyKeys(playhead_);
}

int ActionTimeline::getCurrentFrame() const {
    // The slack keeps a playhead of 11.99995 from being reported as frame 11.
    return static_cast<int>(std::floor(playhead_ + kFrameSlack));
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // applyKeys() does nothing without a target, so a timeline started before it had one takes its
    // pose here.
    applyKeys(playhead_);
}

void ActionTimeline::stop() {
    Action::stop();
}

// The tree is walked at each use: the game may remove tagged nodes while the timeline runs.
std::map<int, Node*> ActionTimeline::taggedNodes() const {
    std::map<int, Node*> nodes;
    if (target_) collectTags(target_, nodes);
    return nodes;
}

void ActionTimeline::fireEvents(double fromExclusive, double toInclusive) {
    if (!frameEventCallback_) return;
    // Copies: a callback may stop this timeline or play another animation.
    std::vector<EventFrame> due;
    for (const EventFrame& e : events_) {
        // The start is excluded and the end included, so steps from 3 to 5 and from 5 to 7 report
        // an event on frame 5 once, in the first.
        if (e.getFrameIndex() > fromExclusive + kFrameSlack && e.getFrameIndex() <= toInclusive + kFrameSlack) {
            due.push_back(e);
        }
    }
    auto callback = frameEventCallback_;
    for (EventFrame& e : due) {
        e.node_ = target_;
        if (e.actionTag_ >= 0) {
            // Looked up again for each event, since the previous callback may have removed nodes.
            // If the tag is gone, the callback still runs, with a null node.
            auto nodes = taggedNodes();
            auto found = nodes.find(e.actionTag_);
            e.node_ = found == nodes.end() ? nullptr : found->second;
        }
        // The event is a local copy, so the pointer is valid only during the call.
        callback(&e);
    }
}

void ActionTimeline::applyKeys(double frame) {
    if (!target_ || tracks_.empty()) return;
    std::map<int, Node*> nodes = taggedNodes();
    for (const Track& track : tracks_) {
        Node* node = track.actionTag < 0 ? target_ : nullptr;
        auto found = nodes.find(track.actionTag);
        if (found != nodes.end()) node = found->second;
        if (!node) continue;
        const std::vector<KeyFrame>& keys = track.keys;
        auto next = std::upper_bound(keys.begin(), keys.end(), frame + kFrameSlack,
                                     [](double f, const KeyFrame& k) { return f < k.frame; });
        // a is the last key at or before the frame and b the one after it. With x 0 at frame 10
        // and x 100 at frame 20, frame 15 gives t 0.5 and x 50. Before the first key and after the
        // last, both are the same key, so its value holds.
        const KeyFrame& a = next == keys.begin() ? keys.front() : *(next - 1);
        const KeyFrame& b = next == keys.end() ? keys.back() : *next;
        float t = b.frame > a.frame ? static_cast<float>((frame - a.frame) / (b.frame - a.frame)) : 0.0f;
        // The slack can pick a key slightly ahead of the frame, which makes t a little negative.
        t = std::clamp(t, 0.0f, 1.0f);
        float x = a.x + (b.x - a.x) * t;
        float y = a.y + (b.y - a.y) * t;
        switch (track.property) {
            case Property::Position: node->setPosition(Vec2(x, y)); break;
            case Property::Scale: node->setScale(x, y); break;
            case Property::Rotation: node->setRotation(x); break;
            case Property::Opacity: node->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(x, 0.0f, 255.0f)))); break;
            // Not blended: the state of the earlier key holds until the next one is reached.
            case Property::Visible: node->setVisible(a.x != 0); break;
        }
    }
}

void ActionTimeline::step(float dt) {
    if (!playing_ || !target_) return;
    double from = playhead_;
    if (firstStep_) {
        // Starting on frame 10 gives 9.5, so an event on 10 fires and one on 9 does not.
        from -= 0.5;  // the frame it starts on counts as crossed
        firstStep_ = false;
    }
    double to = playhead_ + static_cast<double>(dt) * kFramesPerSecond * speed_;
    if (to + kFrameSlack < endFrame_) {
        playhead_ = to;
        // The pose comes before the events, so callbacks see the nodes as they are at this frame.
        applyKeys(playhead_);
        fireEvents(from, to);
        return;
    }
    // Reached the end: the rest of the range, the end callbacks, then wrap or stop.
    double over = std::max(0.0, to - endFrame_);
    // A long dt does not run past the end: pose and events stop at endFrame_, and the excess waits
    // in over for the wrap.
    playhead_ = endFrame_;
    applyKeys(playhead_);
    // Copied first, because a callback that starts something else changes playingAnimation_.
    std::string finished = playingAnimation_;
    fireEvents(from, endFrame_);
    if (playhead_ != endFrame_ || !playing_ || !target_) return;  // a callback started or stopped something
    if (lastFrameCallback_) {
        auto callback = lastFrameCallback_;
        callback();
    }
    auto ended = animationEndCallbacks_.find(finished);
    if (!finished.empty() && ended != animationEndCallbacks_.end() && ended->second) {
        // Called through a copy, since the callback may replace its own entry in the map.
        auto callback = ended->second;
        callback();
    }
    if (playhead_ != endFrame_ || !playing_ || !target_) return;
    // A one-frame range stops even when looping, as its span of 0 cannot be used in fmod.
    if (loop_ && endFrame_ > startFrame_) {
        double span = endFrame_ - startFrame_;
        // With range 10 to 20 and 23 frames over, the playhead lands on 13. The two whole laps in
        // between are dropped without firing their events, and only those from 10 to 13 are
        // reported.
        playhead_ = startFrame_ + std::fmod(over, span);
        applyKeys(playhead_);
        fireEvents(startFrame_ - 0.5, playhead_);
    } else {
        playing_ = false;
    }
}

}  // namespace eng
