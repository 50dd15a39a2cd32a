// The loved-songs dialog over the main menu ("MylovedMusic.csb"): the list of loved songs with
// their display names, a row's arrow turning it into the choice of HARD, NORMAL and EASY, and
// "Add Levels", which closes it and turns the menu's carousel to the world level (it posts
// "goToWorldLevel"). A difficulty sets up the chart run and fades to role selection. Owned by
// the menu it is added to; it removes itself.
#pragma once

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

namespace eng {
class Sprite;
namespace ui {
class Layout;
class ListView;
}  // namespace ui
}  // namespace eng

class LovedUI : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "MylovedMusic.csb";
    static constexpr int kAddLevelsTag = 10;  // "b_unlock"
    static constexpr int kCloseTag = 11;      // "CloseBT"
    static constexpr int kArrowTag = 12;
    static constexpr int kRowTag = 13;
    static constexpr int kDifficultyTag = 14;
    static constexpr float kRowWidth = 506;
    static constexpr float kRowHeight = 76;

    static LovedUI* create();
    bool init() override;
    // The frame and its texts and buttons, then the list.
    void initLovedUI();
    // One row per loved id the catalogue holds, in the list's order.
    void initConcessionsInfo();
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    eng::ui::ListView* getList() const { return list; }
    // The song whose arrow was tapped, -1 before; written to the save data only with a difficulty.
    int getChosenSongId() const { return chosenSongId; }

protected:
    friend class eng::Creator;
    LovedUI() = default;

private:
    void showDifficultyChoice();

    eng::Node* frame = nullptr;  // "vipBg" (non-owning: in the scene-file tree)
    eng::ui::Layout* root = nullptr;
    eng::ui::ListView* list = nullptr;
    int chosenSongId = -1;
};
