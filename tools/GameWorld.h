// The level editor scene: a level picker, then the editor around the level's map layer
// (GameMaps): the grid, the tool panels, the five lists (segment labels, edit buttons, the
// ground, barrier and ornament palettes), the judge-window fields and the note palette. Touches,
// the mouse wheel and the keys drive the map layer; test play hands the level files of the
// writable directory to the run. Also the registry of the ornament animations that the map
// layer plays on the pieces by name.
//
// GameWorldScene.cpp holds set-up, the picker, the tool buttons and input; GameWorldLists.cpp
// the lists, palettes and the save confirmation; GameWorld.cpp the animation registry.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/Event.h"
#include "engine/nodes/Layer.h"

class GameMaps;

namespace eng {
class Event;
class EventMouse;
class Label;
class Ref;
class Scene;
class Sprite;
class Touch;
namespace ui {
class ListView;
class Text;
class TextField;
class Widget;
}  // namespace ui
}  // namespace eng

class GameWorld : public eng::Layer {
public:
    static constexpr int kPickerTag = 23;
    static constexpr int kOverlayTag = 125;  // the save confirmation and the save-first notice
    static constexpr int kSegmentBeats = 200;
    static constexpr int kMaxBeat = 100000;  // the run reads no chart past this beat
    static constexpr float kWheelStep = 15;
    static constexpr const char* kFont = "res/fonts/tswd.ttf";

    static eng::Scene* createScene();
    static GameWorld* create();
    ~GameWorld() override;
    bool init() override;

    // Adds every ornament animation of the editor (frames of the loaded "ornament_%d" sheets,
    // and the shark cut from its image files) to the engine's animation cache under its name,
    // replacing an earlier one. A missing frame is left out with a log line; an entry left
    // without frames is not added.
    static void loadAnimation();

    // ---- The picker and the editor (GameWorldScene.cpp)
    void addSelectLevelLayer();
    void menuFontCallBack(eng::Ref* item);
    void loadGameWorldUI();
    void btnCallBack(eng::Ref* widget, int touchType);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onKeyReleased(eng::EventKeyboard::KeyCode code, eng::Event* event);
    void onMouseScroll(eng::EventMouse* event);
    void isCompositeKey();
    void moveGridding(float dx);

    // ---- Lists and palettes (GameWorldLists.cpp)
    void initLabelListView();
    void initLabelListItem(eng::ui::Widget* item, int segmentCount, int index);
    void labelCallBack(eng::Ref* label, int touchType);
    void initButtonListView();
    void initButtonListItem(eng::ui::Widget* item, int index);
    void listButtonCallBack(eng::Ref* entry, int touchType);
    void updateLoadText();
    void showIsSave();
    void buttonCallBack(eng::Ref* item);
    void initGroundListView();
    void initBarrierListView();
    void initOrnamentListView();
    void initGroundListItem(eng::ui::Widget* item, int n);
    void initBarrierListItem(eng::ui::Widget* item, int n);
    void initOrnamentListItem(eng::ui::Widget* item, int n);
    void barrierCallBack(eng::Ref* item, int touchType);
    void initNote();
    void noteCallBack(eng::Ref* button, int touchType);
    // Helpers that nothing calls.
    void markCallBack(eng::Ref* widget, int touchType);
    void hideText(int count, eng::Node* a, eng::Node* b);
    void hideText(eng::Node* item);
    void addBarrierBackground(int n, eng::Node* image);
    void addGroundBackground(int n, eng::Node* image);
    void addHintNote();

