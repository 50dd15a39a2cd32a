// Per-frame updates and timers of any target (nodes, managers). Times are seconds. Owned by the
// director, which steps it once a frame after the actions; a target that is paused keeps its
// timers and their elapsed time until it is resumed.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Scheduler : public Ref {
public:
    using Callback = std::function<void(float dt)>;

    // Repeat count meaning "until unscheduled".
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;
    // A timer fires when its accumulated time is within this many seconds of its interval, so
    // an interval of a whole number of frames fires on that frame despite float round-off.
    static constexpr double kTolerance = 1e-4;

    Scheduler();
    ~Scheduler() override;

    // A timer named `key` on `target`: it fires 1 + `repeat` times, first after `delay` (or
    // after `interval` when there is no delay), then every `interval` (0: every frame). The
    // callback receives the interval (for interval 0, the frame's dt). Scheduling a key again
    // replaces the old timer, which then counts again from zero and runs after the others.
    // `paused` is the target's state when it has nothing scheduled yet.
    void schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // The per-frame update of `target`, called every frame before the timers; lower priority
    // first, then in order of scheduling. A target has at most one; scheduling again keeps it.
    void scheduleUpdate(Callback callback, void* target, int priority, bool paused);
    template <typename T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdate([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(const void* target) const;

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Frame bracket, called by the director: what is scheduled inside a frame first runs in
    // the next one. update() outside a bracket makes its own.
    void beginFrame();
    void endFrame();
    // Runs the per-frame updates, then the timers.
    void update(float dt);

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }
    size_t getTimerCount() const;

private:
    struct TargetRecord {
        bool paused = false;
        int live = 0;  // entries not yet removed
    };
    struct Entry {
        void* target = nullptr;
        TargetRecord* record = nullptr;
        std::string key;
        Callback callback;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned int repeat = 0;
        unsigned int fired = 0;
        int priority = 0;
        uint64_t serial = 0;
        uint64_t blockedFrame = 0;  // scheduled inside this frame: skipped until the next
        bool useDelay = false;
        bool removed = false;
    };

    TargetRecord* recordFor(void* target, bool paused);
    void removeEntry(Entry* entry);
    void runTimer(Entry& entry, double dt);
    void insertUpdate(std::unique_ptr<Entry> entry);
    void compact();
    Entry* findTimer(const std::string& key, const void* target) const;
    Entry* findUpdate(const void* target) const;

    std::vector<std::unique_ptr<Entry>> updates_;  // by priority, then serial
    std::vector<std::unique_ptr<Entry>> pendingUpdates_;  // scheduled during a pass
    std::vector<std::unique_ptr<Entry>> timers_;   // by serial
    std::unordered_map<const void*, TargetRecord> records_;
    uint64_t nextSerial_ = 1;
    uint64_t frame_ = 1;
    bool inFrame_ = false;
    int updating_ = 0;
    bool needsCompact_ = false;
    float timeScale_ = 1.0f;
};

}  // namespace eng
