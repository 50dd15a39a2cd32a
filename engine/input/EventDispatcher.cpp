/*
 * Turns touch points, keys, mouse and custom events into calls on registered listeners. Touch
 * input enters through handleTouches, which keeps one Touch per id from press to release and wraps
 * the touches of a call in an EventTouch; dispatchEvent shows the event to the watchers and routes
 * it by type. Each route walks a sorted snapshot from orderedListeners. Removing a listener only
 * unmarks it at first: compact drops it from listeners_ and releases it once dispatching_ is back
 * at 0, so loops over those lists stay valid.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

// ---- Touch

void Touch::setTouchInfo(int id, const Vec2& viewPoint) {
    id_ = id;
    // The first call sets all three points alike, so a new touch has no delta. Later calls shift
    // the current point into the previous one: after a press at (10, 20) and a move to (15, 20),
    // previous is (10, 20), current is (15, 20) and start is still (10, 20).
    if (!started_) {
        started_ = true;
        startPoint_ = previousPoint_ = viewPoint;
    } else {
        previousPoint_ = point_;
    }
    point_ = viewPoint;
}

// Converts the stored view point on each call. getDelta() subtracts two points converted this way,
// so its y also grows upwards.
Vec2 Touch::getLocation() const {
    return Director::getInstance()->convertToGL(point_);
}

Vec2 Touch::getPreviousLocation() const {
    return Director::getInstance()->convertToGL(previousPoint_);
}

Vec2 Touch::getStartLocation() const {
    return Director::getInstance()->convertToGL(startPoint_);
}

// ---- Listeners

const std::string EventListenerTouchOneByOne::LISTENER_ID = "__eng_touch_one_by_one";
const std::string EventListenerTouchAllAtOnce::LISTENER_ID = "__eng_touch_all_at_once";
const std::string EventListenerKeyboard::LISTENER_ID = "__eng_keyboard";
const std::string EventListenerMouse::LISTENER_ID = "__eng_mouse";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

// Copies the callbacks and the swallow flag only. Node, priority and claimed touches stay behind,
// so the copy has to be registered by itself.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    auto* copy = create();
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->swallow_ = swallow_;
    return copy;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return createAutoreleased<EventListenerTouchAllAtOnce>();
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() {
    auto* copy = create();
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    return copy;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return createAutoreleased<EventListenerKeyboard>();
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    auto* copy = create();
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

EventListenerMouse* EventListenerMouse::create() {
    return createAutoreleased<EventListenerMouse>();
}

EventListenerMouse* EventListenerMouse::clone() {
    auto* copy = create();
    copy->onMouseDown = onMouseDown;
    copy->onMouseUp = onMouseUp;
    copy->onMouseMove = onMouseMove;
    copy->onMouseScroll = onMouseScroll;
    return copy;
}

// The event name doubles as the listener ID: dispatchEvent looks up the name of a custom event
// directly in listeners_.
EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    return createWith<EventListenerCustom>(
        [&](EventListenerCustom& made) {
            made.onCustomEvent = std::move(callback);
            return made.init();
        },
        eventName);
}

// getListenerID() gives back the event name, so the copy hears the same event. The callback is
// copied, and this listener keeps its own.
EventListenerCustom* EventListenerCustom::clone() {
    return create(getListenerID(), onCustomEvent);
}

// ---- Dispatcher

EventDispatcher::EventDispatcher() = default;

// compact() is called again without a look at dispatching_, because removeAllEventListeners()
// compacts only at depth 0. Touches still down are released without a cancel event.
EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    compact();
    for (auto& [id, touch] : activeTouches_) touch->release();
}

// Callers set node_, fixedPriority_ and paused_ first, since node_ decides here whether the
// listener enters byNode_. The rising serial breaks ties, so equals are called in order of
// registration. A dispatch under way walks its own snapshot and does not see the new entry.
void EventDispatcher::addListener(EventListener* listener) {
    listener->retain();
    listener->registered_ = true;
    listener->serial_ = nextSerial_++;
    listeners_[listener->getListenerID()].push_back(listener);
    if (listener->node_) byNode_[listener->node_].push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a scene-graph listener needs a listener and a node");
        return;
    }
    // A listener has one node, one priority and one list of claimed touches, so it can hold only
    // one registration at a time.
    if (listener->registered_ || !listener->checkAvailable()) {
        log("EventDispatcher: listener already registered or without its callback: ignored "
            "(register a clone() to listen twice)");
        return;
    }
    listener->node_ = node;
    // Priority 0 is what marks the scene-graph group in orderedListeners; the fixed-priority paths
    // turn 0 into 1 to keep the groups apart.
    listener->fixedPriority_ = 0;
    // A listener added to a paused node starts paused and waits for resumeEventListenersForTarget.
    listener->paused_ = node->isPaused();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (listener->registered_ || !listener->checkAvailable()) {
        log("EventDispatcher: listener already registered or without its callback: ignored "
            "(register a clone() to listen twice)");
        return;
    }
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 belongs to the scene graph; using 1");
        priority = 1;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->paused_ = false;
    addListener(listener);
}

// Priority 1 places the listener after those bound to nodes. Among others of priority 1 the
// earlier registration is called first.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    auto* listener = EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Unregisters in two stages. The flag and byNode_ change at once, while the entry in listeners_
// and the reference behind it last until compact(), because a caller may be iterating that list.
void EventDispatcher::forgetListener(EventListener* listener) {
    // Makes a second removal harmless: the listener enters removed_ once and so is released once.
    if (!listener->registered_) return;
    listener->registered_ = false;
    if (listener->node_) {
        auto it = byNode_.find(listener->node_);
        if (it != byNode_.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            if (list.empty()) byNode_.erase(it);
        }
        listener->node_ = nullptr;
    }
    // Claims must not outlive the registration; otherwise a listener registered again would hold
    // touches it had not accepted anew.
    if (auto* touchListener = dynamic_cast<EventListenerTouchOneByOne*>(listener)) {
        touchListener->claimed_.clear();
    }
    removed_.push_back(listener);
    if (dispatching_ == 0) compact();
}

// Must run only when nothing iterates listeners_, since it erases from the vectors and drops empty
// map entries. The pointers leave the lists before the references are given up, so no list holds a
// dead listener.
void EventDispatcher::compact() {
    if (removed_.empty()) return;
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [](EventListener* l) { return !l->registered_; }),
                   list.end());
        it = list.empty() ? listeners_.erase(it) : std::next(it);
    }
    // Releasing may destroy a listener along with whatever its callbacks captured, and that may
    // remove further listeners. The swap sends those into an empty removed_ instead of the vector
    // being walked.
    std::vector<EventListener*> releasing;
    releasing.swap(removed_);
    for (EventListener* listener : releasing) listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener) forgetListener(listener);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    // Raising the depth keeps forgetListener from compacting, which would erase from the lists
    // this loop is walking. The one compact() afterwards does the work for all removals, unless an
    // outer dispatch is still running and does it later.
    ++dispatching_;
    for (auto& [id, list] : listeners_) {
        for (EventListener* listener : list) {
            if (listener->getType() == type) forgetListener(listener);
        }
    }
    --dispatching_;
    if (dispatching_ == 0) compact();
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    auto it = byNode_.find(target);
    if (it != byNode_.end()) {
        ++dispatching_;
        // A copy is needed because forgetListener erases from this very vector, and erases the map
        // entry with the last listener.
        std::vector<EventListener*> bound = it->second;
        for (EventListener* listener : bound) forgetListener(listener);
        --dispatching_;
        if (dispatching_ == 0) compact();
    }
    if (recursive) {
        for (Node* child : target->getChildren()) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto it = listeners_.find(eventName);
    if (it == listeners_.end()) return;
    ++dispatching_;
    for (EventListener* listener : it->second) {
        // listeners_ holds built-in IDs and event names side by side, so the type check limits the
        // removal to custom listeners.
        if (listener->getType() == EventListener::Type::CUSTOM) forgetListener(listener);
    }
    --dispatching_;
    if (dispatching_ == 0) compact();
}

void EventDispatcher::removeAllEventListeners() {
    ++dispatching_;
    for (auto& [id, list] : listeners_) {
        for (EventListener* listener : list) forgetListener(listener);
    }
    --dispatching_;
    if (dispatching_ == 0) compact();
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // Listeners bound to a node are left alone: they keep priority 0 and their place comes from
    // the drawing order.
    if (!listener || !listener->registered_ || listener->node_) return;
    // Nothing needs re-sorting, as orderedListeners sorts afresh for each dispatch. A dispatch
    // already under way keeps its order.
    listener->fixedPriority_ = fixedPriority == 0 ? 1 : fixedPriority;
}

// Sets the flag only on listeners bound at this moment; ones added later take their state from
// node->isPaused(). Both dispatch loops test the flag again before each call, so a pause also
// works on the dispatch under way.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    auto it = byNode_.find(target);
    if (it != byNode_.end()) {
        for (EventListener* listener : it->second) listener->paused_ = true;
    }
    if (recursive) {
        for (Node* child : target->getChildren()) pauseEventListenersForTarget(child, true);
    }
}

// Clears the flag whatever had set it: pauses are not counted, so one resume undoes several.
void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    auto it = byNode_.find(target);
    if (it != byNode_.end()) {
        for (EventListener* listener : it->second) listener->paused_ = false;
    }
    if (recursive) {
        for (Node* child : target->getChildren()) resumeEventListenersForTarget(child, true);
    }
}

bool EventDispatcher::hasEventListener(const std::string& listenerID) const {
    return getListenerCount(listenerID) > 0;
}

size_t EventDispatcher::getListenerCount(const std::string& listenerID) const {
    auto it = listeners_.find(listenerID);
    if (it == listeners_.end()) return 0;
    // Listeners removed during a dispatch stay in the list until compact(), so the list's size
    // would count too many. Paused and disabled listeners do count.
    return std::count_if(it->second.begin(), it->second.end(), [](EventListener* l) { return l->registered_; });
}

// Searches byNode_, so touch listeners with a fixed priority are not considered, nor are the
// dispatcher's own enabled and input switches.
bool EventDispatcher::hasActiveTouchListener(const Node* node) const {
    auto found = byNode_.find(node);
    if (found == byNode_.end()) return false;
    for (const EventListener* listener : found->second) {
        const bool touch = listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE ||
                           listener->getType() == EventListener::Type::TOUCH_ALL_AT_ONCE;
        if (touch && listener->isRegistered() && listener->isEnabled() && !listener->isPaused()) return true;
    }
    return false;
}

namespace {

// Numbers the nodes of a tree in drawing order: children below z 0, the node, the rest.
void numberInDrawOrder(const Node* node, const std::vector<const Node*>& wanted,
                       std::unordered_map<const Node*, int>& order, int& next) {
    // Relies on children with negative z coming first in getChildren(), as the first loop stops at
    // the first other child. For a node P with children A (z -1), B (z 0) and C (z 2) the numbers
    // are A 0, P 1, B 2, C 3; a higher number is drawn later, hence further in front.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawOrder(children[i], wanted, order, next);
    }
    // Only nodes that have listeners are stored, but the counter advances for each node, so the
    // numbers stay comparable across the tree.
    if (std::binary_search(wanted.begin(), wanted.end(), node)) order[node] = next;
    ++next;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], wanted, order, next);
}

}  // namespace

// Builds a snapshot of the listeners that can be called now, in calling order. It holds plain
// pointers, so the dispatch loops retain them before running any callback.
std::vector<EventListener*> EventDispatcher::orderedListeners(const std::string& listenerID) const {
    std::vector<EventListener*> ordered;
    auto it = listeners_.find(listenerID);
    if (it == listeners_.end()) return ordered;
    for (EventListener* listener : it->second) {
        if (listener->registered_ && listener->enabled_ && !listener->paused_) ordered.push_back(listener);
    }
    std::unordered_map<const Node*, int> drawOrder;
    std::vector<const Node*> wanted;
    for (EventListener* listener : ordered) {
        if (listener->node_) wanted.push_back(listener->node_);
    }
    // Skips the walk through the scene tree when no listener is bound to a node.
    if (!wanted.empty()) {
        // numberInDrawOrder uses a binary search, which needs sorted input. Duplicates from
        // several listeners on one node do no harm.
        std::sort(wanted.begin(), wanted.end());
        int next = 0;
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            numberInDrawOrder(scene, wanted, drawOrder, next);
            // The counter carries on from the running scene, so nodes of these scenes rank in
            // front of its nodes.
            for (Scene* inner : scene->getScenesDrawnWithin()) numberInDrawOrder(inner, wanted, drawOrder, next);
        }
    }
    auto rank = [&](const EventListener* l) {
        // Fixed below 0, then the scene graph front to back, then fixed above 0.
        int group = l->fixedPriority_ < 0 ? 0 : (l->fixedPriority_ == 0 ? 1 : 2);
        return group;
    };
    // With fixed priorities -5, 3 and 1 and two nodes numbered 2 and 7, the calls go to -5, node
    // 7, node 2, 1, 3.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const EventListener* a, const EventListener* b) {
        int ga = rank(a), gb = rank(b);
        if (ga != gb) return ga < gb;
        if (ga == 1) {
            auto oa = drawOrder.find(a->node_), ob = drawOrder.find(b->node_);
            // A node outside the scenes numbered above gets -1. Its listeners are still called,
            // but after those of nodes that are drawn.
            int da = oa == drawOrder.end() ? -1 : oa->second;
            int db = ob == drawOrder.end() ? -1 : ob->second;
            if (da != db) return da > db;
            return a->serial_ < b->serial_;
        }
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->serial_ < b->serial_;
    });
    return ordered;
}

void EventDispatcher::dispatchToListeners(Event* event, const std::string& listenerID,
                                          const std::function<void(EventListener*)>& call) {
    std::vector<EventListener*> ordered = orderedListeners(listenerID);
    if (ordered.empty()) return;
    // A callback may remove listeners, this one included; the extra reference keeps each pointer
    // in the snapshot valid until the loop is over.
    for (EventListener* listener : ordered) listener->retain();
    ++dispatching_;
    for (EventListener* listener : ordered) {
        if (event->isStopped()) break;
        // Removed, disabled or paused by an earlier listener of this dispatch.
        if (!listener->registered_ || !listener->enabled_ || listener->paused_) continue;
        event->setCurrentTarget(listener->node_);
        call(listener);
    }
    // The depth is lowered before the references go, and compact() comes last, so listeners
    // removed by callbacks leave the lists only when the outermost dispatch ends.
    --dispatching_;
    for (EventListener* listener : ordered) listener->release();
    if (dispatching_ == 0) compact();
}

int EventDispatcher::addDispatchWatcher(std::function<void(Event*)> watcher) {
    int id = nextWatcherId_++;
    watchers_.emplace_back(id, std::move(watcher));
    return id;
}

// Ids are not reused by addDispatchWatcher, so a stale id matches nothing. A dispatch already
// showing its event to the watchers goes on with its own copy of the list.
void EventDispatcher::removeDispatchWatcher(int id) {
    watchers_.erase(std::remove_if(watchers_.begin(), watchers_.end(), [id](const auto& w) { return w.first == id; }),
                    watchers_.end());
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !enabled_) return;
    // Holds the event for the whole dispatch, even if a watcher or listener gives up its own
    // reference.
    event->retain();
    // Watchers come before the input checks below, so they also see key and mouse events that are
    // then dropped because input is off.
    if (!watchers_.empty()) {
        auto watchers = watchers_;  // a watcher may remove itself
        for (auto& [id, watcher] : watchers) watcher(event);
    }
    switch (event->getType()) {
        case Event::Type::TOUCH:
            // No input check here: handleTouches refuses new presses instead, which lets touches
            // already down finish.
            dispatchTouchEvent(static_cast<EventTouch*>(event));
            break;
        case Event::Type::KEYBOARD: {
            if (!inputEnabled_) break;
            auto* key = static_cast<EventKeyboard*>(event);
            dispatchToListeners(event, EventListenerKeyboard::LISTENER_ID, [key](EventListener* l) {
                auto* listener = static_cast<EventListenerKeyboard*>(l);
                auto& callback = key->isPressed() ? listener->onKeyPressed : listener->onKeyReleased;
                if (callback) callback(key->getKeyCode(), key);
            });
            break;
        }
        case Event::Type::MOUSE: {
            if (!inputEnabled_) break;
            auto* mouse = static_cast<EventMouse*>(event);
            dispatchToListeners(event, EventListenerMouse::LISTENER_ID, [mouse](EventListener* l) {
                auto* listener = static_cast<EventListenerMouse*>(l);
                switch (mouse->getMouseEventType()) {
                    case EventMouse::MouseEventType::MOUSE_DOWN:
                        if (listener->onMouseDown) listener->onMouseDown(mouse);
                        break;
                    case EventMouse::MouseEventType::MOUSE_UP:
                        if (listener->onMouseUp) listener->onMouseUp(mouse);
                        break;
                    case EventMouse::MouseEventType::MOUSE_MOVE:
                        if (listener->onMouseMove) listener->onMouseMove(mouse);
                        break;
                    case EventMouse::MouseEventType::MOUSE_SCROLL:
                        if (listener->onMouseScroll) listener->onMouseScroll(mouse);
                        break;
                    case EventMouse::MouseEventType::MOUSE_NONE:
                        break;
                }
            });
            break;
        }
        case Event::Type::CUSTOM: {
            auto* custom = static_cast<EventCustom*>(event);
            dispatchToListeners(event, custom->getEventName(), [custom](EventListener* l) {
                auto* listener = static_cast<EventListenerCustom*>(l);
                if (listener->onCustomEvent) listener->onCustomEvent(custom);
            });
            break;
        }
    }
    event->release();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The reference from creation belongs to this method and is given up once dispatchEvent
    // returns, so listeners must retain the event to keep it longer.
    auto* event = new EventCustom(eventName);
    event->setUserData(userData);
    dispatchEvent(event);
    event->release();
}

// Works in two passes. First each touch is offered alone to the one-by-one listeners, which claim
// it at BEGAN and then get its later phases; after that, the touches not swallowed go together to
// the all-at-once listeners.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    using Code = EventTouch::EventCode;
    const Code code = event->getEventCode();
    // Starts with all touches and loses the swallowed ones. If touches 1 and 2 begin and a
    // swallowing listener claims 1, the second pass delivers just 2.
    std::vector<Touch*> remaining = event->getTouches();
    std::vector<EventListener*> oneByOne = orderedListeners(EventListenerTouchOneByOne::LISTENER_ID);
    for (EventListener* listener : oneByOne) listener->retain();
    ++dispatching_;

    for (Touch* touch : event->getTouches()) {
        bool swallowed = false;
        for (EventListener* l : oneByOne) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
            // Checked anew for each touch, since a callback for an earlier touch or listener may
            // have removed, disabled or paused this one.
            if (!listener->registered_ || !listener->enabled_ || listener->paused_) continue;
            event->setCurrentTarget(listener->node_);
            auto& claimed = listener->claimed_;
            if (code == Code::BEGAN) {
                if (listener->onTouchBegan && listener->onTouchBegan(touch, event)) {
                    // onTouchBegan may have removed its own listener, whose claims were cleared
                    // then; adding one now would leave it behind.
                    if (listener->registered_) claimed.push_back(touch);
                    swallowed = listener->swallow_;
                }
            } else {
                // Later phases go only to listeners that accepted the press. One that returned
                // false, or was registered after it, is passed over and does not swallow.
                auto it = std::find(claimed.begin(), claimed.end(), touch);
                if (it == claimed.end()) continue;
                if (code == Code::MOVED) {
                    if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                } else {
                    // The claim is erased before the callback runs, because the callback may
                    // remove the listener and so clear claimed_, which would invalidate the
                    // iterator.
                    claimed.erase(it);
                    auto& callback = code == Code::ENDED ? listener->onTouchEnded : listener->onTouchCancelled;
                    if (callback) callback(touch, event);
                }
                // A claimed touch is swallowed even when the listener has no callback for this
                // phase, so listeners behind it stay out for the whole touch.
                swallowed = listener->swallow_;
            }
            if (swallowed || event->isStopped()) break;
        }
        if (swallowed) remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
        // Stopping the event also ends it for the touches not yet offered, and for the all-at-once
        // listeners below.
        if (event->isStopped()) break;
    }
    --dispatching_;
    for (EventListener* listener : oneByOne) listener->release();

    if (!remaining.empty() && !event->isStopped()) {
        dispatchToListeners(event, EventListenerTouchAllAtOnce::LISTENER_ID, [&](EventListener* l) {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
            switch (code) {
                case Code::BEGAN:
                    if (listener->onTouchesBegan) listener->onTouchesBegan(remaining, event);
                    break;
                case Code::MOVED:
                    if (listener->onTouchesMoved) listener->onTouchesMoved(remaining, event);
                    break;
                case Code::ENDED:
                    if (listener->onTouchesEnded) listener->onTouchesEnded(remaining, event);
                    break;
                case Code::CANCELLED:
                    if (listener->onTouchesCancelled) listener->onTouchesCancelled(remaining, event);
                    break;
            }
        });
    }
    // Needed when the second pass was skipped or found no listeners: in those cases
    // dispatchToListeners has not compacted after the first pass.
    if (dispatching_ == 0) compact();
}

// Maps point ids to live Touch objects, dispatches one event for all of them, and after ENDED or
// CANCELLED drops them from activeTouches_. The map holds the reference from creation.
void EventDispatcher::handleTouches(EventTouch::EventCode code, const std::vector<TouchPoint>& points) {
    using Code = EventTouch::EventCode;
    std::vector<Touch*> touches;
    for (const TouchPoint& point : points) {
        auto it = activeTouches_.find(point.id);
        if (code == Code::BEGAN) {
            if (it != activeTouches_.end()) {
                log("EventDispatcher: touch %d began twice: the second press is ignored", point.id);
                continue;
            }
            // A press refused here gets no Touch, so its later moves and its end find no entry and
            // are dropped as well.
            if (!enabled_ || !inputEnabled_) continue;
            auto* touch = new Touch();
            touch->setTouchInfo(point.id, point.viewPoint);
            activeTouches_[point.id] = touch;
            touches.push_back(touch);
        } else {
            if (it == activeTouches_.end()) continue;  // began while input was off, or never
            // The position is updated even if dispatching is switched off and dispatchEvent
            // returns at once.
            it->second->setTouchInfo(point.id, point.viewPoint);
            touches.push_back(it->second);
        }
    }
    if (touches.empty()) return;
    // A callback may call cancelAllTouches(), which releases the map's reference; this one keeps
    // the touches valid until the end of the method.
    for (Touch* touch : touches) touch->retain();

    auto* event = new EventTouch();
    event->setEventCode(code);
    event->setTouches(touches);
    dispatchEvent(event);
    event->release();

    // Runs even if dispatchEvent delivered nothing, so a finished touch leaves the map and its id
    // can be pressed again.
    if (code == Code::ENDED || code == Code::CANCELLED) {
        for (Touch* touch : touches) {
            // A listener that was skipped (paused, disabled) must not keep a finished touch.
            for (auto& [id, list] : listeners_) {
                for (EventListener* l : list) {
                    if (auto* one = dynamic_cast<EventListenerTouchOneByOne*>(l)) {
                        one->claimed_.erase(std::remove(one->claimed_.begin(), one->claimed_.end(), touch),
                                            one->claimed_.end());
                    }
                }
            }
            auto it = activeTouches_.find(touch->getID());
            // A callback may have cancelled this touch and started a new one with the same id.
            // Comparing pointers leaves the new touch in place and avoids releasing the old one
            // twice.
            if (it != activeTouches_.end() && it->second == touch) {
                activeTouches_.erase(it);
                touch->release();
            }
        }
    }
    for (Touch* touch : touches) touch->release();
}

void EventDispatcher::handleTouchesBegin(const std::vector<TouchPoint>& points) {
    handleTouches(EventTouch::EventCode::BEGAN, points);
}

void EventDispatcher::handleTouchesMove(const std::vector<TouchPoint>& points) {
    handleTouches(EventTouch::EventCode::MOVED, points);
}

void EventDispatcher::handleTouchesEnd(const std::vector<TouchPoint>& points) {
    handleTouches(EventTouch::EventCode::ENDED, points);
}

void EventDispatcher::handleTouchesCancel(const std::vector<TouchPoint>& points) {
    handleTouches(EventTouch::EventCode::CANCELLED, points);
}

void EventDispatcher::cancelAllTouches() {
    std::vector<TouchPoint> points;
    // The points are gathered first because handleTouches erases from activeTouches_. Passing the
    // current view location makes the previous point equal to it, so the cancel event reports no
    // movement.
    for (const auto& [id, touch] : activeTouches_) points.push_back({id, touch->getLocationInView()});
    if (!points.empty()) handleTouchesCancel(points);
}

}  // namespace eng
