// What the popups' openers rely on: Back closes them and goes no further, and the closes post what
// their callers listen for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ui/EventNames.h"
#include "economy/ConcessionsGiftUI.h"
#include "social/ComingSoonUI.h"
#include "social/ConfirmFollowUI.h"
#include "social/FollowPopup.h"
#include "social/FollowUI.h"
#include "social/GameMarketinPop.h"
#include "social/GameAboutLayer.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::CustomEventRecorder;
using testing_support::SceneHarness;
using testing_support::NotificationRecorder;
using Key = eng::EventKeyboard::KeyCode;

class SocialPopupsTest : public SceneHarness {};

// Each popup a menu opens over itself takes the Back press: it closes, and the screen beneath
// does not act on the same press.
TEST_F(SocialPopupsTest, EveryPopupClosesOnBackAndStopsThePress) {
    const std::pair<const char*, std::function<eng::Node*()>> popups[] = {
        {"discount pack", [] { return ConcessionsGiftUI::create(); }},
        {"follow dialog", [] { return FollowUI::create(); }},
        {"coming soon", [] { return ComingSoonUI::create(); }},
        {"marketing popup", [] { return GameMarketinPop::create(3); }},
        {"follow confirmation", [] { return ConfirmFollowUI::create(ContactType::OfficialAccount); }},
    };
    for (const auto& [name, make] : popups) {
        SCOPED_TRACE(name);
        testing_support::KeyReleaseCounter beneath(scene);
        eng::Node* popup = make();
        ASSERT_NE(popup, nullptr);
        scene->addChild(popup, 10);
        key(Key::KEY_BACK);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
        EXPECT_EQ(beneath.count(), 0);
    }
}

TEST_F(SocialPopupsTest, ClosesPostWhatTheirCallersListenFor) {
    NotificationRecorder posted({kNotificationKtViewDidDisappear});
    CustomEventRecorder events({kEventBackSetting});
    FollowPopup* follow = FollowPopup::create();
    GameAboutLayer* about = GameAboutLayer::create();
    scene->addChild(follow, 100);
    scene->addChild(about, 10);
    follow->close();
    about->close();
    EXPECT_EQ(posted.names(), std::vector<std::string>{kNotificationKtViewDidDisappear});
    EXPECT_EQ(events.names(), std::vector<std::string>{kEventBackSetting});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SocialPopupsTest, TheFollowConfirmationKeepsItsContactType) {
    EXPECT_EQ(ConfirmFollowUI::create(ContactType::OfficialAccount)->getContactType(), ContactType::OfficialAccount);
}

}  // namespace
