// GameMapsLayer: the SOS autoplay: the button and its prices, the gold-shortage dialog and the
// price tip, the 12 s of play by itself and the SOS tutorial.
#include <functional>
#include <initializer_list>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/save/SettingKeys.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "run/GameMapsLayer.h"
#include "run/SosHelp.h"

// Ties the SOS help to this layer: sos_help does the work on the widgets and dialogs handed to it,
// while the layer keeps the timers. sosStart begins the help and runs two one-second timers from
// the same starting number, one for the autoplay countdown and one for updateSosTimes. The latter
// stops its own timer when tick returns true.
void GameMapsLayer::sosButtonCallBack(eng::Ref* /*sender*/, TouchEventType type) {
    sos_help::pressButton(*this, sosButton, uiNode, type);
}

void GameMapsLayer::sosStart() {
    sosTime = sos_help::beginHelp(this, sosButton, visibleSize, GameHelper::getLevelBgColor(levelId));

    // An SOS replaces a running post-revive assist.
    isAutoPlay = false;
    autoTime = sosTime;
    autoTimer->setPercentage(100);
    autoTimer->setVisible(true);
    autoTimeLabel->setString(formatString("%d", autoTime));
    // Removed before it is scheduled again, so the countdown of an earlier assist does not go on
    // with its old rhythm. The SOS timer below is restarted in the same way.
    unschedule("autoCountdown");
    schedule([this](float dt) { autoCountdown(dt); }, 1.0f, "autoCountdown");

    sosTimesText->setVisible(false);
    unschedule(sos_help::kTimerKey);
    schedule([this](float dt) { updateSosTimes(dt); }, 1.0f, sos_help::kTimerKey);
}

void GameMapsLayer::updateSosTimes(float /*dt*/) {
    // The callback lets tick show the tutorial in its closing form; tick's result alone decides
    // whether this timer goes on.
    if (sos_help::tick(sosTime, {uiNode, sosButton, sosWarningRoot, sosTimesText}, [this] { showSOSTutorial(true); })) {
        unschedule(sos_help::kTimerKey);
    }
}

void GameMapsLayer::sosNotGolds() { sos_help::shortageBox(*this); }

void GameMapsLayer::showNotGoldsTpis(bool afterTrade) { sos_help::paidUseBox(*this, afterTrade); }

void GameMapsLayer::showSOSTutorial(bool over) {
    sos_help::tutorialTip(*this, {uiNode, sosButton, sosWarningRoot, sosTimesText}, over);
}
