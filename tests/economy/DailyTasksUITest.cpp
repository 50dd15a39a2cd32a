// The daily-task dialog: the progress texts by task type and targets, the rows in their slots,
// the claim that pays once, the once-a-day swap, the input gate of "in" and "out", a handler
// kept across a swap, and the dialog through the main menu's task button.
#include "economy/DailyTasksUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "economy/DailyTasksMgr.h"
#include "engine/base/Clock.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "tests/core/save/UserDataTest.h"
#include "tests/support/Recorders.h"

namespace testing_support {
namespace {

using Key = eng::EventKeyboard::KeyCode;

// Fixes the column order for the row strings below, whose eleven fields carry no names of their
// own. The a4 row of kThree therefore reads as level 4, role 0, no common target, 20 jumps, 0
// glides, 5 flights, and a reward of 5 diamonds. A column moved here has to move in each row too.
constexpr const char* kHeader =
    "ID,RoleID,TasksType,LevelID,CommonNums,JumpNums,GlideNums,FlightNums,RewardType,RewardNums,RewardRes\r\n";
// Three tasks on three levels: all three are drawn.
constexpr const char* kThree =
    "c1,0,complete,1,2,0,0,0,gold,100,buy_gold_1\r\n"
    "a4,0,action,4,0,20,0,5,diamond,5,buy_diamond_1\r\n"
    "r5,2,perfect,5,30,0,0,0,gold,200,buy_gold_1\r\n";
// Two more for the swaps.
constexpr const char* kFive =
    "c1,0,complete,1,2,0,0,0,gold,100,buy_gold_1\r\n"
    "p2,0,perfect,2,30,0,0,0,diamond,5,buy_diamond_1\r\n"
    "g3,0,good,3,20,0,0,0,gold,200,buy_gold_1\r\n"
    "a4,0,action,4,0,10,5,3,gold,300,buy_gold_1\r\n"
    "c6,0,complete,6,1,0,0,0,diamond,10,buy_diamond_1\r\n";

// Shares one running scene and a pointer to the dialog opened last. The row helpers look inside
// that dialog, so a test that empties the scene calls open() again before it reads a row. Slots
// are drawn, so tests find a task by its ID first and take the row number from its index.
class DailyTasksUITest : public UserDataTest {
protected:
    // The base fixture is set up first, then the scene runs, and the sprite sheets are loaded
    // before a dialog is created. The row test later asks the same frame cache for the reward
    // icons by name.
    void SetUp() override {
        UserDataTest::SetUp();
        scene = eng::Scene::create();
        runScene(scene);
        auto* frames = eng::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("res/gaming/ui/menu1.plist");
        frames->addSpriteFramesWithFile("res/common/economy_sheet.plist");
    }

    // Puts the header before the rows, since the column order is defined there. Tests call it
    // ahead of their first use of the task manager, so that the tasks come from this table.
    void withTable(const std::string& rows) { writeEncipheredFixture("csv/DailyTasks.csv", kHeader + rows); }

    // Returns while the "in" animation is still running, which the input test relies on. A failed
    // create is reported with EXPECT because ASSERT cannot be used in a function that returns a
    // value; the null check then keeps addChild from getting a null child.
    DailyTasksUI* open() {
        dialog = DailyTasksUI::create();
        EXPECT_NE(dialog, nullptr);
        if (dialog) scene->addChild(dialog, 10);
        return dialog;
    }
    // Waits for the dialog's own input flag instead of a fixed number of frames, with a limit of
    // 1.0. The result is false when the flag does not come up in time, so callers wrap it in
    // ASSERT_TRUE.
    bool openFully() {
        open();
        return advanceUntil([&] { return dialog->getIsTouch(); }, 1.0);
    }
    // Searches the manager's current list at each call, so it also finds the right object after a
    // restart or a swap. Null means that the task is not among those drawn.
    CurTask* task(const std::string& id) {
        for (CurTask* t : DailyTasksMgr::getInstance()->getCurTasksVects()) {
            if (t->ID == id) return t;
        }
        return nullptr;
    }
    eng::Node* row(int slot) { return GameHelper::getChild(dialog, "taskNode_" + std::to_string(slot)); }
    // Gives null when the named node is of another type than T, as well as when the lookup itself
    // finds nothing.
    template <typename T>
    T* inRow(int slot, const char* name) {
        return dynamic_cast<T*>(GameHelper::getChild(row(slot), name));
    }
    std::string textOf(int slot, const char* name) { return inRow<eng::ui::Text>(slot, name)->getString(); }
    eng::ui::Button* claimOf(int slot) { return inRow<eng::ui::Button>(slot, "RewardBT"); }
    eng::ui::Button* swapOf(int slot) { return inRow<eng::ui::Button>(slot, "RefreshTaskBT"); }
    // Goes through slots 0 to 2 and stops at the first visible swap button, so a false result
    // proves that the three are hidden together.
    bool anySwapShown() {
        for (int slot = 0; slot < 3; ++slot) {
            if (swapOf(slot)->isVisible()) return true;
        }
        return false;
    }

