/*
 * Runs the map editor's scene: it opens with a level picker, builds the tool widgets after the
 * first choice, and turns touches, the wheel and keys into calls on the map layer. Picking a level
 * stores it in the user data and makes a new map layer. Going back to the picker removes that
 * layer, so handlers test for the layer or for isPickerShown before they act. Tool buttons share
 * one callback that switches on the tag bindButton gave them. Lists and palettes are filled last,
 * because they need the widgets found in the scene file.
 */
#include <algorithm>
#include <climits>

#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "tools/GameMaps.h"
#include "tools/GameWorld.h"
#include "run/GameLoadingScene.h"

namespace {

using Key = eng::EventKeyboard::KeyCode;
using TouchType = eng::ui::Widget::TouchEventType;

constexpr int kEnded = static_cast<int>(TouchType::ENDED);
const eng::Color3B kGreen(0, 255, 0);
const char* const kGridLine = "res/image/minute_2.png";
const eng::Color3B kGridColor(0, 200, 0);

// A judge window typed in a field: its leading decimal digits, 0 when it starts with none.
int leadingNumber(const std::string& text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Stopping here also keeps the next multiplication within long long, however many digits
        // follow. "3000000000" gives INT_MAX, "120ms" gives 120 and "-5" gives 0.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

// bindButton accepts widgets of other kinds too, so a widget that is not a Button is passed over.
void setTitle(eng::Ref* widget, const char* title) {
    if (auto* button = dynamic_cast<eng::ui::Button*>(widget)) button->setTitleText(title);
}

template <typename T>
T* find(eng::Node* under, const std::string& name) {
    return under ? GameHelper::findWidget<T>(under, name, "GameWorld") : nullptr;
}

}  // namespace

eng::Scene* GameWorld::createScene() {
    eng::Scene* scene = eng::Scene::create();
    // If the layer cannot be made, the scene is still returned, but empty.
    if (GameWorld* layer = create()) scene->addChild(layer);
    return scene;
}

GameWorld* GameWorld::create() { return eng::create<GameWorld>(); }

GameWorld::~GameWorld() {
    // Balances the retain in loadGameWorldUI; without it the line sprites would leak.
    for (eng::Sprite* line : gridLines) line->release();
    gridLines.clear();
}

// The user data holds a position in the level order, not the level itself. menuFontCallBack writes
// that position and this turns it back into a level ID.
int GameWorld::currentLevel() { return GameHelper::getLevelIdAt(UserData::getInstance()->getUserMusicID()); }

bool GameWorld::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();

