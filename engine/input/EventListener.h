// Listeners: callbacks the event dispatcher calls for one kind of event. The dispatcher retains
// a registered listener until it is removed; a listener bound to a node is paused with it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"

namespace eng {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, MOUSE, CUSTOM };

    Type getType() const { return type_; }
    // Listeners of one id are dispatched together: the event name for custom listeners.
    const std::string& getListenerID() const { return listenerID_; }
    virtual EventListener* clone() = 0;
    virtual bool checkAvailable() const { return true; }

    // A disabled listener is skipped but stays registered.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isPaused() const { return paused_; }
    bool isRegistered() const { return registered_; }
    // The node of a scene-graph listener (non-owning: cleared when the node goes), else null.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    EventListener(Type type, std::string listenerID) : type_(type), listenerID_(std::move(listenerID)) {}

private:
    friend class EventDispatcher;
    Type type_;
    std::string listenerID_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t serial_ = 0;
};

// One touch at a time: a listener that returns true from onTouchBegan claims the touch and
// alone receives its moves and end; with swallowing, listeners behind it never see it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }
    EventListenerTouchOneByOne* clone() override;
    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

protected:
    friend class Creator;
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE, LISTENER_ID) {}

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<Touch*> claimed_;  // non-owning; the dispatcher retains live touches
};

// All touches of an event together (several fingers, with their ids).
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const std::string LISTENER_ID;
    static EventListenerTouchAllAtOnce* create();
    bool init() { return true; }
    EventListenerTouchAllAtOnce* clone() override;

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

protected:
    friend class Creator;
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID) {}
};

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;
    static EventListenerKeyboard* create();
    bool init() { return true; }
    EventListenerKeyboard* clone() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

protected:
    friend class Creator;
    EventListenerKeyboard() : EventListener(Type::KEYBOARD, LISTENER_ID) {}
};

class EventListenerMouse : public EventListener {
public:
    static const std::string LISTENER_ID;
    static EventListenerMouse* create();
    bool init() { return true; }
    EventListenerMouse* clone() override;

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

protected:
    friend class Creator;
    EventListenerMouse() : EventListener(Type::MOUSE, LISTENER_ID) {}
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, std::function<void(EventCustom*)> callback);
    bool init() { return true; }
    EventListenerCustom* clone() override;

    std::function<void(EventCustom*)> onCustomEvent;

protected:
    friend class Creator;
    explicit EventListenerCustom(const std::string& eventName) : EventListener(Type::CUSTOM, eventName) {}
};

}  // namespace eng
