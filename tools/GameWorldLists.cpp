/*
 * Fills the map editor's lists and palettes and answers touches on their entries: segment labels,
 * edit buttons, map pieces and notes. List rows are clones of template widgets and carry their
 * meaning in tags, so a callback reads a tag (an end beat, a command, a piece number) and passes
 * it to the map layer. The current segment label is the shared state: saving, loading and the load
 * button take their beat range from it. When the map layer wants a save before the segment
 * changes, a confirmation layer comes up and its answer decides whether the range is saved or
 * loaded.
 */
#include <algorithm>

#include "core/data/EncryptUtil.h"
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
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "tools/GameMaps.h"
#include "tools/GameNote.h"
#include "tools/GameWorld.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr int kEnded = static_cast<int>(TouchType::ENDED);
constexpr int kImageTag = 1234;
const eng::Color3B kGreen(0, 255, 0);
const eng::Color3B kGrey(125, 125, 125);
const char* const kTiers[] = {"t_tier_0", "t_tier_1", "t_tier_2"};
const char* const kNotice = "请先保存一下";
const char* const kSaveFailed = "保存失败";

// Asks the cache before fetching, so an unknown name gives null; fillPalette relies on that to
// find the end of a numbered series.
eng::SpriteFrame* frameNamed(const std::string& name) {
    auto* frames = eng::SpriteFrameCache::getInstance();
    return frames->hasSpriteFrame(name) ? frames->getSpriteFrameByName(name) : nullptr;
}

// The template's child `name`, looked up at any depth.
template <typename T>
T* part(eng::Node* item, const std::string& name) {
    return item ? GameHelper::findWidget<T>(item, name, "GameWorld list item") : nullptr;
}

// Level 7 with end beat 400 gives "LevelMap7/Map_400.json". updateLoadText tests for the same name
// the load button passes to loadMap, so both must build it here.
std::string mapFileName(int level, int endBeat) { return formatString("LevelMap%d/Map_%d.json", level, endBeat); }

// A black layer of the visible size over the editor (tag 125) with a caption at the centre.
eng::LayerColor* captionLayer(const eng::Size& visible, const char* text) {
    auto* layer = eng::LayerColor::create(eng::Color4B(0, 0, 0, 125), visible.width, visible.height);
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    layer->setPosition(origin + eng::Vec2(visible.width / 2, visible.height / 2));
    layer->setTag(GameWorld::kOverlayTag);
    auto* caption = eng::Label::createWithTTF(text, GameWorld::kFont, 40);
    caption->setPosition(eng::Vec2(visible.width / 2, visible.height / 2));
    layer->addChild(caption);
    return layer;
}

}  // namespace

// A segment is known by its last beat, which a label's tag holds. Callbacks get the first beat as
// e - 199, so 400 stands for 201 to 400. Without a current label the map layer's own segment
// counts, and without a map layer the first segment does.
int GameWorld::currentEndBeat() const {
    if (currentSegmentLabel) return currentSegmentLabel->getTag();
    return mapLayer ? mapLayer->getSegmentEndBeat() : kSegmentBeats;
}

bool GameWorld::isOverlayShown() const { return saveOverlay != nullptr; }

// The template is kept hidden, so the copy has to be made visible. Null means no template, no list
// or no copy, and callers stop filling then.
eng::ui::Widget* GameWorld::cloneTemplate(eng::ui::ListView* list) {
    if (!listItemTemplate || !list) return nullptr;
    eng::ui::Widget* item = listItemTemplate->clone();
    if (!item) return nullptr;
    item->setVisible(true);
    list->pushBackCustomItem(item);
    return item;
}

// ---- Segment labels