    // The sheets must be in the cache before the palettes are filled, since fillPalette ends a
    // list at the first frame name it cannot find.
    auto* frames = eng::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("res/gaming/ui/LevelRes_3.plist", "res/gaming/ui/LevelRes_3.png");
    for (const char* sheet : {"res/image/barrier", "res/image/ground", "res/gaming/ui/groundbg", "res/image/note"}) {
        frames->addSpriteFramesWithFile(std::string(sheet) + ".plist", std::string(sheet) + ".png");
    }
    for (int n = 1; n <= 24; ++n) {
        const std::string base = formatString("res/image/ornament_%d.", n);
        frames->addSpriteFramesWithFile(base + "plist", base + "png");
    }

    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    auto* keys = eng::EventListenerKeyboard::create();
    // Keys act on release, and isCompositeKey recognises a chord from the releases gathered.
    keys->onKeyReleased = [this](Key code, eng::Event* e) { onKeyReleased(code, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    auto* mouse = eng::EventListenerMouse::create();
    mouse->onMouseScroll = [this](eng::EventMouse* e) { onMouseScroll(e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouse, this);

    // The map layer is made only when a level is picked, so the scene starts without one and the
    // picker has to come up first.
    addSelectLevelLayer();
    loadAnimation();
    return true;
}

// ---- The level picker

void GameWorld::addSelectLevelLayer() {
    // While this is set, new touches, the wheel, keys and tool buttons are ignored;
    // menuFontCallBack clears it.
    isPickerShown = true;
    const float w = visibleSize.width, h = visibleSize.height;
    auto* picker = eng::LayerColor::create(eng::Color4B(0, 0, 0, 175), w, h);
    picker->setTag(kPickerTag);
    addChild(picker, 100);

    auto* title = eng::Label::createWithTTF("请选择你要编辑的关卡", kFont, 40);
    title->setPosition(eng::Vec2(w * 0.5f, h * 0.8f));
    picker->addChild(title);

    const float x0 = w * 0.5f, y0 = h / 2.5f;
    // In a 1920 by 1080 area y0 is 432, so the rows lie at y 880, 532, 432, 332 and 162, and the
    // six columns run from x 460 to 1460 in steps of 200.
    const float rows[] = {h - 200, y0 + 100, y0, y0 - 100, h * 0.15f};
    const int levels[5][6] = {{19, 20, 21, 22, 23, 24},
                              {1, 4, 7, 10, 13, 16},
                              {2, 5, 8, 11, 14, 17},
                              {3, 6, 9, 12, 15, 18},
                              {25, 26, 27, 28, 29, 30}};
    std::vector<eng::MenuItem*> items;
    auto choose = [this](eng::Ref* item) { menuFontCallBack(item); };
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 6; ++c) {
            auto* item = eng::MenuItemFont::create(formatString("Level%d", levels[r][c]), choose);
            // The tag is the level ID, which menuFontCallBack looks up in the level order.
            item->setTag(levels[r][c]);
            item->setPosition(eng::Vec2(x0 - 500 + 200 * c, rows[r]));
            items.push_back(item);
        }
    }
    auto* help = eng::MenuItemFont::create("HelpMap", choose);
    help->setTag(0);
    help->setPosition(eng::Vec2(x0, h * 0.05f));
    items.push_back(help);
    auto* menu = eng::Menu::createWithArray(items);
    menu->setPosition(eng::Vec2::ZERO);
    picker->addChild(menu);
}

void GameWorld::menuFontCallBack(eng::Ref* item) {
    // A picker that has already been answered takes no second choice, which would add another map
    // layer.
    if (!isPickerShown) return;
    const int tag = static_cast<eng::Node*>(item)->getTag();
    const std::vector<int> order = GameHelper::getLevelIdSort();
    for (size_t i = 0; i < order.size(); ++i) {
        // Stores the position and not the level: if the order were 5, 3, 8, tag 8 would store 2. A
        // tag that is not in the order stores nothing.
        if (order[i] == tag) UserData::getInstance()->setUserMusicID(static_cast<int>(i));
    }
    // The counter must be back at 0 and the new layer in place before initLabelListView runs, as
    // it numbers the labels from both.
    labelBeatCounter = 0;
    mapLayer = GameMaps::create();
    if (mapLayer) addChild(mapLayer, 99);
    else eng::log("GameWorld: the map layer could not be made");
    removeChildByTag(kPickerTag, true);
    isPickerShown = false;
    // The widgets are built once; a later choice refreshes only the segment labels, the ornaments
    // and the level caption.
    if (isFirstLevelChoice) {
        isFirstLevelChoice = false;
        loadGameWorldUI();
    } else {
        initLabelListView();
        initOrnamentListView();
        setLevelLabel();
    }
}

void GameWorld::setLevelLabel() {
    // The level being edited, also after an entry that is no level kept the one before.
    if (levelLabel) levelLabel->setString(formatString("正在编辑:Level_%d", currentLevel()));
}

// ---- The editor's widgets

void GameWorld::bindButton(eng::Node* under, const std::string& name, int tag) {
    auto* widget = find<eng::ui::Widget>(under, name);
    if (!widget) return;
    // The tag picks the case in btnCallBack. A tag without a case falls to the default there and
    // leaves the editor, so a new button needs its own case as well.
    widget->setTag(tag);
    widget->addTouchEventListener([this](eng::Ref* sender, TouchType type) { btnCallBack(sender, static_cast<int>(type)); });
}

void GameWorld::loadGameWorldUI() {
    eng::Node* editor = eng::CSLoader::createNode("res/scene/MapEditor.csb");
    if (!editor) {
        eng::log("GameWorld: res/scene/MapEditor.csb is missing: the editor has no tools");
        return;
    }
    // The layout is worked out from the content size, so the size has to be set first.
    editor->setContentSize(visibleSize);
    eng::ui::Helper::doLayout(editor);

    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    auto* background = eng::ui::ImageView::create("bg/background_7_1.png");
    background->setScale9Enabled(true);
    background->setContentSize(visibleSize);
    background->setPosition(origin + eng::Vec2(visibleSize.width / 2, visibleSize.height / 2));
    addChild(background);

    if (eng::Node* backScene = eng::CSLoader::createNode("res/scene/MapEditorBg.csb")) {
        backScene->setContentSize(visibleSize);
        eng::ui::Helper::doLayout(backScene);
        addChild(backScene);
        moveMapsPanel = backScene->getChildByName("moveMapsPanel");
    } else {
        eng::log("GameWorld: res/scene/MapEditorBg.csb is missing");
    }
    addChild(editor, 99);

    // Tools are looked up under "root" or, if it is absent, under the editor node. The piece
    // palettes need rootWidget itself and stay empty without it.
    rootWidget = editor->getChildByName<eng::ui::Widget*>("root");
    eng::Node* root = rootWidget ? static_cast<eng::Node*>(rootWidget) : editor;
    levelLabel = eng::Label::createWithTTF("", kFont, 20);
    setLevelLabel();
    levelLabel->setPosition(eng::Vec2(80, 520));
    root->addChild(levelLabel, 10);

    gridding1 = find<eng::ui::Widget>(root, "gridding_1");
    gridding2 = find<eng::ui::Widget>(root, "gridding_2");
    // Each tile found gets 32 lines turned by 90 degrees, one cell apart along x, and 18 unturned
    // ones along y. Two equal tiles are needed because moveGridding moves one past the other as
    // the map scrolls.
    for (eng::ui::Widget* tile : {gridding1, gridding2}) {
        if (!tile) continue;
        auto addLine = [&](float rotation, const eng::Vec2& at) {
            eng::Sprite* line = eng::Sprite::create(kGridLine);
            if (!line) return;
            line->setColor(kGridColor);
            line->setRotation(rotation);
            line->setPosition(at);
            tile->addChild(line, 2);
            // gridLines keeps plain pointers for the show button and the destructor, so it holds a
            // reference of its own.
            line->retain();
            gridLines.push_back(line);
        };
        for (int i = 0; i <= 31; ++i) addLine(90, eng::Vec2(i * GameMaps::kCell, visibleSize.height * 0.5f));
        for (int j = 1; j <= 18; ++j) addLine(0, eng::Vec2(visibleSize.width * 0.5f, j * GameMaps::kCell));
    }

    listPanel = root->getChildByName("listPanel");
    textPanel = root->getChildByName("textPanel");
    movePanel = root->getChildByName("movePanel");
    if (!listPanel || !textPanel || !movePanel) eng::log("GameWorld: a panel of the editor's scene file is missing");

    // The place in this array decides the widget: the first member gets listView_1, the last
    // listView_5. Reordering it would swap the lists.
    eng::ui::ListView** lists[] = {&segmentListView, &barrierListView, &buttonListView, &groundListView,
                                   &ornamentListView};
    for (int i = 0; i < 5; ++i) {
        *lists[i] = find<eng::ui::ListView>(listPanel, formatString("listView_%d", i + 1));
        if (*lists[i]) (*lists[i])->setScrollBarEnabled(false);
    }
    listItemTemplate = find<eng::ui::Widget>(root, "listItem");
    if (listItemTemplate) listItemTemplate->setVisible(false);

    UserData* user = UserData::getInstance();
    bindButton(movePanel, "btn_demo", 20);
    bindButton(movePanel, "btn_test", 21);
    setTitle(find<eng::ui::Widget>(movePanel, "btn_test"), user->getIsTest() ? "自动" : "手动");
    bindButton(movePanel, "btn_crash", 22);
    setTitle(find<eng::ui::Widget>(movePanel, "btn_crash"), user->getIsCrash() ? "YES" : "NO");
    bindButton(movePanel, "btn_select", 24);
    struct Field {
        const char* name;
        int tag;
        eng::ui::TextField** field;
        int value;
    } fields[] = {{"perfect", 25, &perfectField, user->getPerfectJudge()},
                  {"good", 26, &goodField, user->getPassJudge()},
                  {"cool", 27, &coolField, user->getCoolJudge()}};
    // The fields are bound like buttons, so touching one reaches btnCallBack, which turns it green
    // and whitens the others.
    for (const Field& f : fields) {
        bindButton(movePanel, f.name, f.tag);
        *f.field = find<eng::ui::TextField>(movePanel, f.name);
        if (*f.field) (*f.field)->setString(formatString("%d", f.value));
    }
    bindButton(movePanel, "btn_save", 10);
    bindButton(root, "btn_move", 28);
    bindButton(root, "btn_ground", 29);
    bindButton(root, "btn_show", 30);
    bindButton(root, "btn_wall", 31);
    bindButton(root, "btn_ornament", 32);

    if (auto* out = find<eng::ui::Button>(listPanel, "btnOut")) {
        out->addTouchEventListener([this](eng::Ref* sender, TouchType type) {
            if (type != TouchType::ENDED || isPickerShown || !listPanel) return;
            auto* button = static_cast<eng::ui::Button*>(sender);
            const float w = listPanel->getContentSize().width;
            // Captured by value, because the member is flipped at once while the title changes
            // only after the half-second slide.
            const bool wasOut = isListPanelOut;
            listPanel->runAction(eng::Sequence::create(
                eng::MoveBy::create(0.5f, eng::Vec2(wasOut ? -w : w, 0)),
                eng::CallFunc::create([button, wasOut] { button->setTitleText(wasOut ? "出去" : "进来"); })));
            isListPanelOut = !isListPanelOut;
        });
    }
    if (auto* help = find<eng::ui::Widget>(root, "btn_help")) {
        help->addTouchEventListener([this](eng::Ref*, TouchType type) {
            if (type == TouchType::ENDED && !isPickerShown && textPanel) textPanel->setVisible(true);
        });
    }
    if (auto* close = find<eng::ui::Widget>(textPanel, "btnClos")) {
        close->addTouchEventListener([this](eng::Ref*, TouchType type) {
            if (type == TouchType::ENDED && !isPickerShown && textPanel) textPanel->setVisible(false);
        });
    }

    // Labels come before buttons, because the load button checks for the current segment's file as
    // soon as it is made.
    initLabelListView();
    initButtonListView();
    initGroundListView();
    initBarrierListView();
    initOrnamentListView();
    initNote();
}

// ---- Tool buttons

void GameWorld::btnCallBack(eng::Ref* widget, int touchType) {
    // The picker stands over the editor: nothing under it answers (there may be no map layer).
    if (touchType != kEnded || isPickerShown) return;
    UserData* user = UserData::getInstance();
    auto tint = [](eng::Node* node, const eng::Color3B& color) {
        if (node) node->setColor(color);
    };
    // Tags count only within one callback: 10 stores the judge windows here, while in
    // listButtonCallBack it asks about saving the map.
    switch (static_cast<eng::Node*>(widget)->getTag()) {
        case 21: {
            const bool was = user->getIsTest();
            user->setIsTest(!was);
            // The title names the new state and must match the words loadGameWorldUI picks for it.
            setTitle(widget, was ? "手动" : "自动");
            break;
        }
        case 22: {
            const bool was = user->getIsCrash();
            user->setIsCrash(!was);
            setTitle(widget, was ? "NO" : "YES");
            break;
        }
        case 24:
            // The pointer is cleared along with the layer, so nothing reaches the removed layer
            // while the picker is up.
            if (mapLayer) {
                mapLayer->removeFromParentAndCleanup(true);
                mapLayer = nullptr;
            }
            addSelectLevelLayer();
            break;
        case 25:
            tint(perfectField, kGreen);
            tint(goodField, eng::Color3B::WHITE);
            tint(coolField, eng::Color3B::WHITE);
            break;
        case 26:
            tint(goodField, kGreen);
            tint(perfectField, eng::Color3B::WHITE);
            tint(coolField, eng::Color3B::WHITE);
            break;
        case 27:
            tint(coolField, kGreen);
            tint(perfectField, eng::Color3B::WHITE);
            tint(goodField, eng::Color3B::WHITE);
            break;
        case 10:
            // Text without a leading digit stores 0; a field that was not found leaves its stored
            // value alone.
            if (perfectField) user->setPerfectJudge(leadingNumber(perfectField->getString()));
            if (coolField) user->setCoolJudge(leadingNumber(coolField->getString()));
            if (goodField) user->setPassJudge(leadingNumber(goodField->getString()));
            tint(coolField, eng::Color3B::WHITE);
            tint(goodField, eng::Color3B::WHITE);
            tint(perfectField, eng::Color3B(25, 255, 255));
            break;
        case 28: {
            const bool wasIn = isMovePanelIn;
            isMovePanelIn = !isMovePanelIn;
            setTitle(widget, wasIn ? "进来" : "出去");
            if (movePanel) {
                movePanel->runAction(eng::MoveBy::create(0.5f, eng::Vec2(wasIn ? -visibleSize.width : visibleSize.width, 0)));
            }
            break;
        }
        case 29:
            if (mapLayer) mapLayer->setGorundAttribute();
            break;
        case 30:
            setTitle(widget, isGridHidden ? "隐藏" : "显示");
            // Uses the flag before it is flipped: if the lines were hidden it is true and shows
            // them. The flip has to stay below.
            for (eng::Sprite* line : gridLines) line->setVisible(isGridHidden);
            isGridHidden = !isGridHidden;
            break;
        case 31:
            if (mapLayer) mapLayer->setWallAttribute();
            break;
        case 32:
            if (ornamentListView) {
                ornamentListView->runAction(eng::MoveBy::create(0.5f, eng::Vec2(isOrnamentListIn ? -280.0f : 280.0f, 0)));
            }
            isOrnamentListIn = !isOrnamentListIn;
            break;
        default:
            // btn_demo's tag 20 has no case of its own and lands here, so that button replaces the
            // editor scene with a one-second fade.
            eng::Director::getInstance()->replaceScene(
                eng::TransitionFade::create(1, GameLoadingScene::createScene(true, false)));
            break;
    }
}

// ---- Touches, the wheel and the keys

bool GameWorld::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (isPickerShown) return false;
    // The layer gets the point relative to its own position: with the layer at (-300, 0), a touch
    // at (500, 200) becomes (800, 200).
    const bool taken = mapLayer && mapLayer->touchBegan(touch->getLocation() - mapLayer->getPosition(), touch);
    if (!taken && deleteText) deleteText->setColor(eng::Color3B::WHITE);
    // Claims the touch even when the layer did not take it, so that its moves and its end still
    // arrive here.
    return true;
}