    // ---- What a look from outside (tests, the host) needs
    GameMaps* getMapLayer() const { return mapLayer; }
    bool getIsPickerShown() const { return isPickerShown; }
    bool getIsHorizontalScroll() const { return isHorizontalScroll; }
    bool getIsMovePanelIn() const { return isMovePanelIn; }
    bool getIsGridHidden() const { return isGridHidden; }
    bool getIsListPanelOut() const { return isListPanelOut; }
    bool getIsOrnamentListIn() const { return isOrnamentListIn; }
    const std::vector<int>& getReleasedKeys() const { return releasedKeys; }
    eng::ui::ListView* getSegmentListView() const { return segmentListView; }
    eng::ui::ListView* getBarrierListView() const { return barrierListView; }
    eng::ui::ListView* getButtonListView() const { return buttonListView; }
    eng::ui::ListView* getGroundListView() const { return groundListView; }
    eng::ui::ListView* getOrnamentListView() const { return ornamentListView; }
    eng::ui::Widget* getRootWidget() const { return rootWidget; }
    eng::ui::Widget* getGridding1() const { return gridding1; }
    eng::ui::Widget* getGridding2() const { return gridding2; }
    eng::Node* getMovePanel() const { return movePanel; }
    eng::Node* getMoveMapsPanel() const { return moveMapsPanel; }
    eng::ui::Text* getCurrentSegmentLabel() const { return currentSegmentLabel; }
    eng::ui::Text* getLoadText() const { return loadText; }
    eng::ui::Text* getDeleteText() const { return deleteText; }
    eng::ui::Text* getCopyText() const { return copyText; }
    eng::ui::Text* getMultiselectText() const { return multiselectText; }
    eng::Label* getLevelLabel() const { return levelLabel; }
    eng::ui::Widget* getSelectedNoteButton() const { return selectedNoteButton; }
    eng::ui::TextField* getPerfectField() const { return perfectField; }
    eng::ui::TextField* getGoodField() const { return goodField; }
    eng::ui::TextField* getCoolField() const { return coolField; }
    const std::vector<eng::Sprite*>& getGridLines() const { return gridLines; }

protected:
    friend class eng::Creator;
    GameWorld() = default;

private:
    // The level being edited: the level order's entry at the stored index.
    static int currentLevel();
    int currentEndBeat() const;
    bool isOverlayShown() const;
    bool isJudgeFieldFocused() const;
    void addOverlay(eng::Node* overlay);
    void setLevelLabel();
    eng::ui::Widget* cloneTemplate(eng::ui::ListView* list);
    eng::ui::Widget* clonePaletteItem(eng::ui::ListView* list);
    void fillPalette(eng::ui::ListView* list, const std::string& format, int level,
                     void (GameWorld::*build)(eng::ui::Widget*, int));
    void setPaletteItem(eng::ui::Widget* item, const std::string& frameName, int type, int n);
    void showNotice(const char* text);
    void clearNoteChoice();
    void bindButton(eng::Node* under, const std::string& name, int tag);

    eng::Size visibleSize;
    bool isFirstLevelChoice = true;
    bool isPickerShown = true;
    bool isMovePanelIn = true;
    bool isGridHidden = false;
    bool isOrnamentListIn = true;
    bool isListPanelOut = false;
    bool isHorizontalScroll = true;
    GameMaps* mapLayer = nullptr;  // non-owning: a child of this layer
    eng::ui::ListView* segmentListView = nullptr;
    eng::ui::ListView* barrierListView = nullptr;
    eng::ui::ListView* buttonListView = nullptr;
    eng::ui::ListView* groundListView = nullptr;
    eng::ui::ListView* ornamentListView = nullptr;
    eng::ui::Widget* listItemTemplate = nullptr;
    eng::ui::Widget* rootWidget = nullptr;
    eng::ui::Widget* gridding1 = nullptr;
    eng::ui::Widget* gridding2 = nullptr;
    eng::Node* movePanel = nullptr;
    eng::Node* listPanel = nullptr;
    eng::Node* textPanel = nullptr;
    eng::Node* moveMapsPanel = nullptr;
    eng::ui::Text* currentSegmentLabel = nullptr;
    eng::ui::Text* loadText = nullptr;
    eng::ui::Text* multiselectText = nullptr;
    eng::ui::Text* copyText = nullptr;
    eng::ui::Text* deleteText = nullptr;
    eng::Label* levelLabel = nullptr;
    eng::ui::Widget* selectedNoteButton = nullptr;
    unsigned labelBeatCounter = 0;
    eng::ui::TextField* perfectField = nullptr;
    eng::ui::TextField* goodField = nullptr;
    eng::ui::TextField* coolField = nullptr;
    std::vector<int> releasedKeys;
    std::vector<eng::Sprite*> gridLines;  // one reference each
    eng::Node* saveOverlay = nullptr;     // non-owning: the confirmation while it shows
};
