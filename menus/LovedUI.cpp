/*
 * Fills the loved-songs dialog and turns it, in place, from a song list into a difficulty choice.
 * init loads the scene tree and adds the rows; arrows and difficulty buttons carry their number as
 * a user object and, like the fixed buttons, report to buttonCallBack, which tells them apart by
 * tag. An arrow hides the list and stores its id in chosenSongId; a difficulty button then writes
 * song and chart to the save data and changes the scene. The song has to come first: without one a
 * difficulty does nothing.
 */
#include "menus/LovedUI.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "chartmode/MusicClassifyMgr.h"
#include "core/data/FormatString.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menus/GameSelectRole.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr const char* kScreen = "MylovedMusic";
constexpr const char* kTitleFont = "res/fonts/font3.ttf";
constexpr const char* kRowFont = "res/fonts/tswd.ttf";
constexpr const char* kRowImage = "res/common/white_block_rect.png";
constexpr const char* kIconImage = "res/common/browser.png";
constexpr const char* kArrowImage = "res/common/Arrow_01.png";
constexpr const char* kDifficultyFrame = "restore_frame.png";
constexpr float kArrowX = 498;
constexpr float kDifficultySpacing = 188;
constexpr float kFadeSeconds = 1.0f;

const char* pick(const char* cn, const char* other) { return GameHelper::isChinese() ? cn : other; }

// The id a row, an arrow or a difficulty carries; -1 when it carries none.
int carriedId(const eng::Node* node) {
    const auto* id = dynamic_cast<const eng::Integer*>(node->getUserObject());
    return id ? id->getValue() : -1;
}

// One button of the difficulty choice. Its number becomes the button's user object and, once
// tapped, the saved chartVariant, so it must be 1 or more to pass the check in buttonCallBack.
struct Difficulty {
    int number;  // the song's chart file
    const char* cn;
    const char* other;
    eng::Color3B color;
    float dx;  // from the list's x
};

// The numbers run against the screen order: EASY (3) stands 188 left of the list's x, NORMAL (2)
// on it and HARD (1) 188 right.
const Difficulty kDifficulties[] = {
    {1, "困难", "HARD", eng::Color3B(255, 0, 0), kDifficultySpacing},
    {2, "普通", "NORMAL", eng::Color3B(255, 255, 0), 0},
    {3, "简单", "EASY", eng::Color3B(0, 255, 0), -kDifficultySpacing},
};

}  // namespace

LovedUI* LovedUI::create() { return eng::createAutoreleased<LovedUI>(); }

bool LovedUI::init() {
    if (!eng::Layer::init()) return false;
    initLovedUI();
    // The press stops here, so the menu beneath does not act on it too.
    listenForBackKey([this] {
        AdsMgr::getInstance()->showInterstitial();
        // Removal may destroy the dialog, so nothing after it touches a member.
        removeFromParentAndCleanup(true);
        return true;
    });
    return true;
}