void GameWorld::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (mapLayer) {
        // The first argument is start minus present position: a drag from x 500 to x 450 gives 50.
        mapLayer->moveMaps(touch->getStartLocationInView() - touch->getLocationInView(), touch->getLocation(), touch);
    }
    clearNoteChoice();
}

void GameWorld::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (mapLayer) mapLayer->onTouchEnd(touch->getLocation());
    if (copyText) copyText->setColor(eng::Color3B::WHITE);
    if (multiselectText) multiselectText->setColor(eng::Color3B::WHITE);
}

void GameWorld::onMouseScroll(eng::EventMouse* event) {
    if (!mapLayer || isPickerShown) return;
    const float d = event->getScrollY() * kWheelStep;
    if (isHorizontalScroll) {
        // The grid follows only when the layer reports that it moved; otherwise both tiles go back
        // to their places side by side from 0.
        if (mapLayer->moveMaps(eng::Vec2(d, 0))) {
            moveGridding(d);
        } else if (gridding1 && gridding2) {
            gridding1->setPositionX(0);
            gridding2->setPositionX(gridding1->getContentSize().width);
        }
    } else {
        mapLayer->moveMapsUp(d);
        if (moveMapsPanel) moveMapsPanel->setPositionY(mapLayer->getPositionY());
    }
}

