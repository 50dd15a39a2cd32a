// Menus of tappable items. A Menu is a full-screen layer whose direct children are its items;
// a touch that begins on an enabled, visible item is taken (and swallowed), the item is drawn
// selected while the finger stays on it, and its callback runs when the touch ends on it.
// MenuItemFont is a text item in the menu font (the system font unless changed).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Layer.h"

namespace eng {

class EventListenerTouchOneByOne;
class Label;
class Touch;

class MenuItem : public Node {
public:
    using ccMenuCallback = std::function<void(Ref*)>;

    static MenuItem* create(const ccMenuCallback& callback = nullptr);
    bool init() override;

    void setCallback(const ccMenuCallback& callback) { callback_ = callback; }
    // Runs the callback (when the item is enabled).
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item's box in its parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    friend class Creator;
    MenuItem() = default;

private:
    ccMenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemFont : public MenuItem {
public:
    static constexpr float kDefaultFontSize = 32;
    static MenuItemFont* create(const std::string& text, const ccMenuCallback& callback = nullptr);
    bool initWithString(const std::string& text, const ccMenuCallback& callback);

    // The font of items made after the call: a system font name or a TTF file.
    static void setFontName(const std::string& name);
    static const std::string& getFontName();
    static void setFontSize(float size);
    static float getFontSize();

    void setString(const std::string& text);
    const std::string& getString() const;
    Label* getLabel() const { return label_; }

protected:
    friend class Creator;
    MenuItemFont() = default;

private:
    void fitLabel();
    Label* label_ = nullptr;  // non-owning: a child
};

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void onEnter() override;

protected:
    friend class Creator;
    Menu() = default;

private:
    MenuItem* itemAt(const Vec2& worldPoint) const;
    bool holds(const MenuItem* item) const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelled);

    EventListenerTouchOneByOne* listener_ = nullptr;
    MenuItem* selectedItem_ = nullptr;  // non-owning: a child while a touch follows it
    bool enabled_ = true;
};

}  // namespace eng
