/*
 * Runs per-frame updates and keyed timers for arbitrary targets. Every entry points to its
 * target's record, which holds the pause flag and the count of live entries, so pausing a target
 * touches one flag instead of each entry. Removal only marks an entry, because callbacks may
 * schedule and unschedule while update() walks the lists. The outermost update() ends with
 * compact(), which merges updates scheduled during the pass and frees what was marked.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

// The returned pointer is kept in entries: unordered_map does not move its elements on a rehash,
// and compact() erases a record only at live 0. A record whose entries are all removed may still
// be here before compaction, so it takes the paused argument like a new one.
Scheduler::TargetRecord* Scheduler::recordFor(void* target, bool paused) {
    auto [it, inserted] = records_.try_emplace(target);
    TargetRecord& record = it->second;
    if (inserted || record.live == 0) {
        record.paused = paused;
    }
    return &record;
}

Scheduler::Entry* Scheduler::findTimer(const std::string& key, const void* target) const {
    for (const auto& entry : timers_) {
        if (!entry->removed && entry->target == target && entry->key == key) return entry.get();
    }
    return nullptr;
}

Scheduler::Entry* Scheduler::findUpdate(const void* target) const {
    for (const auto& entry : updates_) {
        if (!entry->removed && entry->target == target) return entry.get();
    }
    // Updates scheduled during this pass count too, otherwise a target could get two by asking
    // twice in one callback.
    for (const auto& entry : pendingUpdates_) {
        if (!entry->removed && entry->target == target) return entry.get();
    }
    return nullptr;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback || !target) {
        log("Scheduler::schedule: a timer needs a callback and a target (key \"%s\")", key.c_str());
        return;
    }
    if (key.empty()) {
        log("Scheduler::schedule: a timer needs a key");
        return;
    }
    if (Entry* old = findTimer(key, target)) removeEntry(old);

    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->record = recordFor(target, paused);
    entry->record->live++;
    entry->key = key;
    entry->callback = std::move(callback);
    entry->interval = std::max(0.0f, interval);
    entry->delay = std::max(0.0f, delay);
    entry->useDelay = delay > 0;
    entry->repeat = repeat;
    entry->serial = nextSerial_++;
    // frame_ starts at 1 and only grows, so 0 never matches it and an entry made outside a frame
    // runs in the next update().
    entry->blockedFrame = inFrame_ ? frame_ : 0;
    timers_.push_back(std::move(entry));
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Entry* entry = findTimer(key, target)) removeEntry(entry);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(Callback callback, void* target, int priority, bool paused) {
    if (!callback || !target) return;
    if (findUpdate(target)) return;

    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->record = recordFor(target, paused);
    entry->record->live++;
    entry->callback = std::move(callback);
    entry->priority = priority;
    entry->serial = nextSerial_++;
    entry->blockedFrame = inFrame_ ? frame_ : 0;
    // Inserting by priority would shift the entries under the index walk in update(). With the
    // walk at index 2, an insert at index 0 would move the current entry to 3 and run it twice.
    if (updating_ > 0) {
        pendingUpdates_.push_back(std::move(entry));
        needsCompact_ = true;
    } else {
        insertUpdate(std::move(entry));
    }
}

void Scheduler::insertUpdate(std::unique_ptr<Entry> entry) {
    // Among equal priorities the lower serial goes first, so an update that waited in
    // pendingUpdates_ still lands in scheduling order.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), entry,
                               [](const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b) {
                                   if (a->priority != b->priority) return a->priority < b->priority;
                                   return a->serial < b->serial;
                               });
    updates_.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    if (Entry* entry = findUpdate(target)) removeEntry(entry);
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    return findUpdate(target) != nullptr;
}

void Scheduler::removeEntry(Entry* entry) {
    // A second removal must not lower live again, or the record could be erased while other
    // entries still point at it.
    if (entry->removed) return;
    entry->removed = true;
    entry->record->live--;
    // A callback may be running right now; it is destroyed with the entry after the pass.
    if (updating_ == 0) entry->callback = nullptr;
    needsCompact_ = true;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = records_.find(target);
    if (it == records_.end() || it->second.live == 0) return;
    // Marking leaves the vectors unchanged, so this can be called from inside a callback.
    for (auto* list : {&updates_, &pendingUpdates_, &timers_}) {
        for (auto& entry : *list) {
            if (entry->target == target) removeEntry(entry.get());
        }
    }
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &pendingUpdates_, &timers_}) {
        for (auto& entry : *list) removeEntry(entry.get());
    }
}

void Scheduler::pauseTarget(void* target) {
    // A target without a record is left alone: pausing it first has no effect on what is scheduled
    // later, which brings its own paused argument.
    auto it = records_.find(target);
    if (it != records_.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = records_.find(target);
    if (it != records_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = records_.find(target);
    return it != records_.end() && it->second.live > 0 && it->second.paused;
}

size_t Scheduler::getTimerCount() const {
    // Removed timers stay in the list until compaction, so the size of the vector would count too
    // many.
    return std::count_if(timers_.begin(), timers_.end(), [](const auto& e) { return !e->removed; });
}

void Scheduler::beginFrame() {
    ++frame_;
    inFrame_ = true;
}

void Scheduler::endFrame() {
    inFrame_ = false;
}

// Adds the frame's time and fires as often as it allows. The entry stays valid even if its own
// callback unschedules it, because nothing is erased during a pass.
void Scheduler::runTimer(Entry& entry, double dt) {
    entry.elapsed += dt;
    const bool forever = entry.repeat == REPEAT_FOREVER;
    auto fire = [&](double passed) {
        entry.callback(static_cast<float>(passed));
        entry.fired++;
        // With repeat 2 the third call brings fired to 3 and removes the timer.
        if (!forever && entry.fired > entry.repeat) removeEntry(&entry);
    };

    if (entry.useDelay) {
        if (entry.elapsed < entry.delay - kTolerance) return;
        // Time beyond the delay counts toward the first interval. With delay 1, interval 0.5 and a
        // first frame of 1.75, the timer fires for the delay, keeps 0.75, fires once more below
        // and carries 0.25 over.
        entry.elapsed = std::max(0.0, entry.elapsed - entry.delay);
        entry.useDelay = false;
        fire(entry.delay);
        if (entry.interval <= 0) return;
    }
    if (entry.interval <= 0) {
        double passed = entry.elapsed;
        entry.elapsed = 0;
        fire(passed);
        return;
    }
    // Catch up when one frame spans several intervals; the remainder carries over.
    while (!entry.removed && !entry.record->paused && entry.elapsed >= entry.interval - kTolerance) {
        // An early firing within the tolerance would leave a small negative remainder, so it is
        // cut to 0. The loop condition is checked again after each call, so a callback that
        // removes the timer or pauses its target stops the catching up.
        entry.elapsed = std::max(0.0, entry.elapsed - entry.interval);
        fire(entry.interval);
    }
}

void Scheduler::update(float dt) {
    // An update() called from within a frame joins that frame, so its blocked entries stay blocked
    // and the outer caller ends the bracket.
    const bool ownFrame = !inFrame_;
    if (ownFrame) beginFrame();
    ++updating_;
    const double scaled = static_cast<double>(dt) * timeScale_;

    for (size_t i = 0; i < updates_.size(); ++i) {
        Entry* entry = updates_[i].get();
        if (entry->removed || entry->record->paused || entry->blockedFrame == frame_) continue;
        entry->callback(static_cast<float>(scaled));
    }
    // Timers added by the callbacks land at the end with this frame blocked, so an index walk
    // sees each old timer once.
    for (size_t i = 0; i < timers_.size(); ++i) {
        // The pointer outlives a reallocation of timers_, since the vector holds only owning
        // pointers to the entries.
        Entry* entry = timers_[i].get();
        if (entry->removed || entry->record->paused || entry->blockedFrame == frame_) continue;
        runTimer(*entry, scaled);
    }

    --updating_;
    // A nested pass must not compact, because the outer one still holds an index and an entry
    // pointer.
    if (updating_ == 0) compact();
    if (ownFrame) endFrame();
}

void Scheduler::compact() {
    // Entries removed while pending are not inserted, and clear() destroys them.
    for (auto& entry : pendingUpdates_) {
        if (!entry->removed) insertUpdate(std::move(entry));
    }
    pendingUpdates_.clear();
    if (!needsCompact_) return;
    needsCompact_ = false;
    auto removed = [](const std::unique_ptr<Entry>& e) { return e->removed; };
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), removed), updates_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), removed), timers_.end());
    // Records go last: the entries erased above point into this map.
    for (auto it = records_.begin(); it != records_.end();) {
        it = it->second.live == 0 ? records_.erase(it) : std::next(it);
    }
}

}  // namespace eng