bool GameWorld::isJudgeFieldFocused() const {
    for (eng::ui::TextField* field : {perfectField, goodField, coolField}) {
        if (field && field->isAttached()) return true;
    }
    return false;
}

void GameWorld::onKeyReleased(Key code, eng::Event*) {
    // Keys typed into a judge field are the field's; a confirmation waits for its answer.
    if (!mapLayer || isPickerShown || isOverlayShown() || isJudgeFieldFocused()) return;
    // Releases are gathered for isCompositeKey. Backspace, Q, R and W empty the list, so that they
    // do not count towards a later chord.
    releasedKeys.push_back(static_cast<int>(code));
    switch (code) {
        case Key::KEY_BACKSPACE:
            mapLayer->deleteSprite(false);
            releasedKeys.clear();
            break;
        case Key::KEY_UP_ARROW:
            mapLayer->moveMapsUp(-10);
            if (moveMapsPanel) moveMapsPanel->setPositionY(moveMapsPanel->getPositionY() - 10);
            break;
        case Key::KEY_DOWN_ARROW:
            mapLayer->moveMapsUp(10);
            if (moveMapsPanel) moveMapsPanel->setPositionY(moveMapsPanel->getPositionY() + 10);
            break;
        case Key::KEY_GRAVE:
            isHorizontalScroll = !isHorizontalScroll;
            break;
        case Key::KEY_Q:
            mapLayer->multiselectOperation();
            releasedKeys.clear();
            break;
        case Key::KEY_R:
            mapLayer->rotateNode();
            releasedKeys.clear();
            break;
        case Key::KEY_W:
            mapLayer->setIsBatcAddMapBlock();
            releasedKeys.clear();
            break;
        default:
            break;
    }
    isCompositeKey();
}

