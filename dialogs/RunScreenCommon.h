// What the pause and results screens show alike: the layout of their three roots, the run's
// title, the press animation of a panel, the role's animation and portrait in place of the
// "s_girl" picture, and the share of a captured layer.
#pragma once

#include <functional>
#include <string>

class BaseUI;
namespace eng {
class Frame;
class Node;
class Sprite;
}  // namespace eng

namespace run_screen {

// "root", "leftRoot" and "rightRoot", direct children of `sceneNode`: scaled on screens longer
// than 16:9, else the halves sized 1136 x 640 and anchored to the left and right edges at half
// the visible height.
void layOutRoots(eng::Node* sceneNode);

// `frameName` under `sceneNode` plays the press animation "res/scene/pree_btn_frame.csb", whose
// frame events go to `onEvent` ("actionOver" at its end); `iconName` plays `iconFile`.
void playPress(eng::Node* sceneNode, const char* frameName, const char* iconName, const char* iconFile,
               std::function<void(eng::Frame*)> onEvent);

// The community panel: on a Chinese device the community popup over `screen`, else `pageUrl`.
void openCommunity(eng::Node* screen, const char* pageUrl);

// Whether `frame` is the frame event `name`.
bool isEvent(eng::Frame* frame, const char* name);

// The title of the run: in chart mode the chosen catalogue song's display name ("" with a log
// line naming `screen` when it is not in the catalogue), else the level's name in upper case.
std::string runTitle(int levelId, const char* screen);
// "t_cover" shows `title` in the font of the device's language, "LevelParent" 80 wider.
void showTitle(eng::Node* sceneNode, const std::string& title);

// Hides `girl` and puts the role's skeletal animation and its portrait beside it, in its parent.
void placeRole(eng::Sprite* girl, int roleId);

// Adds the QR picture to `target` (scaled to a height of 142 at the lower right), captures
// `target` into "screenshoot.png" through `capturer`, hands the picture with the game's title,
// text and store link to the share of the device's language, then removes the QR picture and
// calls `done`.
void shareCapture(BaseUI& capturer, eng::Node* target, std::function<void()> done);

}  // namespace run_screen
