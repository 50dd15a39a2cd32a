// Delivers touches, keys, mouse and custom events to listeners, synchronously. Order: fixed
// priorities below 0 (lowest first), then listeners bound to nodes (front-most node first, as
// drawn), then fixed priorities above 0. Re-entrant: a listener may dispatch, add or remove
// listeners; added ones join the next dispatch, removed ones are not called again. Owned by the
// director; it retains registered listeners.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"

namespace eng {

class Node;

class EventDispatcher : public Ref {
public:
    struct TouchPoint {
        int id;
        Vec2 viewPoint;  // view coordinates: design points, y down
    };

    EventDispatcher();
    ~EventDispatcher() override;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0 (that place belongs to the scene graph).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // A custom listener with fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    void setPriority(EventListener* listener, int fixedPriority);

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    bool hasEventListener(const std::string& listenerID) const;
    size_t getListenerCount(const std::string& listenerID) const;
    // Whether a touch listener bound to `node` would be offered touches now: registered,
    // enabled and not paused (the host's monkey looks for what takes touches).
    bool hasActiveTouchListener(const Node* node) const;

    // Off: nothing is dispatched.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Off (during scene transitions): new touches, keys and mouse events are dropped; touches
    // already down still move and end. Custom events are not affected.
    void setInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    bool isInputEnabled() const { return inputEnabled_; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Watchers see every event dispatched, before the listeners (the test harness's
    // recorders, the host's trace). They are not listeners: removing listeners leaves them.
    int addDispatchWatcher(std::function<void(Event*)> watcher);
    void removeDispatchWatcher(int id);

    // The platform's touch input (the view, the host, the test harness).
    void handleTouchesBegin(const std::vector<TouchPoint>& points);
    void handleTouchesMove(const std::vector<TouchPoint>& points);
    void handleTouchesEnd(const std::vector<TouchPoint>& points);
    void handleTouchesCancel(const std::vector<TouchPoint>& points);
    // Ends every touch that is down as cancelled (the app leaving the foreground).
    void cancelAllTouches();
    size_t getActiveTouchCount() const { return activeTouches_.size(); }

private:
    void addListener(EventListener* listener);
    void forgetListener(EventListener* listener);
    std::vector<EventListener*> orderedListeners(const std::string& listenerID) const;
    void dispatchTouchEvent(EventTouch* event);
    void dispatchToListeners(Event* event, const std::string& listenerID,
                             const std::function<void(EventListener*)>& call);
    void handleTouches(EventTouch::EventCode code, const std::vector<TouchPoint>& points);
    void compact();

    std::unordered_map<std::string, std::vector<EventListener*>> listeners_;  // retained, by registration
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;
    std::map<int, Touch*> activeTouches_;  // retained
    std::vector<std::pair<int, std::function<void(Event*)>>> watchers_;
    int nextWatcherId_ = 1;
    std::vector<EventListener*> removed_;  // unregistered during a dispatch, released after
    uint64_t nextSerial_ = 1;
    int dispatching_ = 0;
    bool enabled_ = true;
    bool inputEnabled_ = true;
};

}  // namespace eng