void GameWorld::isCompositeKey() {
    // A chord is a HYPER release plus at least one other key, in either order: V then HYPER gives
    // [V, HYPER], which shrinks to [V] and pastes.
    if (releasedKeys.size() < 2 || !mapLayer) return;
    const int hyper = static_cast<int>(Key::KEY_HYPER);
    const size_t before = releasedKeys.size();
    releasedKeys.erase(std::remove(releasedKeys.begin(), releasedKeys.end(), hyper), releasedKeys.end());
    // An unchanged size means no HYPER was released yet; the keys are kept, since it may still
    // follow.
    if (releasedKeys.size() == before || releasedKeys.empty()) return;
    // The chord's key is the last V or C released; strays before it are dropped with it.
    for (auto it = releasedKeys.rbegin(); it != releasedKeys.rend(); ++it) {
        if (*it == static_cast<int>(Key::KEY_V)) {
            // Clearing invalidates the iterator, so the method has to return here and not go on
            // with the loop.
            releasedKeys.clear();
            mapLayer->pasteMapObj();
            return;
        }
        if (*it == static_cast<int>(Key::KEY_C)) {
            releasedKeys.clear();
            mapLayer->copyMapObj();
            return;
        }
    }
}

// Two tiles of width w cover the view in turn. With w 1920, a at 0 and b at 1920, a step of 30
// puts a at 30, and b jumps to -1890 to fill the space on a's left. A step must be smaller than w,
// or both tiles can miss the tested range.
void GameWorld::moveGridding(float dx) {
    if (!gridding1 || !gridding2) return;
    eng::ui::Widget* a = gridding1;
    eng::ui::Widget* b = gridding2;
    const float w = a->getContentSize().width;
    a->setPositionX(a->getPositionX() + dx);
    b->setPositionX(b->getPositionX() + dx);
    const float xa = a->getPositionX(), xb = b->getPositionX();
    if (dx > 0) {
        if (xa > 0 && xa <= w) b->setPositionX(xa - w);
        else if (xb > 0 && xb <= w) a->setPositionX(xb - w);
    } else {
        // The other direction: with w 1920, a at -1930 and b at -10, a jumps to 1910, right behind
        // b.
        if (xa < -w) a->setPositionX(b->getPositionX() + w);
        if (b->getPositionX() < -b->getContentSize().width) b->setPositionX(a->getPositionX() + w);
    }
}