void GameWorld::initLabelListView() {
    // Needs labelBeatCounter at 0 on entry, which menuFontCallBack sees to when a level is picked;
    // otherwise the labels would go on counting from the previous level's last beat.
    if (!segmentListView) return;
    segmentListView->removeAllItems();
    currentSegmentLabel = nullptr;
    // A total of 450 beats gives 450 / 200 + 1 = 3.25, cut to 3 segments. Without a map layer the
    // total is 0 and one segment remains.
    const int total = mapLayer ? mapLayer->getTotalBeat() : 0;
    // No label past the last beat the run reads.
    const int segmentCount = std::min(static_cast<int>(total / 200.0 + 1.0), kMaxBeat / kSegmentBeats);
    // Three labels share a row, rounded up: 4 segments give (4 + 2) / 3 = 2 rows.
    // initLabelListItem repeats this sum to recognise the last row, so the two must stay alike.
    const int itemCount = segmentCount < 3 ? 1 : (segmentCount + 2) / 3;
    std::vector<eng::ui::Widget*> items;
    for (int i = 0; i < itemCount; ++i) {
        eng::ui::Widget* item = cloneTemplate(segmentListView);
        if (!item) break;
        if (auto* obstacle = part<eng::Node>(item, "obstacle")) obstacle->setVisible(false);
        items.push_back(item);
    }
    for (size_t i = 0; i < items.size(); ++i) initLabelListItem(items[i], segmentCount, static_cast<int>(i));
}

// labelBeatCounter runs on across the rows, so they must be set up in order. From 0, with segments
// of 200 beats, the first row reads 1 - 200, 201 - 400 and 401 - 600. A label that isn't found
// uses up no beats.
void GameWorld::initLabelListItem(eng::ui::Widget* item, int segmentCount, int index) {
    eng::ui::Text* labels[3] = {};
    for (int k = 0; k < 3; ++k) {
        labels[k] = part<eng::ui::Text>(item, kTiers[k]);
        if (!labels[k]) continue;
        const unsigned start = labelBeatCounter + 1, end = labelBeatCounter + kSegmentBeats;
        labelBeatCounter = end;
        labels[k]->setString(formatString("%u - %u", start, end));
        labels[k]->setTag(static_cast<int>(end));
        labels[k]->setTouchEnabled(true);
        labels[k]->addTouchEventListener(
            [this](eng::Ref* sender, TouchType type) { labelCallBack(sender, static_cast<int>(type)); });
    }
    if (index == 0 && labels[0]) {
        currentSegmentLabel = labels[0];
        currentSegmentLabel->setColor(kGreen);
    }
    const int itemCount = segmentCount < 3 ? 1 : (segmentCount + 2) / 3;
    // The last row may hold more labels than there are segments left, and the surplus ones are
    // hidden.
    if (index == itemCount - 1) hideText(segmentCount, labels[1], labels[2]);
}

// Moves the editor to the touched segment. The touched label becomes current before anything is
// asked, because buttonCallBack takes its range from the current label and gets no range passed to
// it.
void GameWorld::labelCallBack(eng::Ref* label, int touchType) {
    if (touchType != kEnded || isPickerShown || !mapLayer) return;
    auto* touched = static_cast<eng::ui::Text*>(label);
    const int e = touched->getTag();
    if (currentSegmentLabel) currentSegmentLabel->setColor(eng::Color3B::WHITE);
    currentSegmentLabel = touched;
    // If a save is wanted first, loading the range and colouring its label both wait for the
    // answer in buttonCallBack.
    if (mapLayer->getIsSave(e - 199, e)) {
        showIsSave();
    } else {
        mapLayer->initMapsPoint();
        mapLayer->initMusicNote(e - 199, e);
        touched->setColor(kGreen);
    }
    updateLoadText();
}

// ---- The save confirmation

void GameWorld::addOverlay(eng::Node* overlay) { addChild(overlay, 1000); }

void GameWorld::showIsSave() {
    // One confirmation at a time: a second would be answered against the first's segment.
    if (saveOverlay || !mapLayer) return;
    eng::LayerColor* layer = captionLayer(visibleSize, "你确定要保存么？");
    const eng::Size size = layer->getContentSize();
    // Both answers reach buttonCallBack, which tells them apart by tag: 10 saves, 11 goes on
    // without saving.
    auto answer = [this](eng::Ref* item) { buttonCallBack(item); };
    auto* save = eng::MenuItemFont::create("保存", answer);
    save->setTag(10);
    save->setPosition(eng::Vec2(size.width * 0.3f, size.height * 0.2f));
    auto* cancel = eng::MenuItemFont::create("取消", answer);
    cancel->setTag(11);
    cancel->setPosition(eng::Vec2(size.width * 0.7f, size.height * 0.2f));
    auto* menu = eng::Menu::createWithArray({save, cancel});
    menu->setPosition(eng::Vec2::ZERO);
    layer->addChild(menu);
    // Touches that miss both answers stop here, so nothing under it changes meanwhile.
    auto* swallow = eng::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, layer);
    // Until buttonCallBack clears this, showIsSave refuses a second confirmation and onKeyReleased
    // drops the keys.
    saveOverlay = layer;
    addOverlay(layer);
}