    eng::Scene* scene = nullptr;
    DailyTasksUI* dialog = nullptr;
};

TEST_F(DailyTasksUITest, ProgressTextsByTypeAndTargets) {
    // Fills the type and the four targets and leaves the other fields at their defaults, as the
    // text is expected to depend on these alone. Inside this test the name hides the fixture's
    // row(slot).
    auto row = [](const char* type, int common, int jump, int glide, int flight) {
        DailyTaskCfg cfg;
        cfg.TasksType = type;
        cfg.CommonNums = common;
        cfg.JumpNums = jump;
        cfg.GlideNums = glide;
        cfg.FlightNums = flight;
        return cfg;
    };
    // Gains are listed in the order common, jump, glide, flight, like the targets. With targets of
    // 10 glides and 5 flights, the gains {0, 3, 12, 2} give "Glides 10/10 flights 2/5": 12 is
    // capped at its target, and the 3 jumps are left out because their target is 0.
    const struct Case {
        const char* what;
        DailyTaskCfg cfg;
        DailyTasksUI::Gains gains;
        const char* text;
    } cases[] = {
        {"complete, capped", row("complete", 2, 0, 0, 0), {5, 0, 0, 0}, "Clear the level 2/2"},
        {"perfect", row("perfect", 60, 0, 0, 0), {12, 0, 0, 0}, "Perfect hits 12/60"},
        {"good", row("good", 40, 0, 0, 0), {0, 0, 0, 0}, "Cool hits 0/40"},
        {"glide and flight", row("action", 0, 0, 10, 5), {0, 3, 12, 2}, "Glides 10/10 flights 2/5"},
        {"jump and flight", row("action", 0, 20, 0, 5), {0, 30, 0, 9}, "Jumps 20/20 flights 5/5"},
        {"jump and glide", row("action", 0, 20, 8, 0), {0, 7, 1, 4}, "Jumps 7/20 glides 1/8"},
        {"flight only", row("action", 0, 0, 0, 8), {0, 4, 4, 4}, "Flights 4/8"},
        {"glide only", row("action", 0, 0, 20, 0), {0, 0, 21, 0}, "Glides 20/20"},
        {"jump only", row("action", 0, 50, 0, 0), {0, 49, 0, 0}, "Jumps 49/50"},
        {"all three", row("action", 0, 30, 10, 5), {0, 31, 9, 5}, "Jumps 30/30 glides 9/10 flights 5/5"},
        {"action without targets", row("action", 0, 0, 0, 0), {3, 3, 3, 3}, ""},
        {"an unknown type", row("sprint", 5, 0, 0, 0), {3, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DailyTasksUI::progressText(c.cfg, c.gains), c.text) << c.what;
    }
}

TEST_F(DailyTasksUITest, EachTaskFillsTheRowOfItsSlot) {
    withTable(kThree);
    UserData* user = data();
    DailyTasksMgr::getInstance()->getCurTasksVects();  // the tasks and their start counters
    // Raised after the tasks were drawn, because progress counts from the start counters taken
    // then. Three completions against a target of 2 show as 2/2, 7 jumps as 7/20, and 9 flights
    // against 5 as 5/5.
    user->setLevelDate(1, "complete", 3);
    user->setLevelDate(4, "jump", 7);
    user->setLevelDate(4, "flight", 9);
    // Task r5 names role 2, so its progress comes from that role's own counter: 10 of 30, whatever
    // the level's general counter says.
    user->setRoleLevelDate(2, 5, "perfect", 10);
    user->setLevelDate(5, "perfect", 25);  // not with role 2: does not count
    ASSERT_TRUE(openFully());
    const struct Expect {
        const char* id;
        const char* title;
        const char* progress;
        const char* amount;
        const char* icon;
        const char* claim;
        bool claimable;
    } rows[] = {
        {"c1", "LEVEL: MORNING RUN", "Clear the level 2/2", "100", "buy_gold_1.png", "Get", true},
        {"a4", "LEVEL: RED HORIZON", "Jumps 7/20 flights 5/5", "5", "buy_diamond_1.png", "Not yet", false},
        {"r5", "LEVEL: CLOCKWORK", "As Eva: Perfect hits 10/30", "200", "buy_gold_1.png", "Not yet", false},
    };
    for (const Expect& e : rows) {
        SCOPED_TRACE(e.id);
        CurTask* t = task(e.id);
        ASSERT_NE(t, nullptr);
        // The slot is drawn, so the expected rows are matched by ID and the widgets are then read
        // from the slot the task landed in.
        const int slot = t->index;
        EXPECT_EQ(textOf(slot, "TitleText"), e.title);
        EXPECT_EQ(inRow<eng::ui::Text>(slot, "TitleText")->getFontName(), DailyTasksUI::kTitleFont);
        EXPECT_EQ(textOf(slot, "PercentText"), e.progress);
        EXPECT_EQ(textOf(slot, "RewardNums"), e.amount);
        EXPECT_TRUE(inRow<eng::Sprite>(slot, "RewardSprite")
                        ->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(e.icon)));
        eng::ui::Button* claim = claimOf(slot);
        EXPECT_EQ(claim->getTitleText(), e.claim);
        EXPECT_EQ(claim->isTouchEnabled(), e.claimable);
        // An unfinished task dims its button to 100. Cascading opacity carries the dimming to the
        // title, whose own opacity stays at 0xff, as checked below.
        EXPECT_EQ(claim->getOpacity(), e.claimable ? 255 : 100);
        EXPECT_TRUE(claim->isCascadeOpacityEnabled());
        // The title takes the colour of the dialog's background image under the button.
        EXPECT_EQ(claim->getTitleColor(), eng::Color3B(0xf4, 0xe0, 0xb8));
        EXPECT_EQ(claim->getTitleRenderer()->getOpacity(), 0xff);
        EXPECT_EQ(t->isCompleted, e.claimable) << "opening marks a claimable task, in memory";
        EXPECT_TRUE(swapOf(slot)->isVisible());
        // Picture names count from 1 while slots count from 0, so slot 0 uses task_btn_refresh1.
        // The "_h" picture is the normal state and "_n" the pressed one, which is easy to turn
        // round.
        EXPECT_EQ(swapOf(slot)->getNormalFile(), "task_btn_refresh" + std::to_string(slot + 1) + "_h.png");
        EXPECT_EQ(swapOf(slot)->getPressedFile(), "task_btn_refresh" + std::to_string(slot + 1) + "_n.png");
    }
}

TEST_F(DailyTasksUITest, AClaimPaysOnceSavesTheSlotAndHidesTheRowNextTime) {
    withTable(kThree);
    DailyTasksMgr::getInstance()->getCurTasksVects();
    // Two completions meet c1's target of 2 exactly, so its button can be claimed when the dialog
    // opens.
    data()->setLevelDate(1, "complete", 2);
    data()->setUserGoldNumber(50);
    ASSERT_TRUE(openFully());
    const int slot = task("c1")->index;
    tap(claimOf(slot));
    // The second tap must add nothing: 50 + 100 gives 150, where a second payment would give 250.
    tap(claimOf(slot));
    EXPECT_EQ(data()->getUserGoldNumber(), 150);
    EXPECT_EQ(claimOf(slot)->getTitleText(), "Taken");
    EXPECT_FALSE(claimOf(slot)->isTouchEnabled());
    EXPECT_TRUE(GameHelper::getChild(dialog, "TaskBg" + std::to_string(slot))->isVisible()) << "until rebuilt";

    restart();  // the claim was saved with its slot
    // Looked up again after the restart, so that the checks see the reloaded task and not the
    // object from before.
    CurTask* saved = task("c1");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->index, slot);
    EXPECT_TRUE(saved->isGet);
    EXPECT_EQ(data()->getUserGoldNumber(), 150);
    scene->removeAllChildren();
    // No wait for "in" is needed here, because the claimed row is already hidden when the dialog
    // has been created.
    open();
    EXPECT_FALSE(GameHelper::getChild(dialog, "TaskBg" + std::to_string(slot))->isVisible());
}

TEST_F(DailyTasksUITest, ASwapRefillsTheSameSlotAndHidesEverySwapUntilTheNextDay) {
    withTable(kFive);
    ASSERT_TRUE(openFully());
    // Three of the five tasks are drawn. Their IDs are copied as strings, so the comparison below
    // does not depend on what the swap does to the task objects.
    std::vector<std::string> before;
    for (CurTask* t : DailyTasksMgr::getInstance()->getCurTasksVects()) before.push_back(t->ID);
    CurTask* first = DailyTasksMgr::getInstance()->getCurTasksVects()[0];
    const int slot = first->index;
    const std::string oldId = first->ID;
    tap(swapOf(slot));
    std::string newId;
    // The new task is found by its slot and not by its place in the list, as the swap promises the
    // same slot and no list order.
    for (CurTask* t : DailyTasksMgr::getInstance()->getCurTasksVects()) {
        if (t->index == slot) newId = t->ID;
    }
    EXPECT_NE(newId, oldId);
    EXPECT_EQ(std::find(before.begin(), before.end(), newId), before.end()) << "a task of another level";
    const DailyTaskCfg cfg = DailyTasksMgr::getInstance()->getTasksCfg(newId);
    EXPECT_EQ(textOf(slot, "RewardNums"), std::to_string(cfg.RewardNums)) << "the slot's row shows the new task";
    EXPECT_FALSE(anySwapShown());

    eng::Clock::advance(3600);  // the same day
    scene->removeAllChildren();
    ASSERT_TRUE(openFully());
    EXPECT_FALSE(anySwapShown());
    // A full 86400 seconds crosses midnight at whatever hour the test clock stands, while the 3600
    // above stay within the day.
    eng::Clock::advance(86400);
    scene->removeAllChildren();
    ASSERT_TRUE(openFully());
    EXPECT_TRUE(anySwapShown()) << "a new day, a new swap";
}

TEST_F(DailyTasksUITest, InputWaitsForInOverAndStopsWhenOutStarts) {
    withTable(kThree);
    DailyTasksMgr::getInstance()->getCurTasksVects();
    // The task is made claimable beforehand, so a balance that stays at 0 below is due to the
    // closed input gate and not to missing progress.
    data()->setLevelDate(1, "complete", 2);
    data()->setUserGoldNumber(0);
    KeyReleaseCounter beneath(scene);
    NotificationRecorder posted({kNotificationBackMenu});
    open();
    const int slot = task("c1")->index;
    // Five frames leave the dialog in the middle of "in"; the claim, the close button and the Back
    // key are then tried in turn.
    step(5);
    tap(claimOf(slot));
    tap(findWidget<eng::ui::Button>("b_close"));
    key(Key::KEY_BACK);
    EXPECT_EQ(data()->getUserGoldNumber(), 0);
    EXPECT_EQ(beneath.count(), 0) << "Back stops at the dialog while it opens";
    ASSERT_TRUE(advanceUntil([&] { return dialog->getIsTouch(); }, 1.0));
    // The dialog is still there, so the early close and Back were dropped and not kept for later.
    EXPECT_EQ(scene->getChildrenCount(), 1u);

    // The first tap after "in" is accepted and shuts the gate at once, before the dialog leaves
    // the scene. The inputs after it fall into "out".
    tap(findWidget<eng::ui::Button>("b_close"));
    EXPECT_FALSE(dialog->getIsTouch());
    tap(claimOf(slot));
    tap(findWidget<eng::ui::Button>("b_close"));
    key(Key::KEY_BACK);
    EXPECT_EQ(data()->getUserGoldNumber(), 0) << "no claim while closing";
    EXPECT_EQ(beneath.count(), 0);
    ASSERT_TRUE(advanceUntil([&] { return scene->getChildrenCount() == 0; }, 1.0));
    EXPECT_EQ(posted.names(), std::vector<std::string>{"backMenu"});
    // Thirty more frames give a second, delayed "backMenu" the time to show up.
    step(30);
    EXPECT_EQ(posted.names().size(), 1u);
}

TEST_F(DailyTasksUITest, TheBackKeyClosesTheOpenDialogOnce) {
    withTable(kThree);
    NotificationRecorder posted({kNotificationBackMenu});
    KeyReleaseCounter beneath(scene);
    ASSERT_TRUE(openFully());
    key(Key::KEY_BACK);
    // Sent while the first press is already closing the dialog. It must neither post "backMenu"
    // again nor reach the listener beneath.
    key(Key::KEY_BACK);
    ASSERT_TRUE(advanceUntil([&] { return scene->getChildrenCount() == 0; }, 1.0));
    EXPECT_EQ(posted.names(), std::vector<std::string>{"backMenu"});
    EXPECT_EQ(beneath.count(), 0);
}

TEST_F(DailyTasksUITest, AHandlerKeptAcrossASwapDoesNothing) {
    withTable(kFive);
    DailyTasksMgr* mgr = DailyTasksMgr::getInstance();
    mgr->getCurTasksVects();
    // Five completions on each level, counted after the draw, satisfy c1 with its target of 2 as
    // well as c6 with its target of 1, so whichever was drawn can be claimed.
    for (int level = 1; level <= 6; ++level) data()->setLevelDate(level, "complete", 5);
    data()->setUserGoldNumber(0);
    data()->setUserDiamondNumber(0);
    ASSERT_TRUE(openFully());
    CurTask* claimable = task("c1") ? task("c1") : task("c6");
    ASSERT_NE(claimable, nullptr) << "one complete task is drawn among three of five";
    const int slot = claimable->index;
    eng::ui::Button* claim = claimOf(slot);
    ASSERT_TRUE(claim->isTouchEnabled());
    // The task is swapped beneath the dialog; the button keeps its old handler.
    mgr->doRefreshOneTask(claimable);
    for (CurTask* t : mgr->getCurTasksVects()) {
        // The slot's new task, as claimable as a rebuilt dialog would mark it.
        if (t->index == slot) t->isCompleted = true;
    }
    tap(claim);
    EXPECT_EQ(data()->getUserGoldNumber(), 0);
    // Both currencies are checked, since tasks in this table pay either gold or diamonds.
    EXPECT_EQ(data()->getUserDiamondNumber(), 0);
    for (CurTask* t : mgr->getCurTasksVects()) EXPECT_FALSE(t->isGet) << t->ID;
}

TEST_F(DailyTasksUITest, TheMainMenusTaskButtonOpensItAndItsCloseGivesTheMenuBack) {
    withTable(kThree);
    UserData::getInstance()->setUserMusicID(0);
    runScene(GameMenuScene::createScene());
    auto* menu = runningLayer<GameMenuScene>();
    ASSERT_NE(menu, nullptr);
    // Both flags are awaited because the tap goes to a fixed screen position and would be lost
    // while the menu still holds its input back.
    ASSERT_TRUE(advanceUntil([&] { return menu->getIsCanTouch() && menu->getIsCanMove(); }, 2.0));
    tap(eng::Vec2(966, 570));
    DailyTasksUI* opened = nullptr;
    ASSERT_TRUE(advanceUntil(
        [&] {
            // The menu creates this dialog itself, so the fixture's pointer stays null and the
            // dialog is searched for among the menu's children.
            for (eng::Node* child : menu->getChildren()) {
                if (auto* found = dynamic_cast<DailyTasksUI*>(child)) opened = found;
            }
            return opened && opened->getIsTouch();
        },
        2.0));
    EXPECT_EQ(opened->getLocalZOrder(), 10);
    key(Key::KEY_BACK);
    ASSERT_TRUE(advanceUntil(
        [&] {
            // Searches the children afresh instead of using the earlier pointer, since the dialog
            // leaves the menu when it closes.
            for (eng::Node* child : menu->getChildren()) {
                if (dynamic_cast<DailyTasksUI*>(child)) return false;
            }
            return true;
        },
        2.0));
    EXPECT_TRUE(advanceUntil([&] { return menu->getIsCanTouch(); }, 2.0)) << "backMenu gave the menu its input back";
    EXPECT_EQ(runningLayer<GameMenuScene>(), menu) << "the same press did not leave the menu";
}

}  // namespace
}  // namespace testing_support
