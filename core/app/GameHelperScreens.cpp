// GameHelper's members that open other subsystems' screens: the marketing popup and the
// count-up's flying coins. Declared with the rest in core/ui/GameHelper.h; defined here, as
// core/app is the one core folder that reaches other subsystems.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ui/GameHelper.h"
#include "dialogs/CoinFlyUI.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "social/GameMarketinPop.h"

void GameHelper::showUpdateWindow(eng::Node* parent) {
    if (!parent) return;
    // The parent takes the popup over; if creation fails, nothing is shown.
    if (GameMarketinPop* pop = GameMarketinPop::create(2)) parent->addChild(pop, kPopupZOrder);
}

// Counts a label from one number to another by queuing delayed text changes, optionally with
// flying coins when the number rises.
void GameHelper::upNumbersTextAction(eng::ui::Text* label, int from, int to, bool isGold, bool flyCoins,
                                     int maxSteps, float duration) {
    if (!label) return;
    // Worked out in 64 bits, as the distance from -2000000000 to 2000000000 does not fit an int.
    const int64_t span = std::llabs(static_cast<int64_t>(to) - from);
    // No more steps than units to cover, so a step is never 0. A negative maxSteps counts as 0 and
    // sets the final number at once.
    const int count = static_cast<int>(std::min<int64_t>(span, std::max(maxSteps, 0)));
    if (count == 0) {
        label->setString(std::to_string(to));
        return;
    }
    const int step = static_cast<int>((static_cast<int64_t>(to) - from) / count);
    if (step > 0 && flyCoins) {
        // The label's position is in its parent's space, while the coins are added to the scene
        // and need world coordinates.
        eng::Vec2 world = label->getParent() ? label->getParent()->convertToWorldSpace(label->getPosition())
                                             : label->getPosition();
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        CoinFlyUI* fly = CoinFlyUI::create(isGold, world, count);
        if (scene && fly) scene->addChild(fly, kPopupZOrder);
    }
    for (int i = 1; i <= count; ++i) {
        // The division drops the remainder and the last step makes it up: 100 to 205 in 10 steps
        // shows 110, 120 and so on to 190, then 205.
        const int value = i == count ? to : static_cast<int>(static_cast<float>(from) + static_cast<float>(step) * i);
        // The sequences run side by side with growing delays, so the last one fires exactly at
        // duration.
        label->runAction(eng::Sequence::create(
            eng::DelayTime::create(static_cast<float>(i) * duration / static_cast<float>(count)),
            eng::CallFunc::create([label, value] { label->setString(std::to_string(value)); })));
    }
}
