/*
 * Keeps a tree of retained children sorted by local z, works out each node's place in it, and
 * hands actions, timers and listeners to the three managers taken from the director. Adding a
 * child to a running parent enters it, and removing a running child exits it first. Setters only
 * mark the transform dirty; it is rebuilt when next read. Enter, exit and cleanup walk a retained
 * copy of the child list, because callbacks may add or remove nodes on the way. The paused flag
 * goes along with new actions and timers, so those started outside the running scene wait for
 * onEnter.
 */
#include "engine/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {
// Shared by all nodes and counting from 1, so an order of arrival of 0 means the node was never
// given to a parent.
uint64_t nextOrderOfArrival = 1;
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

// The first node made also creates the director if there is none. The managers are retained
// because the destructor calls them, perhaps after the director has gone.
Node::Node() {
    Director* director = Director::getInstance();
    scheduler_ = director->getScheduler();
    actionManager_ = director->getActionManager();
    eventDispatcher_ = director->getEventDispatcher();
    scheduler_->retain();
    actionManager_->retain();
    eventDispatcher_->retain();
}

bool Node::init() {
    return true;
}

Node::~Node() {
    for (Node* child : children_) {
        // A child that someone else still retains lives on, so its pointer to this node must be
        // cleared.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
    eventDispatcher_->removeEventListenersForTarget(this);
    NotificationCenter::removeObserversOfDestroyedNode(this);
    scheduler_->unscheduleAllForTarget(this);
    // Not removeAllActionsFromTarget: that would release this node once more, later.
    actionManager_->dropDestroyedTarget(this);
    // Released last, since the removals above still go through these managers.
    scheduler_->release();
    actionManager_->release();
    eventDispatcher_->release();
}

// Gives text such as: eng::Node "hero" tag 3. typeid on the object yields its actual class, not
// Node. The demangled name is a malloc buffer that must be freed; when demangling fails, the raw
// name is used.
std::string Node::getDescription() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string text = status == 0 && readable ? readable : mangled;
    std::free(readable);
    if (!name_.empty()) text += " \"" + name_ + "\"";
    if (tag_ != INVALID_TAG) text += " tag " + std::to_string(tag_);
    return text;
}

// ---- Children

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

// The other addChild overloads end here, so a subclass that overrides this one sees every add. A
// refused child is only logged and stays as it was in the tree.
void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: null child given to %s: ignored", getDescription().c_str());
        return;
    }
    if (child->parent_) {
        log("Node::addChild: %s already has a parent: remove it first", child->getDescription().c_str());
        return;
    }
    // The walk starts at this node, so adding a node to itself is refused too. A cycle would make
    // the loops that climb parent_ run forever.
    for (const Node* up = this; up; up = up->parent_) {
        if (up == child) {
            log("Node::addChild: %s would become its own ancestor: ignored", child->getDescription().c_str());
            return;
        }
    }
    insertChild(child, localZOrder);
    // The child is linked first, so its onEnter can already see its parent and scene. During a
    // transition the second call is left out; the child gets it later, when this node passes its
    // own on.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    // upper_bound finds the place after all siblings of equal z, so equal ones keep their order of
    // arrival. Adding z 0 to children with z -1, 0, 0, 5 puts the child at index 3.
    auto at = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                               [](int z, const Node* n) { return z < n->localZOrder_; });
    children_.insert(at, child);
}

// Searches direct children only and returns the first in drawing order when several share the tag.
// Asking for INVALID_TAG finds the first untagged child.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

// Climbs to the root; a tree whose root is not a Scene gives null.
Scene* Node::getScene() const {
    const Node* top = this;
    while (top->parent_) top = top->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

void Node::detachChild(Node* child, bool cleanup) {
    // This reference keeps the child alive through its callbacks and the parent's release; the
    // last line drops it, which may destroy the child.
    child->retain();
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Exiting only pauses actions and timers. Without cleanup they stay held and go on when the
    // child enters a running scene again.
    if (cleanup) child->cleanup();
    // The exit callbacks may have moved the child already.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> leaving = children_;
    for (Node* child : leaving) child->retain();
    for (Node* child : leaving) {
        // The exit of an earlier child may have removed or moved this one, so the parent is
        // checked again.
        if (child->parent_ == this) detachChild(child, cleanup);
        child->release();
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // This may drop the last reference to the node, so a caller without its own must not touch it
    // afterwards.
    if (parent_) parent_->removeChild(this, cleanup);
}

// Takes the child out and inserts it again with a new order of arrival, so it lands after siblings
// of the same z. With A, B, C all at 0, reordering A to 0 gives B, C, A.
void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    children_.erase(it);
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    auto at = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                               [](int z, const Node* n) { return z < n->localZOrder_; });
    children_.insert(at, child);
}

