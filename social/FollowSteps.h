// What the follow dialogs and popups share: loading their scene file with its entry animation,
// titles coloured from the background, the follow mark with its stamp, the hand-over to the
// WeChat confirmation, and their Back key. Stateless; GL thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"
#include "social/ConfirmFollowUI.h"

class BaseLayer;
class TouchFlag;
namespace eng {
class Node;
namespace ui {
class Button;
}
}  // namespace eng

namespace follow_steps {

// The z order of a confirmation that takes a popup's place.
constexpr int kConfirmZ = 100;
// The follow reward the app pays on its return, gold.
constexpr int kFollowGold = 800;
// The tips' font size.
constexpr int kTipFontSize = 30;

using Handler = std::function<void(eng::Ref*, eng::ui::Widget::TouchEventType)>;

// `file` at the visible size, added to `owner`, playing `animation` once; null (and a log line)
// when the file cannot be loaded.
eng::Node* loadScene(eng::Node* owner, const char* file, const char* animation);
// A follow dialog's scene: `file` playing "In", its "Panel_1" scaled on long screens.
eng::Node* loadDialogScene(eng::Node* owner, const char* file);
// The follow dialogs' press feedback (opacity 100 while pressed, 255 after); whether the touch
// ended on the button.
bool pressFeedback(eng::ui::Widget* button, eng::ui::Widget::TouchEventType type);
// The marketing-popup handler of the follow popups, for a release while `flag` is set: the
// button sound; "CloseBT" or "CancleBT" closes; "OKBT" locks touches for 1 s and hands a
// Chinese player over to the WeChat confirmation, else runs `okElsewhere`.
void popupButton(BaseLayer* popup, TouchFlag& flag, eng::Ref* sender, eng::ui::Widget::TouchEventType type,
                 const std::function<void()>& okElsewhere);
// The text `name` under `root` shows the text of `textId`.
void setText(eng::Node* root, const char* name, const std::string& text, const char* screen);
// The button `name` under `root`, bound to `handler`; with `titleId` titled so. Null when missing.
eng::ui::Button* bindButton(eng::Node* root, const char* name, const char* titleId, const Handler& handler,
                            const char* screen);
// The title takes the colour and opacity of the background picture under the button.
void tintTitle(BaseLayer& layer, eng::ui::Button* button, eng::Node* background);
// "TID_MESSAGEBOX_COPIED" once the follow reward was paid in this run, else "..._FIRST".
const char* copiedTextId();
// The follow mark and the stored "FollowWechat" stamp (now, whole seconds), flushed.
void markFollow();
// A confirmation of `type` on the popup's parent at kConfirmZ in the popup's place; false (with a
// log line, the popup kept: its caller gives input back) when it cannot be made.
bool handOverToConfirmation(eng::Node* popup, ContactType type);
// The popups' Back: while `flag` is set (and no currency box is open) the press stops there,
// the button sound plays, the flag clears and `layer` removes itself.
void listenForBack(BaseLayer* layer, TouchFlag& flag);
// Removes `node` from its parent with cleanup, kept alive until the call returns.
void removeSelf(eng::Node* node);

}  // namespace follow_steps
