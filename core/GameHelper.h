// Static helpers shared by every screen. The daily discount pack: the main menu draws a new
// one when the day changes and it is stored in the save data. Stateless; GL thread only.
#pragma once

#include <string>
#include <vector>

#include "core/ConcessionsInfo.h"
#include "core/FormatString.h"
#include "engine/Color.h"
#include "engine/Geometry.h"

namespace eng {
class Image;
class Node;
namespace ui {
class Layout;
}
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

    static std::string getMusicName(int n);
    static std::string getCdFileName(int n);
    static std::string getModelString(int mode);
    static std::string getChannelName(int n);
    static eng::Color3B getColor();
    static eng::Color3B getLevelBgColor(int index);
    // Base path of a role's running skeleton (callers add ".json" / ".atlas"); "" for others.
    static std::string getAnimationFileName(int roleId);

    // --- Unlock queries: every level and role is open ---------------------------------------
    static bool levelIsUnlock(int levelId);
    static bool roleIsUnlock(int roleId);
    static bool isAllUnlock();
    static std::vector<int> getNotUnlockLevelID();
    static std::vector<int> getNotUnlockRoleID();

    // --- Time, scale and small helpers ------------------------------------------------------
    static int chgTimeToDay(long t);
    static int nowTimeTo24Difference();
    static bool isSetSystemTime(long seconds, std::string key);
    static void updateUserHandsetRunTime();
    static std::vector<int> getPartitionString(std::string text, const char* delimiters);
    static float twoPointDist(eng::Vec2 a, eng::Vec2 b);
    static bool Approximately(float a, float b);
    static void addPetNode(int, eng::ui::Layout*, int);
    static void doShare();
};

