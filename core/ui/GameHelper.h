// Static helpers shared by every screen. The daily discount pack: the main menu draws a new
// one when the day changes and it is stored in the save data. Stateless; GL thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/FormatString.h"
#include "core/save/ConcessionsInfo.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

struct RaffleRewardsInfo;

namespace eng {
class ActionTimeline;
class Image;
class LayerColor;
class Node;
class Sprite;
namespace ui {
class Layout;
class Text;
}  // namespace ui
}  // namespace eng

class GameHelper {
public:
    // Draws today's pack and stores it in the save data (which saves the document).
    static void randConcessionsInfo();
    // A locked level (role) to offer, not the first one of the stored pack when another exists.
    static int randConcessionsLevelID();
    static int randConcessionsRoleID();
    static int randConcessionsGoldNumber();        // 4000, 22000, 50000 or 170000
    static std::string randConcessionsDiscount();  // "6.5" … "9"

    // The draw itself, apart from the save data: two goods from the locked levels and roles
    // (gold when none is left) and a label. `stored` is the pack being replaced.
    static ConcessionsInfo drawConcessionsInfo(const std::vector<int>& lockedLevels,
                                               const std::vector<int>& lockedRoles,
                                               const ConcessionsInfo& stored);
    // A random entry of `candidates`, drawn again (a bounded number of times) while it equals
    // the first entry of `stored`, the stored pack's list of the same kind; -1 without candidates.
    static int drawConcessionsId(const std::vector<int>& candidates, const std::vector<int>& stored);

    // --- Nodes ------------------------------------------------------------------------------
    // Appends every descendant of `node` in depth-first pre-order (a child, its descendants,
    // then its next sibling). The list does not own the nodes: use it before the tree changes.
    static void getChildren(eng::Node* node, std::vector<eng::Node*>& out);
    // The first descendant in that order named `name`, or null.
    static eng::Node* getChild(eng::Node* node, const std::string& name);
    // The screens' widget lookup: getChild's find as a T. When there is none, or it is of another
    // kind, null and a log line with `screen` (the root's description when empty) and `name`.
    template <typename T>
    static T* findWidget(eng::Node* root, const std::string& name, const std::string& screen = "") {
        eng::Node* node = getChild(root, name);
        T* found = dynamic_cast<T*>(node);
        if (!found) logMissingWidget(root, node, name, screen);
        return found;
    }

    // --- Scene files ------------------------------------------------------------------------
    // The file's tree at the visible size, laid out, its texts in the system font; null (and
    // a log line) when the file is missing.
    static eng::Node* createCsb(const std::string& file);
    // The same, running the file's timeline (`animation`, or the whole one when empty).
    static eng::Node* createCsbNode(const std::string& file, const std::string& animation, bool loop);
    // The file's timeline, started but not yet run by any node; null without one.
    static eng::ActionTimeline* createActionTimeline(const std::string& file, const std::string& animation,
                                                     bool loop);
    // `node` (or its descendant `childName`) plays the whole timeline of `file` once.
    static eng::ActionTimeline* runButtonAction(eng::Node* node, std::string file);
    static eng::ActionTimeline* runButtonAction(eng::Node* root, std::string childName, std::string file);
    // Texts and button titles below `node` take the system font "Arial".
    static void setChildTextsFont(eng::Node* node);

    // --- Feedback ---------------------------------------------------------------------------
    static constexpr int kPopupZOrder = 100;
    static constexpr int kLoadingLayoutTag = 25536;

    // A short vibration and the button sound; every button handler calls it first.
    static void playButtonEffect();
    // A toast on the running scene; it posts "backMenu" and goes when its animation ends.
    // `node` and `flag` are kept with its handler and change nothing.
    static void addTipUI(const std::string& text, int fontSize, eng::Node* node, bool flag);
    // A text that rises 150 points over 1 s while it fades in, then goes.
    static void showTextTips(eng::Node* parent, std::string text);
    // The one-button popup: a title, a text and an OK button that closes it.
    static void showMessage(eng::Node* parent, std::string title, std::string text);
    // The marketing popup on `parent`. This and upNumbersTextAction open other subsystems'
    // screens, so they are defined in core/app (GameHelperScreens.cpp).
    static void showUpdateWindow(eng::Node* parent);
    // The busy overlay (tag 25536) on the running scene; with `autoRemove` it goes after
    // `delay` seconds, with the win sound when asked. It does not take touches.
    static void addloadingLayout(eng::Node* node, bool autoRemove, float delay, bool playWinSound);
    // A black layer of `opacity` over the visible area, on `parent` at the popup z order, with
    // the turning busy mark in its centre; with `swallowTouches` it takes every touch. Null
    // without a parent.
    static eng::LayerColor* addBusyOverlay(eng::Node* parent, uint8_t opacity, bool swallowTouches);
    // `dialog` takes every touch while it is on the scene, so nothing beneath it acts.
    static void swallowTouches(eng::Node* dialog);
    // Counts `label` from `from` to `to` in at most `maxSteps` steps over `duration` seconds;
    // a rising count may send as many coins (or diamonds) flying to it.
    static void upNumbersTextAction(eng::ui::Text* label, int from, int to, bool isGold, bool flyCoins,
                                    int maxSteps, float duration);
    // A heart that drifts by `offset` and fades out over 0.5 s; it stays, invisible.
    static void lostHeartAction(eng::Node* parent, eng::Vec2 position, eng::Vec2 offset);
    static eng::Sprite* getQRCodeSprite();