// The range is the current label's: after a label touch that is the segment just chosen, after the
// save button the one already current. Without a map layer either answer merely closes the
// confirmation.
void GameWorld::buttonCallBack(eng::Ref* item) {
    const int tag = static_cast<eng::Node*>(item)->getTag();
    if (tag != 10 && tag != 11) return;
    const int e = currentEndBeat();
    if (mapLayer && tag == 10) {
        if (currentSegmentLabel) currentSegmentLabel->setColor(kGreen);
        if (!mapLayer->saveMapData(e - 199, e)) {
            // The segment on screen stays, unsaved: its label is the current one again.
            if (currentSegmentLabel) currentSegmentLabel->setColor(eng::Color3B::WHITE);
            // The layer reports the end beat of the segment it shows, and the label with that tag
            // is searched for in the rows. If 400 was touched while 200 is on screen, the label
            // tagged 200 becomes current again.
            const int shown = mapLayer->getSegmentEndBeat();
            for (eng::ui::Widget* row : segmentListView ? segmentListView->getItems() : std::vector<eng::ui::Widget*>{}) {
                for (const char* tier : kTiers) {
                    auto* label = part<eng::ui::Text>(row, tier);
                    if (label && label->getTag() == shown) currentSegmentLabel = label;
                }
            }
            if (currentSegmentLabel) currentSegmentLabel->setColor(kGreen);
            showNotice(kSaveFailed);
        }
    } else if (mapLayer) {
        mapLayer->initMapsPoint();
        mapLayer->initMusicNote(e - 199, e);
        if (currentSegmentLabel) currentSegmentLabel->setColor(kGreen);
    }
    // This confirmation's own layer, not whichever child carries its tag.
    if (eng::Node* overlay = saveOverlay) {
        saveOverlay = nullptr;
        overlay->removeFromParentAndCleanup(true);
    }
}

// The layer removes itself after one second. It has no touch listener and leaves saveOverlay
// alone, so it neither stops touches nor counts as a confirmation.
void GameWorld::showNotice(const char* text) {
    eng::LayerColor* layer = captionLayer(visibleSize, text);
    layer->runAction(eng::Sequence::create(eng::DelayTime::create(1), eng::RemoveSelf::create(true)));
    addOverlay(layer);
}

// ---- The edit button list

void GameWorld::initButtonListView() {
    for (int i = 0; i < 3; ++i) {
        eng::ui::Widget* item = cloneTemplate(buttonListView);
        if (!item) return;
        initButtonListItem(item, i);
    }
}

void GameWorld::initButtonListItem(eng::ui::Widget* item, int index) {
    // The tag is the command that listButtonCallBack switches on. The field is the member that
    // keeps the text for later recolouring, null where none is needed.
    struct Entry {
        const char* text;
        int tag;
        eng::ui::Text** field;
    };
    const Entry table[3][3] = {{{"保存", 10, nullptr}, {"删除", 12, &deleteText}, {"加载", 13, &loadText}},
                               {{"归位", 14, nullptr}, {"左对齐", 16, nullptr}, {"右对齐", 17, nullptr}},
                               {{"多选", 15, &multiselectText}, {"复制", 18, &copyText}, {"加载谱子", 19, nullptr}}};
    if (index < 0 || index > 2) return;
    if (auto* obstacle = part<eng::Node>(item, "obstacle")) obstacle->setVisible(false);
    for (int k = 0; k < 3; ++k) {
        auto* text = part<eng::ui::Text>(item, kTiers[k]);
        if (!text) continue;
        const Entry& entry = table[index][k];
        text->setString(entry.text);
        text->setTag(entry.tag);
        text->setTouchEnabled(true);
        text->addTouchEventListener(
            [this](eng::Ref* sender, TouchType type) { listButtonCallBack(sender, static_cast<int>(type)); });
        if (entry.field) *entry.field = text;
    }
    if (index == 0 && loadText) {
        loadText->setTouchEnabled(false);
        loadText->setColor(kGrey);
        updateLoadText();
    }
}

