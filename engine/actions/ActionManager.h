// Runs every node's actions once a frame, before the scheduler. Owned by the director. It
// retains a running action and its target until the action ends or is stopped; a paused
// target's actions wait with their elapsed time kept.
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts `action` on `target` now; it first steps in the next frame's action pass.
    // `paused` is the target's state when it runs nothing yet.
    void addAction(Action* action, Node* target, bool paused);

    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    // `target` is being destroyed (~Node): its actions stop and go, and the reference this
    // manager held on it is dropped, never released, since the node is already going.
    void dropDestroyedTarget(Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Frame bracket, called by the director (see Scheduler::beginFrame).
    void beginFrame();
    void endFrame();
    void update(float dt);

private:
    struct Slot {
        Action* action;      // retained; null once removed
        uint64_t blockedFrame;  // started inside this frame: not stepped until the next
    };
    struct Element {
        Node* target = nullptr;  // retained while it has actions; null once dropped
        bool paused = false;
        bool dirty = false;  // in dirty_: holds removed slots, or is empty
        std::vector<Slot> slots;
        size_t live = 0;
    };
    using Elements = std::list<Element>;

    Element* find(const Node* target) const;
    void removeSlot(Elements::iterator element, size_t index);
    void compact();

    Elements elements_;  // in order of first action
    std::unordered_map<const Node*, Elements::iterator> index_;
    // Only the elements that lost slots are compacted: the cost is what was removed.
    std::vector<Elements::iterator> dirty_;
    std::vector<Ref*> releaseLater_;
    uint64_t frame_ = 1;
    bool inFrame_ = false;
    int updating_ = 0;
    size_t live_ = 0;  // running actions over all targets
};

}  // namespace eng
