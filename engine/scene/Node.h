// A node of the scene graph: children in order of local z then arrival, a 2D transform
// (position, anchor, content size, scale, clockwise rotation in degrees, all in float points),
// visibility, opacity and colour, and its actions, timers and listeners. A parent retains its
// children; a node is running while it is part of the running scene.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- Children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Containers that keep their content in an inner node (scroll views) look there.
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // The child named `name` as T (null when missing or of another type).
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene this node belongs to, or null.
    Scene* getScene() const;

    // `cleanup` also stops the child's actions and timers (and its subtree's).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParent(bool cleanup) { removeFromParentAndCleanup(cleanup); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Children are kept in order at all times; kept for callers that expect to ask.
    void sortAllChildren() {}

    // ---- Identity
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Retained while set.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_; }
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Kept for the renderer and scene files; ordering among siblings uses the local z.
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // ---- Geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // A fraction of the content size, set in the parent's coordinates (normalized position).
    void setNormalizedPosition(const Vec2& position);
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    // The anchor in the node's own points (anchor × content size).
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale (the uniform scale when both agree).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }
    // Layers and scenes: the position places the bottom-left corner; scale and rotation still
    // turn about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    // translate(position) · rotate · scale · translate(−anchor × size)
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // The content rectangle as an axis-aligned box in the parent's coordinates.
    Rect getBoundingBox() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // As above, with node points measured from the anchor.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;

    // ---- Appearance
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // The opacity it is drawn with: its own, times its parent's displayed opacity when the
    // parent cascades.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- Drawing (the renderer calls these while it walks the tree; node space to canvas)
    // The node's own picture, drawn after its children with negative z and before the others.
    // Nothing by default: containers only place their children.
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*nodeToCanvas*/) {}
    // A node that orders its own and its children's drawing (clipping) does it here and
    // returns true; false leaves the usual order to the renderer.
    virtual bool visitChildren(Renderer& /*renderer*/, const AffineTransform& /*nodeToCanvas*/) { return false; }

    // ---- Life cycle (the scene graph calls these; overrides call the base)
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    void setOnEnterCallback(std::function<void()> callback) { onEnterCallback_ = std::move(callback); }
    void setOnExitCallback(std::function<void()> callback) { onExitCallback_ = std::move(callback); }

    // ---- Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- Timers (seconds)
    // update(dt) every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(std::function<void(float)> callback, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Holds this node's actions, timers and listeners (not its children's), keeping their
    // elapsed time. Leaving the running scene pauses; entering it resumes.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    // For logs: the class and the name or tag.
    std::string getDescription() const;

protected:
    friend class Creator;
    Node();
    void markTransformDirty() { transformDirty_ = true; }
    // Called after the content size or anchor changes (layouts, labels).
    virtual void onContentSizeChanged() {}
    bool isTransitionFinished() const { return transitionFinished_; }

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;             // non-owning: the parent retains this node
    std::vector<Node*> children_;        // retained, by (local z, order of arrival)
    Scheduler* scheduler_ = nullptr;     // retained
    ActionManager* actionManager_ = nullptr;  // retained
    EventDispatcher* eventDispatcher_ = nullptr;  // retained

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
    bool ignoreAnchorPointForPosition_ = false;

    int tag_ = INVALID_TAG;
    std::string name_;
    int localZOrder_ = 0;
    float globalZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;  // retained

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    bool running_ = false;
    bool paused_ = true;  // a node outside the running scene holds its actions and timers
    bool transitionFinished_ = false;
    std::function<void()> onEnterCallback_;
    std::function<void()> onExitCallback_;
};

}  // namespace eng