void GameWorld::listButtonCallBack(eng::Ref* entry, int touchType) {
    auto* text = static_cast<eng::ui::Text*>(entry);
    // The entry grows while pressed.
    if (touchType == static_cast<int>(TouchType::BEGAN)) text->setScale(1.1f);
    else text->setScale(1);
    // This test follows the scaling, so a release shrinks the entry again even when its command is
    // not carried out.
    if (touchType != kEnded || isPickerShown || !mapLayer) return;
    const int e = currentEndBeat();
    switch (text->getTag()) {
        case 10:
            showIsSave();
            break;
        case 12:
            mapLayer->deleteSprite(true);
            // Stays green until a touch begins that the map layer does not take; onTouchBegan then
            // whitens it.
            if (deleteText) deleteText->setColor(kGreen);
            break;
        case 13:
            // Loading replaces the segment on screen: unsaved work there is asked for first.
            if (mapLayer->getIsChanged()) showNotice(kNotice);
            else mapLayer->loadMap(mapFileName(currentLevel(), e), e);
            break;
        case 14:
            mapLayer->initNotePos();
            break;
        case 15:
            mapLayer->multiselectOperation();
            if (multiselectText) multiselectText->setColor(kGreen);
            break;
        case 16:
            mapLayer->alignOperation();
            break;
        case 17:
            mapLayer->alignAllOperation();
            break;
        case 18:
            mapLayer->copyOperation();
            if (copyText) copyText->setColor(kGreen);
            break;
        case 19:
            mapLayer->loadMusicScore(e - 199, e);
            break;
        default:
            break;
    }
}

// Lets the load entry be touched only if the current segment has a file under the writable path,
// and greys it otherwise.
void GameWorld::updateLoadText() {
    if (!loadText) return;
    const bool exists = EncryptUtil::isFileExistWritablePath(mapFileName(currentLevel(), currentEndBeat()));
    loadText->setTouchEnabled(exists);
    loadText->setColor(exists ? eng::Color3B::WHITE : kGrey);
}

// ---- Piece palettes

eng::ui::Widget* GameWorld::clonePaletteItem(eng::ui::ListView* list) {
    if (!list || !rootWidget) return nullptr;
    auto* model = dynamic_cast<eng::ui::Widget*>(rootWidget->getChildByName("listItem_1"));
    if (!model) {
        eng::log("GameWorld: the palette item \"listItem_1\" is missing");
        return nullptr;
    }
    model->setVisible(false);
    eng::ui::Widget* item = model->clone();
    if (!item) return nullptr;
    item->setVisible(true);
    list->pushBackCustomItem(item);
    return item;
}

// Adds pieces numbered from 1 until a frame name is not in the cache: with ground_1_1.png to
// ground_5_1.png loaded, ground_6_1.png ends the list at five rows. A gap in the numbering hides
// the frames after it. A level above 0 goes into the name first, so level 3 and piece 2 give
// ornament_3_2_1.png.
void GameWorld::fillPalette(eng::ui::ListView* list, const std::string& format, int level,
                            void (GameWorld::*build)(eng::ui::Widget*, int)) {
    if (!list) return;
    for (int n = 1;; ++n) {
        const std::string name = level > 0 ? formatString(format.c_str(), level, n) : formatString(format.c_str(), n);
        if (!frameNamed(name)) return;
        eng::ui::Widget* item = clonePaletteItem(list);
        if (!item) return;
        (this->*build)(item, n);
    }
}