void LovedUI::initLovedUI() {
    eng::Node* scene = GameHelper::createCsbNode(kSceneFile, "", false);
    // init goes on after this return and still registers the back key, so even the empty dialog
    // can be closed.
    if (!scene) {
        eng::log("LovedUI: no \"%s\"; the dialog is empty", kSceneFile);
        return;
    }
    addChild(scene);
    root = GameHelper::findWidget<eng::ui::Layout>(scene, "root", kScreen);
    if (!root) return;
    frame = GameHelper::findWidget<eng::Node>(root, "vipBg", kScreen);
    if (__Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(root);
    if (frame) {
        if (auto* title = GameHelper::findWidget<eng::ui::Text>(frame, "t_title", kScreen)) {
            title->setString(pick("世界关卡收藏", "World Level Collection"));
            title->setFontName(kTitleFont);
        }
        // Replaces whatever tag the scene file gave the button with the one buttonCallBack
        // switches on. A button that was not found is passed over, so callers need no check.
        auto bind = [this](eng::ui::Button* button, int tag) {
            if (!button) return;
            button->setTag(tag);
            button->addTouchEventListener([this](eng::Ref* sender, TouchType type) { buttonCallBack(sender, type); });
        };
        auto* addLevels = GameHelper::findWidget<eng::ui::Button>(frame, "b_unlock", kScreen);
        if (addLevels) addLevels->setTitleText(pick("添加关卡", "Add Levels"));
        bind(addLevels, kAddLevelsTag);
        if (auto* subtitle = GameHelper::findWidget<eng::ui::Text>(frame, "t_supervalu", kScreen)) {
            subtitle->setString(pick("世界关卡精选", "Selected"));
        }
        bind(GameHelper::findWidget<eng::ui::Button>(frame, "CloseBT", kScreen), kCloseTag);
    }
    // Outside the frame check on purpose of order: the list is looked up under root, so it is
    // filled even when "vipBg" is missing.
    initConcessionsInfo();
}

void LovedUI::initConcessionsInfo() {
    list = root ? GameHelper::findWidget<eng::ui::ListView>(root, "ListView_1", kScreen) : nullptr;
    if (!list) return;
    MusicClassifyMgr* catalogue = MusicClassifyMgr::getInstance();
    // A loved id the catalogue lacks has no name to show (nor, likely, a chart): left out.
    std::vector<const MusicClassifyMgr::MusicClassifyMgrInfo*> songs;
    // Songs are collected first and the rows built afterwards, because the list's height depends
    // on how many ids survive the lookup. Nothing here filters repeats: an id that comes twice
    // gets two rows. atoi turns text that is no number into 0, which is then looked up like the
    // rest.
    for (const std::string& item : MusicClassifyMgr::getPartitionString(catalogue->getLoveSongIDs(), ",")) {
        const int musicId = std::atoi(item.c_str());
        if (const auto* song = catalogue->getMusicInfo(musicId)) {
            songs.push_back(song);
        } else {
            eng::log("LovedUI: loved song %d is not in the catalogue; it is not listed", musicId);
        }
    }
    // Counts only the songs kept, so dropped ids leave no blank space: three songs give 506 x 228.
    list->setInnerContainerSize(eng::Size(kRowWidth, kRowHeight * static_cast<float>(songs.size())));
    auto callback = [this](eng::Ref* sender, TouchType type) { buttonCallBack(sender, type); };
    for (size_t i = 0; i < songs.size(); ++i) {
        const int musicId = songs[i]->MusicID;
        eng::ui::ImageView* row = eng::ui::ImageView::create(kRowImage);
        row->setScale9Enabled(true);
        row->setContentSize(eng::Size(kRowWidth, kRowHeight));
        row->setColor(eng::Color3B(0, 0, 0));
        // Alternating strength stripes the list: the first row gets 100, the second 50, the third
        // 100.
        row->setOpacity(i % 2 == 1 ? 50 : 100);
        // With both cascades off, the row's black tint and low opacity stay on its background and
        // do not dim the icon, label and arrow added to it.
        row->setCascadeColorEnabled(false);
        row->setCascadeOpacityEnabled(false);
        list->pushBackCustomItem(row);

        float iconWidth = 0;
        if (eng::Sprite* icon = eng::Sprite::create(kIconImage)) {
            icon->setAnchorPoint(eng::Vec2(0, 0.5f));
            icon->setScale(0.9f);
            icon->setPosition(4, kRowHeight / 2);
            row->addChild(icon);
            // The unscaled width, though the icon is drawn at 0.9: an image 60 wide ends at 4 + 54
            // = 58 and the label starts at 68. Without an icon the width stays 0 and the label
            // starts at 8.
            iconWidth = icon->getContentSize().width;
        } else {
            eng::log("LovedUI: no image \"%s\"; the rows have no icon", kIconImage);
        }
        // Numbered by place among the rows shown, so a dropped id leaves no gap: if the second of
        // three is missing, the third reads "2.".
        eng::ui::Text* label = eng::ui::Text::create(
            formatString("%d.%s", static_cast<int>(i) + 1, MusicClassifyMgr::displayName(*songs[i]).c_str()), kRowFont,
            24);
        label->setAnchorPoint(eng::Vec2(0, 0.5f));
        label->setPosition(eng::Vec2(iconWidth + 8, kRowHeight / 2));
        row->addChild(label);

        eng::ui::Button* arrow = eng::ui::Button::create(kArrowImage);
        // Anchored by its right edge, which at x 498 stays 8 inside the 506 wide row.
        arrow->setAnchorPoint(eng::Vec2(1, 0.5f));
        arrow->setPosition(eng::Vec2(kArrowX, kRowHeight / 2));
        arrow->setTag(kArrowTag);
        arrow->setName("b_arrow");  // names let a script tap them
        // Carries the song id rather than the row index, because the songs vector is gone by the
        // time a tap arrives.
        arrow->setUserObject(eng::Integer::create(musicId));
        arrow->addTouchEventListener(callback);
        row->addChild(arrow);

        // buttonCallBack has no case for this tag: a tap on the row beside its arrow plays the
        // button sound and does nothing more.
        row->setTag(kRowTag);
        row->setUserObject(eng::Integer::create(musicId));
        row->setTouchEnabled(true);
        row->addTouchEventListener(callback);
    }
}

void LovedUI::buttonCallBack(eng::Ref* sender, TouchType type) {
    eng::Node* addLevels = frame ? frame->getChildByTag(kAddLevelsTag) : nullptr;
    if (type == TouchType::BEGAN) {
        if (addLevels) addLevels->setScale(0.95f);
        return;
    }
    if (type == TouchType::CANCELED) {
        if (addLevels) addLevels->setScale(1.0f);
        return;
    }
    // MOVED events end here; only a release goes on to the actions.
    if (type != TouchType::ENDED) return;
    if (addLevels) addLevels->setScale(1.0f);
    GameHelper::playButtonEffect();
    // The cast relies on this handler being registered on buttons and image views alone; a sender
    // of another kind would break it.
    auto* widget = static_cast<eng::ui::Widget*>(sender);
    switch (widget->getTag()) {
        case kAddLevelsTag:
            // Removed before the notification goes out, and possibly destroyed by then, so the
            // post uses only the shared centre and a constant.
            removeFromParentAndCleanup(true);
            eng::NotificationCenter::getInstance()->postNotification(kNotificationGoToWorldLevel);
            break;
        case kCloseTag:
            AdsMgr::getInstance()->showInterstitial();
            removeFromParentAndCleanup(true);
            break;
        case kArrowTag:
            // This hides the list but does not remove it, so the arrow's id can still be read
            // afterwards.
            showDifficultyChoice();
            // Kept here: only a difficulty writes the song to the save data, with its chart.
            chosenSongId = carriedId(widget);
            break;
        case kDifficultyTag: {
            const int variant = carriedId(widget);
            // Without a chosen song, or with a button that carries no number (-1), nothing is
            // saved and the dialog stays.
            if (chosenSongId < 0 || variant < 1) break;
            UserData* user = UserData::getInstance();
            user->librarySongId = chosenSongId;
            user->chartVariant = variant;
            user->playMode = 2;
            // Comes after the three writes, so the save data is already complete when the next
            // scene is created.
            eng::Director::getInstance()->replaceScene(
                eng::TransitionFade::create(kFadeSeconds, GameSelectRole::createScene()));
            break;
        }
        default:
            break;
    }
}

void LovedUI::showDifficultyChoice() {
    if (!list) return;
    if (frame) {
        if (auto* title = GameHelper::findWidget<eng::ui::Text>(frame, "t_title", kScreen)) {
            title->setString(pick("选择游戏难度", "Choose Game Difficulty"));
        }
        if (eng::Node* addLevels = frame->getChildByTag(kAddLevelsTag)) addLevels->setVisible(false);
    }
    // Once: a second arrow (of a touch already under way) changes the song, not the buttons.
    if (!list->isVisible()) return;
    // The list's visibility doubles as the record that the buttons exist: once hidden, the check
    // above stops a second set from being added.
    list->setVisible(false);
    // The buttons go to the list's parent: as children of the hidden list they would be hidden
    // too, and the list's position is given in the parent's space.
    eng::Node* parent = list->getParent();
    // Half the list's height above its position: a list at y 100 with height 400 puts the buttons
    // at y 300.
    const eng::Vec2 at(list->getPositionX(), list->getPositionY() + list->getContentSize().height / 2);
    for (const Difficulty& d : kDifficulties) {
        eng::ui::Button* button =
            eng::ui::Button::create(kDifficultyFrame, "", "", eng::ui::Widget::TextureResType::PLIST);
        button->setTitleText(pick(d.cn, d.other));
        button->setTitleFontSize(32);
        button->setOpacity(0);
        button->runAction(eng::FadeIn::create(0.3f));
        // Keeps the difficulty colour on the frame, so the title text is not tinted with it.
        button->setCascadeColorEnabled(false);
        button->setColor(d.color);
        button->setTag(kDifficultyTag);
        button->setName(formatString("b_difficulty_%d", d.number));
        button->setUserObject(eng::Integer::create(d.number));
        button->setPosition(eng::Vec2(at.x + d.dx, at.y));
        button->addTouchEventListener([this](eng::Ref* sender, TouchType type) { buttonCallBack(sender, type); });
        parent->addChild(button);
    }
}
