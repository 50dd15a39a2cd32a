/*
 * Keeps a list of targets, each with slots for its running actions, and steps them once a frame.
 * Removal happens in two stages: removeSlot() empties the slot, stops the action and queues the
 * releases, then compact() erases what is empty and does the releases. The updating_ counter holds
 * compact() back while a pass walks the slots, so callbacks and node destructors can add or remove
 * actions in the middle of it. update() belongs between beginFrame() and endFrame(), and opens a
 * frame of its own if none is open.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &*it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: an action needs a target");
        return;
    }
    // An action holds the state of one run, so it can't serve two nodes at a time.
    if (action->getTarget()) {
        log("ActionManager::addAction: the action already runs on a node; run a clone() instead");
        return;
    }
    Element* element = find(target);
    if (!element) {
        elements_.emplace_back();
        auto it = std::prev(elements_.end());
        index_[target] = it;
        element = &*it;
        element->target = target;
        element->paused = paused;
    }
    // True for a new element and for one emptied but not yet compacted. Either way the node must
    // be retained again, and the caller's paused value replaces the old one.
    if (element->live == 0) {
        target->retain();
        element->paused = paused;
    }
    action->retain();
    // An action added anywhere inside a frame, even before the action pass, waits for the next
    // one. Outside a frame 0 blocks nothing, because frame_ starts at 1 and counts up.
    element->slots.push_back({action, inFrame_ ? frame_ : 0});
    element->live++;
    live_++;
    action->startWithTarget(target);
}

// Empties the slot instead of erasing it, so the indices of loops further up the call stack stay
// valid. An empty slot is skipped, which lets callers pass every index.
void ActionManager::removeSlot(Elements::iterator element, size_t index) {
    Action* action = element->slots[index].action;
    if (!action) return;
    element->slots[index].action = nullptr;
    element->live--;
    live_--;
    // The flag keeps an element from entering dirty_ twice; compact() would otherwise erase it
    // twice.
    if (!element->dirty) {
        element->dirty = true;
        dirty_.push_back(element);
    }
    // stop() may run game code (a blink restoring visibility); releases wait until the
    // structures are consistent again.
    if (action->getTarget()) action->stop();
    releaseLater_.push_back(action);
    if (element->live == 0 && element->target) releaseLater_.push_back(element->target);
    if (updating_ == 0) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // A running action's original target is the node it was added for.
    auto found = index_.find(action->getOriginalTarget());
    if (found == index_.end()) return;
    const std::vector<Slot>& slots = found->second->slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].action == action) {
            removeSlot(found->second, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto found = index_.find(target);
    if (found == index_.end()) return;
    const std::vector<Slot>& slots = found->second->slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].action && slots[i].action->getTag() == tag) {
            // Outside a pass this compacts at once and may erase the element, so `slots` must not
            // be touched afterwards; hence the return.
            removeSlot(found->second, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto found = index_.find(target);
    if (found == index_.end()) return;
    const Elements::iterator element = found->second;
    // Keeps removeSlot() from compacting, which would shift the slots or erase the element under
    // this loop. The size is read again each round, so actions that a stop() appends are checked
    // too.
    ++updating_;
    for (size_t i = 0; i < element->slots.size(); ++i) {
        Action* action = element->slots[i].action;
        if (action && action->getTag() == tag) removeSlot(element, i);
    }
    --updating_;
    if (updating_ == 0) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto found = index_.find(target);
    if (found == index_.end() || found->second->live == 0) return;
    const Elements::iterator element = found->second;
    ++updating_;
    for (size_t i = 0; i < element->slots.size(); ++i) removeSlot(element, i);
    --updating_;
    if (updating_ == 0) compact();
}

void ActionManager::dropDestroyedTarget(Node* target) {
    auto found = index_.find(target);
    if (found == index_.end()) return;
    const Elements::iterator element = found->second;
    // Forgotten now: a node made later at the same address is another target.
    index_.erase(found);
    // With a null target, removeSlot() queues no release of the dying node, and compact() leaves
    // index_ alone, where the same address may already belong to a new node.
    element->target = nullptr;
    ++updating_;
    for (size_t i = 0; i < element->slots.size(); ++i) removeSlot(element, i);
    --updating_;
    // removeSlot() marks an element only when it empties a slot, so one without actions is queued
    // here to be erased.
    if (!element->dirty) {
        element->dirty = true;
        dirty_.push_back(element);
    }
    // A release still waiting from an earlier removal would reach freed memory.
    releaseLater_.erase(std::remove(releaseLater_.begin(), releaseLater_.end(), static_cast<Ref*>(target)),
                        releaseLater_.end());
    if (updating_ == 0) compact();
}

void ActionManager::removeAllActions() {
    ++updating_;
    for (auto element = elements_.begin(); element != elements_.end(); ++element) {
        for (size_t i = 0; i < element->slots.size(); ++i) removeSlot(element, i);
    }
    --updating_;
    if (updating_ == 0) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element) return nullptr;
    for (const Slot& slot : element->slots) {
        if (slot.action && slot.action->getTag() == tag) return slot.action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    return element ? element->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const { return live_; }

// Has no effect on a node without an element, so addAction() is told the paused state by its
// caller.
void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* element = find(target);
    return element && element->live > 0 && element->paused;
}

void ActionManager::beginFrame() {
    ++frame_;
    inFrame_ = true;
}

void ActionManager::endFrame() {
    inFrame_ = false;
}

void ActionManager::update(float dt) {
    const bool ownFrame = !inFrame_;
    if (ownFrame) beginFrame();
    ++updating_;
    // Elements added during the pass are appended; their actions are blocked for this frame.
    for (auto element = elements_.begin(); element != elements_.end(); ++element) {
        if (element->paused || element->live == 0) continue;
        for (size_t i = 0; i < element->slots.size(); ++i) {
            Action* action = element->slots[i].action;
            if (!action || element->slots[i].blockedFrame == frame_) continue;
            // Keeps the action alive for isDone() below, even if its own step gets it removed.
            action->retain();
            action->step(dt);
            // The step may have stopped this action (a callback that stops all actions).
            if (element->slots[i].action == action && action->isDone()) removeSlot(element, i);
            action->release();
            // A step may pause its own node; the node's remaining actions then wait from this very
            // frame.
            if (element->paused) break;
        }
    }
    --updating_;
    if (updating_ == 0) compact();
    if (ownFrame) endFrame();
}

void ActionManager::compact() {
    while (!dirty_.empty() || !releaseLater_.empty()) {
        std::vector<Elements::iterator> dirty;
        dirty.swap(dirty_);
        for (Elements::iterator element : dirty) {
            element->dirty = false;
            auto& slots = element->slots;
            slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return s.action == nullptr; }),
                        slots.end());
            // Checked now and not at removal, because the element may have been given a new action
            // since.
            if (element->live == 0) {
                if (element->target) index_.erase(element->target);
                elements_.erase(element);
            }
        }
        // Releasing may destroy a node whose destructor removes more; loop until quiet.
        std::vector<Ref*> releasing;
        releasing.swap(releaseLater_);
        // Removals made by destructors only queue up while this is raised, instead of entering
        // compact() again; the outer loop picks them up.
        ++updating_;
        for (Ref* object : releasing) object->release();
        --updating_;
    }
}

}  // namespace eng