void Node::setLocalZOrder(int z) {
    // Setting the same z keeps the node's place among its equals, unlike calling reorderChild
    // directly.
    if (z == localZOrder_) return;
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::setUserObject(Ref* object) {
    // Retained before the old one is released, so setting the same object again can't destroy it.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

// ---- Geometry

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

// Uses the parent's size at this moment and stores plain points: (0.5, 0.5) in a 200x100 parent
// gives (100, 50). A later resize of the parent doesn't move the node, and without a parent the
// result is (0, 0).
void Node::setNormalizedPosition(const Vec2& position) {
    Size size = parent_ ? parent_->contentSize_ : Size::ZERO;
    setPosition(Vec2(position.x * size.width, position.y * size.height));
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchorPoint_) return;
    anchorPoint_ = anchor;
    transformDirty_ = true;
    onContentSizeChanged();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setContentSize(const Size& size) {
    // Returning early on an equal size also lets an onContentSizeChanged override set the size
    // again without endless recursion.
    if (size == contentSize_) return;
    contentSize_ = size;
    transformDirty_ = true;
    onContentSizeChanged();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

// The other scale setters call this one, so overriding it catches them all.
void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, scaleY_);
}

void Node::setScaleY(float scaleY) {
    setScale(scaleX_, scaleY);
}

void Node::setRotation(float degreesClockwise) {
    rotation_ = degreesClockwise;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
    transformDirty_ = true;
}

// Returns the cached matrix unless a setter marked it dirty. It depends on this node alone, so
// moving a parent leaves it valid.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    const Vec2 anchor = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    if (ignoreAnchorPointForPosition_) {
        // Adding the anchor cancels its subtraction below: at scale 1 without rotation, position x
        // 100 and anchor x 20 give tx = 100 + 20 - 20 = 100, the left edge.
        x += anchor.x;
        y += anchor.y;
    }
    // translate(x, y) · rotate · scale · translate(−anchor), written out.
    float cosine = 1, sine = 0;
    if (rotation_ != 0) {
        AffineTransform r = AffineTransform::rotationClockwise(rotation_);
        cosine = r.a;
        sine = r.b;
    }
    AffineTransform t;
    t.a = cosine * scaleX_;
    t.b = sine * scaleX_;
    t.c = -sine * scaleY_;
    t.d = cosine * scaleY_;
    // Moves the origin so that the anchor lands on the position. At (100, 50) with size 40x20, a
    // centred anchor and scale 2, the anchor is (20, 10), tx = 100 - 40 = 60 and ty = 50 - 20 =
    // 30.
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* up = parent_; up; up = up->parent_) {
        // The parent goes on the left because the right-hand transform applies first. The product
        // isn't cached, so each call costs one step per ancestor.
        t = up->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

// Covers the node's own content rectangle only; children that stick out are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

// For a 100x50 node with a centred anchor, point (0, 0) here is (50, 25) in node space.
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

// ---- Appearance

void Node::setVisible(bool visible) {
    visible_ = visible;
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
}

// The parent's flag decides, not the node's own, and the climb stops at the first parent that
// doesn't cascade. Own opacity 200 under a displayed 128 gives 200 * 128 / 255 = 100, rounded
// down; the product is an int, so it can't overflow a byte.
uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
}

// Works like the opacity, channel by channel: (255, 128, 0) under (128, 128, 128) gives (128, 64,
// 0).
Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    Color3B up = parent_->getDisplayedColor();
    return Color3B(static_cast<uint8_t>(color_.r * up.r / 255), static_cast<uint8_t>(color_.g * up.g / 255),
                   static_cast<uint8_t>(color_.b * up.b / 255));
}

// ---- Life cycle

void Node::onEnter() {
    transitionFinished_ = false;
    running_ = true;
    // Resumed before the callback, so an action started there runs at once. This also lifts a
    // pause set by hand before the node entered.
    resume();
    if (onEnterCallback_) onEnterCallback_();
    std::vector<Node*> entering = children_;
    for (Node* child : entering) child->retain();
    for (Node* child : entering) {
        // A child added by the callback above was already entered by addChild; the running check
        // keeps it from entering twice.
        if (child->parent_ == this && !child->running_) child->onEnter();
        child->release();
    }
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    std::vector<Node*> entering = children_;
    for (Node* child : entering) child->retain();
    for (Node* child : entering) {
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
        child->release();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> leaving = children_;
    for (Node* child : leaving) child->retain();
    for (Node* child : leaving) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
        child->release();
    }
}

void Node::onExit() {
    // The callback comes first, while the node still counts as running and nothing is held yet.
    if (onExitCallback_) onExitCallback_();
    pause();
    running_ = false;
    std::vector<Node*> leaving = children_;
    for (Node* child : leaving) child->retain();
    for (Node* child : leaving) {
        if (child->parent_ == this && child->running_) child->onExit();
        child->release();
    }
}

// Reaches the whole subtree, running or not. Listeners are not touched here; the destructor
// removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> subtree = children_;
    for (Node* child : subtree) child->retain();
    for (Node* child : subtree) {
        child->cleanup();
        child->release();
    }
}

// ---- Actions

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action on %s: ignored", getDescription().c_str());
        return nullptr;
    }
    // A node starts out paused, so an action given to it before it enters a scene is held until
    // resume().
    actionManager_->addAction(action, this, paused_);
    return action;
}

void Node::stopAllActions() {
    actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager_->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    actionManager_->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager_->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actionManager_->getNumberOfRunningActionsInTarget(this);
}

// ---- Timers

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    scheduler_->scheduleUpdate(this, priority, paused_);
}

void Node::unscheduleUpdate() {
    scheduler_->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

// The other schedule overloads and scheduleOnce end here, so every keyed timer starts held when
// the node is paused.
void Node::schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    scheduler_->schedule(std::move(callback), this, interval, repeat, delay, paused_, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // The wait is passed as the delay, with no interval and no repeats.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    scheduler_->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler_->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler_->unscheduleAllForTarget(this);
}

void Node::pause() {
    // The flag is kept as well as told to the managers, because actions and timers added later
    // must start held too.
    paused_ = true;
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
    eventDispatcher_->pauseEventListenersForTarget(this);
}

void Node::resume() {
    paused_ = false;
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
    eventDispatcher_->resumeEventListenersForTarget(this);
}

}  // namespace eng
