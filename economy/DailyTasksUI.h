// The daily-task dialog: the three tasks of DailyTasksMgr in their slots ("taskNode_0..2"),
// each with its level, progress, reward, a claim button and the once-a-day swap. It plays "in",
// takes input from "inOver" until closing starts, and at the end of "out" posts "backMenu" and
// removes itself. The main menu adds it at z 10, the results screen at z 100; owned by that
// parent.
#pragma once

#include <string>

#include "core/save/DailyTaskRecords.h"
#include "core/ui/BaseLayer.h"

namespace eng {
class ActionTimeline;
class Node;
}  // namespace eng

class DailyTasksUI : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "res/scene/GameTask.csb";
    static constexpr const char* kTitleFont = "res/fonts/font3.ttf";

    // What each counter of a task's row gained since the task was handed out (not capped).
    struct Gains {
        int common = 0;
        int jump = 0;
        int glide = 0;
        int flight = 0;
    };
    // The progress text of `row` (each progress capped at its target), without the role prefix;
    // "" for an "action" task without targets and for an unknown type.
    static std::string progressText(const DailyTaskCfg& row, const Gains& gains);

    static DailyTasksUI* create();
    ~DailyTasksUI() override;
    bool init() override;
    void onExit() override;

    void initUI();
    void setRewardSprite(eng::Node* row, CurTask* task);
    void setTaskText(eng::Node* row, CurTask* task);
    void setTaskBTEvent(eng::Node* row, CurTask* task);
    // Pays a task's reward: gold when RewardType is "gold", else diamonds.
    void doGetReward(DailyTaskCfg cfg);
    // Starts closing: input off, button feedback, "out".
    void doBack();
    // Posts "backMenu" and removes the dialog at once.
    void doTask(DailyTaskCfg cfg);
    void actionCallback(eng::ActionTimeline* timeline);

    bool getIsTouch() const { return isTouch; }

protected:
    friend class eng::Creator;
    DailyTasksUI() = default;

private:
    // The current task in `slot` while it still has `id`, else null: a handler kept across a
    // swap finds a different task (or a reused address) and does nothing.
    static CurTask* taskInSlot(int slot, const std::string& id);
    void onTaskButton(const std::string& button, int slot, const std::string& id);
    void claim(CurTask* task);
    // The one place this dialog grants currency.
    static void grant(const DailyTaskCfg& cfg);
    void onFrameEvent(const std::string& name);

    bool isTouch = false;  // from "inOver" until closing starts
    bool closing = false;  // "out" has started; "outOver" acts once
    eng::Node* sceneNode = nullptr;              // non-owning: a child of this layer
    eng::ActionTimeline* timeline = nullptr;     // retained: it calls back into the dialog while it closes
};