// Stores in the row what barrierCallBack needs later. The row's tag is the type (1 ground, 2
// barrier, 4 ornament), and as that tag is then taken, the piece number goes into the tag of a
// child named "node".
void GameWorld::setPaletteItem(eng::ui::Widget* item, const std::string& frameName, int type, int n) {
    if (auto* image = part<eng::ui::ImageView>(item, "Image")) {
        image->setTag(kImageTag);
        image->loadTexture(frameName, eng::ui::Widget::TextureResType::PLIST);
        if (eng::SpriteFrame* frame = frameNamed(frameName)) image->setContentSize(frame->getOriginalSize());
        if (type != 2) {
            // Ground and ornament images are shown at 80 percent and refuse touches themselves,
            // which leaves the press to the row.
            image->setScale(0.8f);
            image->setTouchEnabled(false);
        } else {
            image->setCascadeColorEnabled(false);
        }
    }
    item->setTag(type);
    eng::Node* node = eng::Node::create();
    node->setName("node");
    node->setTag(n);
    item->addChild(node);
    item->setTouchEnabled(true);
    item->addTouchEventListener([this](eng::Ref* sender, TouchType t) { barrierCallBack(sender, static_cast<int>(t)); });
}

void GameWorld::initGroundListView() { fillPalette(groundListView, "ground_%d_1.png", 0, &GameWorld::initGroundListItem); }

void GameWorld::initBarrierListView() { fillPalette(barrierListView, "barrier_%d_1.png", 0, &GameWorld::initBarrierListItem); }

// Ornament names contain the level, so a new choice must empty the list first or the previous
// level's pieces would stay in it.
void GameWorld::initOrnamentListView() {
    if (!ornamentListView) return;
    ornamentListView->removeAllItems();
    fillPalette(ornamentListView, "ornament_%d_%d_1.png", currentLevel(), &GameWorld::initOrnamentListItem);
}

void GameWorld::initGroundListItem(eng::ui::Widget* item, int n) {
    setPaletteItem(item, formatString("ground_%d_1.png", n), 1, n);
}

void GameWorld::initBarrierListItem(eng::ui::Widget* item, int n) {
    setPaletteItem(item, formatString("barrier_%d_1.png", n), 2, n);
}

void GameWorld::initOrnamentListItem(eng::ui::Widget* item, int n) {
    setPaletteItem(item, formatString("ornament_%d_%d_1.png", currentLevel(), n), 4, n);
}

// Reads back what setPaletteItem stored and has the layer create the piece at a fixed point; a row
// without its image or number node does nothing.
void GameWorld::barrierCallBack(eng::Ref* item, int touchType) {
    if (touchType != kEnded || isPickerShown || !mapLayer) return;
    auto* widget = static_cast<eng::ui::Widget*>(item);
    auto* image = dynamic_cast<eng::ui::ImageView*>(widget->getChildByTag(kImageTag));
    eng::Node* node = widget->getChildByName("node");
    if (!image || !node) return;
    mapLayer->createBarrier(image->getFileName(), eng::Vec2(1700, 420), node->getTag(), widget->getTag());
}

// ---- The note palette

void GameWorld::initNote() {
    if (!movePanel) return;
    auto bind = [this](eng::ui::ImageView* button, const std::string& frameName, int tag) {
        if (eng::SpriteFrame* frame = frameNamed(frameName)) {
            button->loadTexture(frameName, eng::ui::Widget::TextureResType::PLIST);
            button->setContentSize(frame->getOriginalSize());
        }
        button->setVisible(true);
        button->setTouchEnabled(true);
        button->setTag(tag);
        button->addTouchEventListener([this](eng::Ref* sender, TouchType t) { noteCallBack(sender, static_cast<int>(t)); });
    };
    for (int i = 1; i <= 4; ++i) {
        auto* button = part<eng::ui::ImageView>(movePanel, formatString("note_%d", i));
        if (!button) continue;
        bind(button, formatString("note_%d_1.png", i), i);
        // Note 3 has two parts: the second frame hangs by its top middle from the button's lower
        // edge. Its position uses the button's width, which bind may just have changed, so bind
        // comes first.
        if (i == 3) {
            if (eng::Sprite* below = eng::Sprite::createWithSpriteFrameName(formatString("note_%d_2.png", 3))) {
                below->setAnchorPoint(eng::Vec2(0.5f, 1));
                below->setPosition(eng::Vec2(button->getContentSize().width * 0.5f, 0));
                button->addChild(below);
            }
        }
    }
    // Widget number and note number differ here: the fifth button shows note_6_1.png and stores 6.
    if (auto* fifth = part<eng::ui::ImageView>(movePanel, formatString("note_%d", 5))) bind(fifth, "note_6_1.png", 6);
}

