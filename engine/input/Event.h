// Input and custom events as the event dispatcher hands them to listeners, and the touch they
// carry. Touch points are kept in view coordinates (design points, y down from the top of the
// visible area) and given in scene coordinates (y up) by getLocation(). Events live for one
// dispatch; a Touch lives from its press to its release.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Node;

class Event : public Ref {
public:
    enum class Type { TOUCH, KEYBOARD, MOUSE, CUSTOM };

    Type getType() const { return type_; }
    // Later listeners of this dispatch are not called.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the scene-graph listener being called (null for fixed-priority ones).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* target) { currentTarget_ = target; }

protected:
    explicit Event(Type type) : type_(type) {}

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class Touch : public Ref {
public:
    Touch() = default;
    // Points in view coordinates.
    void setTouchInfo(int id, const Vec2& viewPoint);

    int getID() const { return id_; }
    // Scene coordinates.
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }
    // View coordinates (y down).
    Vec2 getLocationInView() const { return point_; }
    Vec2 getPreviousLocationInView() const { return previousPoint_; }
    Vec2 getStartLocationInView() const { return startPoint_; }

private:
    int id_ = 0;
    bool started_ = false;
    Vec2 point_;
    Vec2 previousPoint_;
    Vec2 startPoint_;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch() : Event(Type::TOUCH) {}

    EventCode getEventCode() const { return code_; }
    void setEventCode(EventCode code) { code_ = code; }
    const std::vector<Touch*>& getTouches() const { return touches_; }
    void setTouches(const std::vector<Touch*>& touches) { touches_ = touches; }

private:
    EventCode code_ = EventCode::BEGAN;
    std::vector<Touch*> touches_;  // non-owning: the dispatcher keeps them for the dispatch
};

class EventKeyboard : public Event {
public:
    enum class KeyCode {
        KEY_NONE,
        KEY_ESCAPE,  // the phone's Back key
        KEY_BACKSPACE,
        KEY_TAB,
        KEY_ENTER,
        KEY_SPACE,
        KEY_MENU,
        KEY_LEFT_ARROW,
        KEY_RIGHT_ARROW,
        KEY_UP_ARROW,
        KEY_DOWN_ARROW,
        KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
        KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
        KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
        KEY_GRAVE,  // `
        KEY_HYPER,  // a desktop keyboard's command key, for copy and paste chords
        KEY_BACK = KEY_ESCAPE,
    };

    EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), code_(code), pressed_(pressed) {}
    KeyCode getKeyCode() const { return code_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode code_;
    bool pressed_;
};

class EventMouse : public Event {
public:
    enum class MouseEventType { MOUSE_NONE, MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };
    enum class MouseButton { BUTTON_UNSET = -1, BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };

    explicit EventMouse(MouseEventType type) : Event(Type::MOUSE), mouseType_(type) {}
    MouseEventType getMouseEventType() const { return mouseType_; }
    // Scene coordinates.
    void setCursorPosition(const Vec2& location) { location_ = location; }
    Vec2 getLocation() const { return location_; }
    float getCursorX() const { return location_.x; }
    float getCursorY() const { return location_.y; }
    void setScrollData(float scrollX, float scrollY) {
        scrollX_ = scrollX;
        scrollY_ = scrollY;
    }
    float getScrollX() const { return scrollX_; }
    float getScrollY() const { return scrollY_; }
    void setMouseButton(MouseButton button) { button_ = button; }
    MouseButton getMouseButton() const { return button_; }

private:
    MouseEventType mouseType_;
    Vec2 location_;
    float scrollX_ = 0, scrollY_ = 0;
    MouseButton button_ = MouseButton::BUTTON_UNSET;
};

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& name) : Event(Type::CUSTOM), name_(name) {}
    const std::string& getEventName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

private:
    std::string name_;
    void* userData_ = nullptr;  // non-owning, valid during the dispatch
};

}  // namespace eng
