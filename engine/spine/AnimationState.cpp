/*
 * Plays animations on numbered tracks and reports their progress through the listener callbacks. A
 * track has one current entry and a queue; update() moves the current entry's clock through
 * advance(), then hands over to queued entries whose delay that clock has reached. Entries taken
 * off a track are parked in ended_, so pointers held by listeners and callers stay good until the
 * next update clears the list. A listener may change tracks while update() runs, so tracks are
 * looked up again by index instead of being held across callbacks.
 */
#include "engine/spine/AnimationState.h"

#include <cmath>

#include "engine/base/Log.h"

namespace eng {
namespace spine {

AnimationState::AnimationState(SkeletonData* data) : data_(data) {
    data_->retain();
}

AnimationState::~AnimationState() {
    data_->release();
}

void AnimationState::setMix(const std::string& from, const std::string& to, float duration) {
    // The pair is ordered: a mix from "walk" to "run" says nothing about "run" to "walk". Setting
    // a pair again overwrites its duration.
    mixes_[{from, to}] = duration;
}

float AnimationState::getMix(const std::string& from, const std::string& to) const {
    auto found = mixes_.find({from, to});
    return found == mixes_.end() ? defaultMix_ : found->second;
}

std::unique_ptr<TrackEntry> AnimationState::makeEntry(int track, const AnimationData* animation, bool loop) {
    auto entry = std::make_unique<TrackEntry>();
    entry->trackIndex = track;
    entry->animation = animation;
    entry->loop = loop;
    return entry;
}

void AnimationState::startEntry(TrackEntry* entry) {
    if (onStart) onStart(entry);
}

// The entry is parked before the callbacks, which keeps raw alive while they run. An interrupted
// entry reports onInterrupt first and then onEnd; one that is cleared or handed over reports just
// onEnd.
void AnimationState::endEntry(std::unique_ptr<TrackEntry> entry, bool interrupted) {
    if (!entry) return;
    TrackEntry* raw = entry.get();
    ended_.push_back(std::move(entry));
    if (interrupted && onInterrupt) onInterrupt(raw);
    if (onEnd) onEnd(raw);
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    const AnimationData* animation = data_->findAnimation(name);
    if (!animation) {
        log("skeleton \"%s\": no animation \"%s\"", data_->file.c_str(), name.c_str());
        return nullptr;
    }
    Track& t = tracks_[track];
    auto entry = makeEntry(track, animation, loop);
    if (t.current) entry->mixDuration = getMix(t.current->animation->name, name);
    for (auto& queued : t.queue) ended_.push_back(std::move(queued));  // never started: no events
    t.queue.clear();
    // The new entry is in place before any callback runs, so a listener calling getCurrent() from
    // onInterrupt or onEnd already sees the replacement.
    std::unique_ptr<TrackEntry> old = std::move(t.current);
    t.current = std::move(entry);
    TrackEntry* raw = t.current.get();
    endEntry(std::move(old), true);
    startEntry(raw);
    return raw;
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const AnimationData* animation = data_->findAnimation(name);
    if (!animation) {
        log("skeleton \"%s\": no animation \"%s\"", data_->file.c_str(), name.c_str());
        return nullptr;
    }
    Track& t = tracks_[track];
    auto entry = makeEntry(track, animation, loop);
    TrackEntry* raw = entry.get();
    // On an empty track the entry becomes current even if it has to wait; update() counts its
    // delay down and fires the start then. Without a delay the start is reported here.
    if (!t.current) {
        entry->delay = std::max(0.0f, delay);
        t.current = std::move(entry);
        if (raw->delay <= 0) startEntry(raw);
        return raw;
    }
    TrackEntry* last = t.queue.empty() ? t.current.get() : t.queue.back().get();
    entry->mixDuration = getMix(last->animation->name, name);
    // Turns an end-relative delay into seconds on the previous entry's clock: after a one-second
    // animation that does not loop, -0.25 becomes 0.75.
    if (delay <= 0) {
        float duration = last->animation->duration;
        float end = duration;
        // With a duration of 1 and a trackTime of 2.3 the current loop is the third, so end is 3.
        // A looping entry still in the queue has not started, so one duration is counted for it.
        if (last->loop && last == t.current.get() && duration > 0) {
            // A looping animation hands over at the end of the loop it is in.
            end = duration * (1 + std::floor(static_cast<float>(last->trackTime + kTolerance) / duration));
        }
        delay += end;
    }
    entry->delay = std::max(0.0f, delay);
    t.queue.push_back(std::move(entry));
    return raw;
}

TrackEntry* AnimationState::getCurrent(int track) const {
    auto found = tracks_.find(track);
    return found == tracks_.end() ? nullptr : found->second.current.get();
}

void AnimationState::clearTrack(int track) {
    auto found = tracks_.find(track);
    if (found == tracks_.end()) return;
    for (auto& queued : found->second.queue) ended_.push_back(std::move(queued));
    found->second.queue.clear();
    // The track is erased before onEnd fires, so an animation started by that listener gets a
    // fresh track that is not erased with the old one.
    std::unique_ptr<TrackEntry> old = std::move(found->second.current);
    tracks_.erase(found);
    endEntry(std::move(old), false);
}

void AnimationState::clearTracks() {
    // Indices are copied first because clearTrack() erases from the map being walked.
    std::vector<int> indices;
    for (const auto& t : tracks_) indices.push_back(t.first);
    for (int i : indices) clearTrack(i);
}

// Plays `seconds` more of the entry, firing its key events and completions on the way.
void AnimationState::advance(TrackEntry* entry, double seconds) {
    double before = entry->trackTime;
    double after = before + seconds;
    entry->trackTime = after;
    double duration = entry->animation->duration;
    if (onEvent && !entry->animation->events.empty()) {
        for (const auto& e : entry->animation->events) {
            if (!entry->loop || duration <= 0) {
                // The interval below leaves out its start, so an event at time 0 needs this case
                // when play begins.
                bool first = before == 0 && e.time == 0;
                if (first || (e.time > before + kTolerance && e.time <= after + kTolerance)) onEvent(entry, e.name);
                continue;
            }
            // Each loop's copy of the event that lies in (before, after].
            long firstLoop = static_cast<long>(std::floor((before - e.time) / duration)) + 1;
            // For an event at 0.2 in a one-second loop, going from 0.9 to 2.3 starts at k = 1 and
            // fires for 1.2 and 2.2. The slack is added at both ends, so an event fired slightly
            // early is not fired again by the next step.
            for (long k = std::max(0L, firstLoop); e.time + k * duration <= after + kTolerance; ++k) {
                double at = e.time + k * duration;
                if (at > before + kTolerance || (before == 0 && at == 0)) onEvent(entry, e.name);
            }
        }
    }
    // An animation without length completes once, looping or not, and leaves before the division
    // by duration.
    if (duration <= 0) {
        if (entry->completions == 0) {
            entry->completions = 1;
            if (onComplete) onComplete(entry);
        }
        return;
    }
    // Counts the ends reached since the entry began, and the loop below fires the ones not yet
    // reported. A one-second loop that gets to 3.2 with one completion reports two more.
    int reached = static_cast<int>(std::floor((after + kTolerance) / duration));
    if (!entry->loop) reached = std::min(reached, 1);
    while (entry->completions < reached) {
        ++entry->completions;
        if (onComplete) onComplete(entry);
    }
}

void AnimationState::update(float dt) {
    ended_.clear();
    double seconds = static_cast<double>(dt) * timeScale_;
    // A copy of the indices lets listeners add or erase tracks during the loop; tracks gone by
    // their turn are skipped.
    std::vector<int> indices;
    for (const auto& t : tracks_) indices.push_back(t.first);
    for (int index : indices) {
        auto found = tracks_.find(index);
        if (found == tracks_.end() || !found->second.current) continue;
        TrackEntry* current = found->second.current.get();
        double step = seconds * current->timeScale;
        if (current->delay > 0) {  // queued on an empty track: waits before it starts
            // The delay takes its share of the step and the rest is played: a delay of 0.01 in a
            // step of 0.016 leaves 0.006 for advance().
            double wait = std::min<double>(current->delay, step);
            current->delay -= static_cast<float>(wait);
            step -= wait;
            if (current->delay > kTolerance) continue;
            current->delay = 0;
            startEntry(current);
        }
        advance(current, step);
        // Hand over to queued entries whose time has come, carrying the time past it.
        while (true) {
            found = tracks_.find(index);
            if (found == tracks_.end() || found->second.queue.empty() || !found->second.current) break;
            Track& t = found->second;
            TrackEntry* next = t.queue.front().get();
            // The delay is measured on the current entry's clock, so over is how far that clock
            // has run past the handover.
            double over = t.current->trackTime - next->delay;
            if (over < -kTolerance) break;
            std::unique_ptr<TrackEntry> old = std::move(t.current);
            t.current = std::move(t.queue.front());
            t.queue.erase(t.queue.begin());
            // Cleared so that the waiting branch above does not hold the entry back on the next
            // update.
            next->delay = 0;
            endEntry(std::move(old), false);
            startEntry(next);
            // With a delay of 1 and a trackTime of 1.05 the new entry starts 0.05 in. The loop
            // then looks again, so one long step can pass through several short entries.
            if (over > kTolerance) advance(next, over);
        }
    }
}

}  // namespace spine
}  // namespace eng