void GameWorld::noteCallBack(eng::Ref* button, int touchType) {
    if (touchType != kEnded || isPickerShown) return;
    auto* image = static_cast<eng::ui::ImageView*>(button);
    noteFileName = image->getFileName();
    noteImageID = static_cast<unsigned>(image->getTag());
    // Note 3 keeps its ID but is remembered with the first frame of note 2.
    if (image->getTag() == 3) noteFileName = "note_2_1.png";
    // The old button is whitened before the new one is coloured, so tapping the same button twice
    // leaves it green.
    if (selectedNoteButton) selectedNoteButton->setColor(eng::Color3B::WHITE);
    selectedNoteButton = image;
    image->setColor(kGreen);
}

void GameWorld::clearNoteChoice() {
    if (!selectedNoteButton) return;
    selectedNoteButton->setColor(eng::Color3B::WHITE);
    selectedNoteButton = nullptr;
    noteFileName.clear();
    noteImageID = 1;
}

// ---- Helpers that nothing calls

void GameWorld::markCallBack(eng::Ref* widget, int touchType) {
    if (touchType != kEnded || !mapLayer) return;
    if (auto* image = dynamic_cast<eng::ui::ImageView*>(widget)) mapLayer->createMark(image);
}

// Trims the last label row for initLabelListItem. A remainder of 1 leaves only the first label, 2
// hides just b, and 0 means a full row: 5 segments give 5 % 3 = 2, so the second row loses its
// third label.
void GameWorld::hideText(int count, eng::Node* a, eng::Node* b) {
    const int r = count % 3;
    if (r == 1) {
        if (b) b->setVisible(false);
        if (a) a->setVisible(false);
    } else if (r == 2) {
        if (b) b->setVisible(false);
    }
}

void GameWorld::hideText(eng::Node* item) {
    for (const char* tier : kTiers) {
        if (eng::Node* text = item ? item->getChildByName(tier) : nullptr) text->setVisible(false);
    }
}

namespace {
// Centres a red sprite on the image as its child, so it moves with the image and goes when the
// image goes.
void addRedBackground(const std::string& frameName, eng::Node* image) {
    if (!image) return;
    eng::Sprite* back = eng::Sprite::createWithSpriteFrameName(frameName);
    if (!back) return;
    back->setPosition(eng::Vec2(image->getContentSize().width / 2, image->getContentSize().height / 2));
    back->setColor(eng::Color3B(255, 0, 0));
    image->addChild(back);
}
}  // namespace

void GameWorld::addBarrierBackground(int n, eng::Node* image) { addRedBackground(formatString("barrier_%d_2.png", n), image); }

void GameWorld::addGroundBackground(int n, eng::Node* image) { addRedBackground(formatString("ground_%d_2.png", n), image); }

// Stacks the hints downwards from the top edge: with a visible height of 1080 and a sprite 60
// high, they sit at y 1020, 960, 900, 840 and 780.
void GameWorld::addHintNote() {
    struct Hint {
        eng::Color3B tint;
        const char* caption;
    } hints[] = {{eng::Color3B(255, 0, 0), "变道音符"},
                 {eng::Color3B(0, 255, 0), "冲刺音符"},
                 {eng::Color3B(0, 0, 255), "冲刺结束"},
                 {eng::Color3B(0, 255, 255), "起飞音符"},
                 {eng::Color3B(255, 0, 255), "冲刺结束&&变道"}};
    float y = visibleSize.height;
    bool first = true;
    for (const Hint& hint : hints) {
        eng::Sprite* sprite = eng::Sprite::create("res/image/Note/Note.png");
        // The hints share one picture, so if a sprite cannot be made the remaining ones are given
        // up too.
        if (!sprite) return;
        const eng::Size size = sprite->getContentSize();
        y -= size.height;
        sprite->setPosition(eng::Vec2(size.width, y));
        sprite->setColor(hint.tint);
        if (first) sprite->setCascadeColorEnabled(false);
        first = false;
        auto* caption = eng::Label::createWithTTF(hint.caption, kFont, 24);
        caption->setAnchorPoint(eng::Vec2(0, 0.5f));
        caption->setPosition(eng::Vec2(size.width, size.height * 0.5f));
        sprite->addChild(caption);
        addChild(sprite, 1);
    }
}
