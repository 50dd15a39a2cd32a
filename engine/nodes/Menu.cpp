/*
 * Turns touches into item callbacks. On entering the scene a Menu registers one touch listener; a
 * touch that starts on an item selects it, moves pass the selection from item to item, and the end
 * deselects it and, unless cancelled, activates it. selectedItem_ carries that state between the
 * calls without holding a reference, so moves and ends first check that it is still a child. Text
 * items take their font from a name and size shared by the whole program.
 */
#include "engine/nodes/Menu.h"

#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
// A local static is built on the first call, so the name can be used during another file's static
// initialisation.
std::string& menuFontName() {
    static std::string name = "Arial";
    return name;
}
float& menuFontSize() {
    static float size = MenuItemFont::kDefaultFontSize;
    return size;
}
}  // namespace

// ---- MenuItem

MenuItem* MenuItem::create(const ccMenuCallback& callback) {
    MenuItem* item = createAutoreleased<MenuItem>();
    if (item) item->setCallback(callback);
    return item;
}

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the menu; keep this item alive until it returns.
    retain();
    // Runs a copy, since the callback may call setCallback on this item and so destroy the
    // function being executed.
    ccMenuCallback callback = callback_;
    callback(this);
    // This may destroy the item, so no member may be touched after it.
    release();
}

// ---- MenuItemFont

MenuItemFont* MenuItemFont::create(const std::string& text, const ccMenuCallback& callback) {
    return createWith<MenuItemFont>([&](MenuItemFont& made) { return made.initWithString(text, callback); });
}

bool MenuItemFont::initWithString(const std::string& text, const ccMenuCallback& callback) {
    if (!MenuItem::init()) return false;
    setCallback(callback);
    const std::string& font = menuFontName();
    // The suffix test is case-sensitive and needs a character before it: "a.ttf" is a file, while
    // ".ttf" alone is taken as a system font.
    const bool isFile = font.size() > 4 && font.compare(font.size() - 4, 4, ".ttf") == 0;
    label_ = isFile ? Label::createWithTTF(text, font, menuFontSize())
                    : Label::createWithSystemFont(text, font, menuFontSize());
    if (!label_) return false;
    label_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    addChild(label_);
    fitLabel();
    return true;
}

void MenuItemFont::setFontName(const std::string& name) { menuFontName() = name; }
const std::string& MenuItemFont::getFontName() { return menuFontName(); }
void MenuItemFont::setFontSize(float size) { menuFontSize() = size; }
float MenuItemFont::getFontSize() { return menuFontSize(); }

void MenuItemFont::setString(const std::string& text) {
    label_->setString(text);
    fitLabel();
}

const std::string& MenuItemFont::getString() const { return label_->getString(); }

// Keeps the item's box, and so its touch area, equal to the text's. It has to run after a text
// change; text set directly through getLabel() does not pass here.
void MenuItemFont::fitLabel() {
    label_->setPosition(Vec2::ZERO);
    setContentSize(label_->getContentSize());
}

// ---- Menu

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createWith<Menu>([&](Menu& made) { return made.initWithArray(items); });
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    // A menu's items stand where they are put, round the centre of the screen by default.
    const Size size = Director::getInstance()->getVisibleSize();
    // Moves the menu's origin to the centre, so an item at (0, 0) stands there: for a 960 by 640
    // visible size the origin is (480, 320).
    setPosition(Vec2(size.width / 2, size.height / 2));
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    // A menu can enter a scene more than once; the first listener is kept so that a touch is not
    // handled twice.
    if (listener_) return;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch, false); };
    listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchEnded(touch, true); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    listener_ = listener;
}

MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    // Item boxes are in their parent's space, which is the menu's, so the point has to be brought
    // there first.
    const Vec2 local = convertToNodeSpace(worldPoint);
    // The topmost item first: children are kept in drawing order.
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one item is selected a further touch is refused, so two fingers cannot fight over the
    // selection.
    if (!enabled_ || !isVisible() || selectedItem_) return false;
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    selectedItem_ = itemAt(touch->getLocation());
    if (!selectedItem_) return false;
    selectedItem_->selected();
    return true;
}

bool Menu::holds(const MenuItem* item) const {
    for (Node* child : getChildren()) {
        // Compares addresses without reading through item, so it also works for an item that has
        // already been destroyed.
        if (child == item) return true;
    }
    return false;
}

void Menu::onTouchMoved(Touch* touch) {
    // An item removed while the finger was on it is forgotten, never touched again.
    if (selectedItem_ && !holds(selectedItem_)) selectedItem_ = nullptr;
    MenuItem* under = itemAt(touch->getLocation());
    // Also covers a finger that stays off the items, when both are null.
    if (under == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = under;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch*, bool cancelled) {
    MenuItem* item = selectedItem_;
    // Cleared before the callback can run, and no member is used after activate(), because the
    // callback may remove this menu.
    selectedItem_ = nullptr;
    if (!item || !holds(item)) return;
    item->unselected();
    if (!cancelled) item->activate();
}

}  // namespace eng
