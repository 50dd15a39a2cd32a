// What the SOS autoplay help of both play layers shares: the choice a press of "btnSos" makes,
// the rising price, the sweep that opens a help, the gold-shortage and paid-use boxes on
// "res/scene/GameGeneralPop.csb", and the finger of the tutorial's start tip. The layers keep
// their own state and pause, resume and count down themselves through the callbacks.
#pragma once

#include <functional>

#include "core/media/SoundMgr.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace eng {
class Node;
class Sprite;
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace eng

namespace sos_help {

constexpr int kPrice = 400;  // a paid use needs more gold than this
constexpr int kTradeGold = 400;
constexpr int kTradeDiamonds = 1;
constexpr int kSeconds = 12;
constexpr int kFingerTag = 123;  // the start tip's finger on the HUD root
constexpr int kOverlayZ = 100;
constexpr const char* kTimerKey = "updateSosTimes";
constexpr const char* kStartSound = "effect/sos_start.mp3";

// What a press of the SOS button does now, first match: the tutorial is not finished (a use
// that costs nothing), a free use is left, the gold is 400 or less, the paid-use box was never
// shown, else a paid use at once.
enum class Use { Tutorial, Free, Shortage, FirstPaid, Paid };
Use chooseUse();
bool tutorialDone();

// Takes the price and shows "-400" rising from `button` and fading.
void payAtButton(eng::Node* button);

// A layer's own steps for a press of the button.
struct PressSteps {
    std::function<void()> leaveTutorialTip;  // the tutorial's help: the run resumed from its tip
    std::function<void()> pauseRun;          // before a box
    std::function<void()> start;             // sosStart
    std::function<void()> shortage;          // sosNotGolds
    std::function<void()> firstPaid;         // showNotGoldsTpis(false)
};
// The touch callback of "btnSos": its press scale, and on a press the use chooseUse names
// (free uses counted, the price paid) unless `blocked` (dead, finished or paused). A release
// leaves the button untouchable until the layer makes it touchable again.
void onButtonTouch(eng::ui::Widget* button, eng::ui::Widget::TouchEventType type, bool blocked,
                   const PressSteps& steps);
// The first steps of a help on `layer`: the sound, the SOS flag, the button hidden and
// untouchable, the sweep. Gives the help's seconds.
int beginHelp(eng::Node* layer, eng::ui::Widget* button, const eng::Size& visible, const eng::Color3B& color);
// The sweep across `layer` (W × H visible) at z 100, tinted `color`; it removes itself. A
// missing frame "speedBg.png" leaves it out with a log line.
void addSweep(eng::Node* layer, const eng::Size& visible, const eng::Color3B& color);

// The gold-shortage box on `layer` at z 100. Cancel or back: onCancel, the box goes. OK: with a
// diamond, 1 diamond for 400 gold, onTraded, the box goes; without, a tip and the box stays.
// False, with a log line, when the scene file is missing (nothing is added).
bool openShortageBox(eng::Node* layer, std::function<void()> onCancel, std::function<void()> onTraded);
// The paid-use box (after a trade or the first paid use); marks it shown. Cancel or back:
// onCancel, no gold taken. OK: 400 gold taken, then onConfirm. The box goes either way. False
// as above.
bool openPaidUseBox(eng::Node* layer, bool afterTrade, std::function<void()> onCancel,
                    std::function<void()> onConfirm);

// The start tip's finger under `sosButton`, tagged 123 on `hudRoot` at z 10, pulsing.
eng::Sprite* addFingerGuide(eng::Node* hudRoot, const eng::Node* sosButton);

// The HUD nodes a running help uses (any may be missing).
struct HelpHud {
    eng::Node* hudRoot;           // holds "TipImageView", "pauseLayout" and "s_sosTouch"
    eng::ui::Widget* button;      // "btnSos"
    eng::Node* warning;           // "sosWarningRoot"
    eng::ui::Text* secondsText;   // "t_sosTimes"
};

// One 1 s tick of a running help, `seconds` counting down from 12: the warning blinks at the
// 9th tick; at the 11th the button fades back in, touchable unless the tutorial is unfinished
// (then `showTutorialOver` runs and the countdown that ends the tip makes it touchable); from
// the 12th the SOS flag is cleared and true is answered: the caller stops its timer.
bool tick(int& seconds, const HelpHud& hud, const std::function<void()>& showTutorialOver);

// The tutorial's tip on the HUD of a paused run: "TipImageView" shown and resumed, with the
// button's actions. over: the closing text, and the first touch on "pauseLayout" marks the
// tutorial finished and runs `onFinished`. Else the opening text and the finger.
void showTutorialTip(const HelpHud& hud, bool over, std::function<void()> onFinished);
// The opening tip taken away by the press that starts the tutorial's help.
void hideTutorialTip(eng::Node* hudRoot);

// ---- The layers' own functions, for either play layer `L` (its public run flags isDead,
// isComplete, isPause and isSosTutorial, its pause and resume, gameCountdown, gaemContinue and
// the SOS functions).

// sosButtonCallBack.
template <typename L>
void pressButton(L& layer, eng::ui::Widget* button, eng::Node* hudRoot, eng::ui::Widget::TouchEventType type) {
    PressSteps steps;
    steps.leaveTutorialTip = [&layer, hudRoot] {
        hideTutorialTip(hudRoot);
        SoundMgr::getInstance()->resumeAll();
        layer.isSosTutorial = false;
        layer.isPause = false;
        layer.doResume();
    };
    steps.pauseRun = [&layer] {
        layer.doPause(true);
        layer.isPause = true;
        SoundMgr::getInstance()->pauseAll();
    };
    steps.start = [&layer] { layer.sosStart(); };
    steps.shortage = [&layer] { layer.sosNotGolds(); };
    steps.firstPaid = [&layer] { layer.showNotGoldsTpis(false); };
    // From the finish on (completed, the results on their way) a help would be paid for nothing.
    const bool finished = layer.isComplete || layer.tally().completeCount == 1;
    onButtonTouch(button, type, layer.isDead || finished || layer.isPause, steps);
}

// sosNotGolds: cancel counts down to the run without help, a trade opens the paid-use box.
template <typename L>
void shortageBox(L& layer) {
    const bool shown = openShortageBox(
        &layer, [&layer] { layer.gameCountdown(false); }, [&layer] { layer.showNotGoldsTpis(true); });
    // A run paused for a box that cannot show must not stay paused.
    if (!shown) layer.gameCountdown(false);
}

// showNotGoldsTpis: OK after a trade helps at once, else after the countdown.
template <typename L>
void paidUseBox(L& layer, bool afterTrade) {
    const bool shown = openPaidUseBox(
        &layer, afterTrade, [&layer] { layer.gameCountdown(false); },
        [&layer, afterTrade] {
            if (!afterTrade) {
                layer.gameCountdown(true);
                return;
            }
            layer.isPause = false;
            layer.doResume();
            layer.gaemContinue();
            SoundMgr::getInstance()->resumeAll();
            layer.sosStart();
        });
    if (!shown) layer.gameCountdown(false);
}

// showSOSTutorial: the run paused under the tip; the closing tip's touch counts down to the run.
template <typename L>
void tutorialTip(L& layer, const HelpHud& hud, bool over) {
    SoundMgr::getInstance()->pauseAll();
    layer.isSosTutorial = true;
    layer.doPause(true);
    showTutorialTip(hud, over, [&layer] {
        layer.gameCountdown(false);
        layer.isSosTutorial = false;
    });
}

}  // namespace sos_help