    // --- Pixel colours (RGBA8888 images, rows from the top) ---------------------------------
    // `node`'s position taken from its parent's space into `reference`'s; negatives become 0.
    static eng::Vec2 nodeToParentSpace(eng::Node* reference, eng::Node* node);
    // The pixel under `point` by the background images' rule; transparent black outside.
    static eng::Color4B getImagePointRGB(eng::Vec2 point, eng::Image* image);
    // Gives `node` the colour and opacity of the pixel under it.
    static void setNodeRGB(eng::Node* reference, eng::Node* node, eng::Image* image);

    // True while the app is in the background, or while the running song level is paused.
    static bool getIsGamePause();
    // Shrinks `node` on screens wider than 1136 x 640.
    static void setScaleByScreenSize(eng::Node* node);

    // --- Level and role orders, names and colours -------------------------------------------
    static constexpr int kLevelCount = 25;  // level 25 is the world level
    static constexpr int kRoleCount = 10;

    // Level ids in carousel order; the saved selected-music id indexes it.
    static std::vector<int> getLevelIdSort();
    // The level at `index` of that order; the first entry (with a log line) when out of range.
    static int getLevelIdAt(int index);
    // Pet ids; entry r - 1 is the pet of role r.
    static std::vector<int> getRolePetIdSort();
    // The pet of role `roleId` (1..10); the first entry (with a log line) when out of range.
    static int getRolePetId(int roleId);

    // Whether the device's language is Chinese: the screens pick their texts and fonts by it.
    static bool isChinese();

    static std::string getMusicName(int n);
    static std::string getCdFileName(int n);
    static std::string getModelString(int mode);
    static std::string getChannelName(int n);
    static eng::Color3B getColor();
    static eng::Color3B getLevelBgColor(int index);
    // Base path of a role's running skeleton (callers add ".json" / ".atlas"); "" for others.
    static std::string getAnimationFileName(int roleId);
    // Music_Name / Role_Name of the collection tables; "" without a row.
    static std::string getLevelName(int levelId);
    static std::string getRoleName(int roleId);
    // `label` shows the name of the level `first + offset - 3`, wrapped into 1..25, as its tag.
    static void setMusicName(int first, eng::ui::Text* label, int offset);

    // --- Menu cells -------------------------------------------------------------------------
    // Fills carousel cell `cell` (0..6) for the level order index `currentIndex` (0..24).
    static void setCdSpriteFram(int cell, eng::ui::Layout* cellLayout, int currentIndex);
    // Fills a role cell: a picture, or with mode 0 the role's standing animation (tag 12).
    static void addGirlAnimation(int mode, eng::ui::Layout* cellLayout, int currentIndex);

    // --- Unlock queries: every level and role is open ---------------------------------------
    static bool levelIsUnlock(int levelId);
    static bool roleIsUnlock(int roleId);
    static bool isAllUnlock();
    static std::vector<int> getNotUnlockLevelID();
    static std::vector<int> getNotUnlockRoleID();
    // Whether the fragments collected reach the collection row's Need_Number; false without one.
    static bool levelIsCollectionPlena(int levelId);
    static bool roleIsCollectionPlena(int roleId);
    // The lottery prizes that can still be drawn, in id order (table-owned rows).
    static std::vector<RaffleRewardsInfo*> loadRewardsInfo();

    // --- Time, scale and small helpers ------------------------------------------------------
    static int chgTimeToDay(long t);
    static int nowTimeTo24Difference();
    static bool isSetSystemTime(long seconds, std::string key);
    // True (and `key` restamped) unless less than `span` seconds of phone uptime passed since
    // the stamp of `key`.
    static bool isReachTime(long span, std::string key);
    // When the phone booted, seconds since the epoch.
    static long getUserStartingUpTime();
    static void updateUserHandsetRunTime();
    static std::vector<int> getPartitionString(std::string text, const char* delimiters);
    static float twoPointDist(eng::Vec2 a, eng::Vec2 b);
    static bool Approximately(float a, float b);
    static void addPetNode(int, eng::ui::Layout*, int);
    static void doShare();

private:
    static void logMissingWidget(eng::Node* root, eng::Node* found, const std::string& name,
                                 const std::string& screen);
};

