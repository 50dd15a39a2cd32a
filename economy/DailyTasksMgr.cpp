/*
 * Keeps up to three daily tasks, one per slot, and draws them so that no two share an ID or a
 * level. The first getInstance restores the saved tasks or draws new ones; getCurTasksVects later
 * replaces claimed tasks, at most one per new day, and returns non-owning pointers that a later
 * replacement can free. Progress is the save data's running counter less the value saved at the
 * draw. A replacement goes to the end of the list, so a task's place is its index, not its
 * position. Stored flags keep a reached target from being announced twice.
 */
#include "economy/DailyTasksMgr.h"

#include <algorithm>
#include <memory>

#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Singleton.h"
#include "engine/platform/UserDefault.h"

namespace {

constexpr int kTaskCount = 3;
constexpr const char* kFlagPrefix = "NEWCOMPLETE_";

// One target a task can reach, with its results-screen message.
struct Target {
    const char* counter;
    // Ends the stored flag's key of an "action" target. Renaming one leaves the old flag behind,
    // and since a flag not found counts as owed, the message would come again.
    const char* flagSuffix;
    const char* textId;
    const char* icon;
};

// Targets of "complete", "perfect" and "good" tasks: the counter is the type itself.
constexpr Target kCommonTargets[] = {
    {"complete", "complete", "TID_DAILYTASK_COMPLETE_GAMEOVER_MSG", "task_clearance.png"},
    {"perfect", "perfect", "TID_DAILYTASK_PERFECT_GAMEOVER_MSG", "task_perfect.png"},
    {"good", "good", "TID_DAILYTASK_GOOD_GAMEOVER_MSG", "task_good.png"},
};

// The three targets of an "action" task, in the order the results screen lists them.
constexpr Target kFlightTarget = {"flight", "flightNums", "TID_DAILYTASK_FLY_GAMEOVER_MSG", "task_fly.png"};
constexpr Target kGlideTarget = {"glide", "GlideNums", "TID_DAILYTASK_GLIDE_GAMEOVER_MSG", "task_taxi.png"};
constexpr Target kJumpTarget = {"jump", "jumpNums", "TID_DAILYTASK_JUMP_GAMEOVER_MSG", "task_jump.png"};

// Null for "action" and for unknown types; the callers allow for it.
const Target* commonTarget(const std::string& type) {
    for (const Target& target : kCommonTargets) {
        if (type == target.counter) return &target;
    }
    return nullptr;
}

int64_t now() { return eng::Clock::seconds(); }

// Progress is what the counter gained since the task was handed out.
bool isReached(int counter, int start, int target) {
    // Widened before subtracting, so far-apart values cannot overflow an int. A counter of 12 from
    // a start of 9 reaches a target of 3; a target of 0 is reached from the start.
    return static_cast<int64_t>(counter) - start >= target;
}

int counter(const DailyTaskCfg& row, const std::string& name) {
    return UserData::getInstance()->getLevelDate(row, name);
}

}  // namespace

// The instance is registered before its tasks are loaded, so a nested call during loading gets it
// from peek instead of starting a second load; its task list may then still be incomplete.
DailyTasksMgr* DailyTasksMgr::getInstance() {
    if (DailyTasksMgr* existing = eng::Singleton<DailyTasksMgr>::peek()) return existing;
    DailyTasksMgr* made = eng::Singleton<DailyTasksMgr>::get([] { return new DailyTasksMgr(); });
    // Restoring asks the save data, which may ask this manager for table rows.
    made->restoreOrDrawTasks();
    return made;
}

void DailyTasksMgr::destroyInstance() {
    delete eng::Singleton<DailyTasksMgr>::take();
    DailyTaskTable::destroyInstance();
}

DailyTasksMgr::DailyTasksMgr() = default;

DailyTasksMgr::~DailyTasksMgr() = default;

std::vector<CurTask*> DailyTasksMgr::taskList() const {
    std::vector<CurTask*> list;
    for (const auto& task : tasks_) list.push_back(task.get());
    return list;
}

void DailyTasksMgr::restoreOrDrawTasks() {
    // The save data hands its records over to us.
    for (CurTask* task : UserData::getInstance()->getCurTaskDate()) tasks_.emplace_back(task);
    // Any other number of saved tasks is thrown away and all slots are drawn anew.
    if (tasks_.size() == kTaskCount) return;
    tasks_.clear();

    // Stamped now, so the fresh tasks are not followed by a new-day replacement on the same day.
    eng::UserDefault::getInstance()->setDoubleForKey(kLastReplaceTimeKey, static_cast<double>(now()));
    for (int slot = 0; slot < kTaskCount; ++slot) {
        const DailyTaskCfg* row = drawFreeRow();
        if (!row) {
            eng::log("DailyTasksMgr: %s has no task for slot %d that differs from the others in id and level; "
                     "%d task(s) drawn",
                     kTableName, slot, slot);
            return;
        }
        DailyTaskCfg cfg = *row;
        setNewTaskNotComplet(cfg.ID);
        // Listed before the next slot is drawn, because drawFreeRow leaves out what is in tasks_.
        tasks_.push_back(std::make_unique<CurTask>(CurTask{cfg.ID, slot, false, false}));
        UserData::getInstance()->saveCurTaskDate(cfg, tasks_.back().get());
    }
}

const DailyTaskCfg* DailyTasksMgr::drawFreeRow() const {
    // Drawing among the free rows only is the same uniform draw as drawing again until a free
    // row comes up, and it ends even when the table has none.
    std::vector<const DailyTaskCfg*> free;
    for (const DailyTaskCfg& row : getTable()) {
        if (!isCurTasksContains(row)) free.push_back(&row);
    }
    if (free.empty()) return nullptr;
    // The remainder is a valid index: 10 with 4 free rows picks index 2. The result points into
    // the table's own rows, so callers copy it.
    return free[eng::Random::nextU32() % free.size()];
}

const std::vector<DailyTaskCfg>& DailyTasksMgr::getTable() const {
    return DailyTaskTable::getInstance()->getRows();
}

DailyTaskCfg DailyTasksMgr::getTasksCfg(std::string id) const { return DailyTaskTable::getInstance()->getRow(id); }

DailyTaskCfg DailyTasksMgr::getTasksCfg(CurTask* task) const {
    return task ? getTasksCfg(task->ID) : DailyTaskCfg();
}

// A listed level blocks all its rows: with a task on level 5, another row for level 5 is refused
// even when its type differs.
bool DailyTasksMgr::isCurTasksContains(DailyTaskCfg cfg) const {
    for (const auto& task : tasks_) {
        if (task->ID == cfg.ID || getTasksCfg(task->ID).LevelID == cfg.LevelID) return true;
    }
    return false;
}

// Not a plain getter: pointers from an earlier call may be freed here. Due tasks are collected
// first and replaced afterwards, because a replacement changes tasks_ while it would be walked.
std::vector<CurTask*> DailyTasksMgr::getCurTasksVects() {
    std::vector<CurTask*> due;
    for (CurTask* task : taskList()) {
        if (task->ID.empty()) due.push_back(task);
    }
    const int64_t time = now();
    if (isNewDay(storedTime(kLastReplaceTimeKey), time)) {
        // Stamped even when nothing is claimed, so a task claimed later today waits for the next
        // new day. With two claimed on Monday, Tuesday's first call replaces one and Wednesday's
        // the other.
        eng::UserDefault::getInstance()->setDoubleForKey(kLastReplaceTimeKey, static_cast<double>(time));
        // One claimed task a day makes room for a new one, however many were claimed.
        auto claimed = std::find_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return t->isGet; });
        // A task with an empty ID may also be claimed; listed twice, it would reach replaceTask
        // again after being freed.
        if (claimed != tasks_.end() && std::find(due.begin(), due.end(), claimed->get()) == due.end()) {
            due.push_back(claimed->get());
        }
    }
    for (CurTask* task : due) eraseOneTask(task);
    return taskList();
}

void DailyTasksMgr::eraseOneTask(CurTask* task) { replaceTask(task); }

bool DailyTasksMgr::replaceTask(CurTask* task) {
    if (!task) return false;
    auto it = std::find_if(tasks_.begin(), tasks_.end(), [task](const auto& t) { return t.get() == task; });
    if (it == tasks_.end()) {
        eng::log("DailyTasksMgr: task %s is not a current task; nothing replaced", task->ID.c_str());
        return false;
    }
    // Drawn while the old task is still listed, so the new one differs from it too.
    const DailyTaskCfg* row = drawFreeRow();
    if (!row) {
        eng::log("DailyTasksMgr: %s has no task that differs from the current ones in id and level; "
                 "task %s kept",
                 kTableName, task->ID.c_str());
        return false;
    }
    DailyTaskCfg cfg = *row;
    // Read before the erase; the dialog finds the row of a task by this number.
    const int slot = task->index;
    tasks_.erase(it);  // frees `task`
    setNewTaskNotComplet(cfg.ID);
    tasks_.push_back(std::make_unique<CurTask>(CurTask{cfg.ID, slot, false, false}));
    // The start counters are those of now: earlier play does not count.
    UserData::getInstance()->saveCurTaskDate(cfg, tasks_.back().get());
    return true;
}

// The swap has a time key of its own, so a new-day replacement does not use it up.
bool DailyTasksMgr::isCanRefreshOneTask() const { return isNewDay(storedTime(kLastSwapTimeKey), now()); }

// Does not ask isCanRefreshOneTask itself; the dialog hides the swap button when that is false. On
// success `task` has been freed.
void DailyTasksMgr::doRefreshOneTask(CurTask* task) {
    // A swap that found no replacement does not use up the day's swap.
    if (!replaceTask(task)) return;
    eng::UserDefault::getInstance()->setDoubleForKey(kLastSwapTimeKey, static_cast<double>(now()));
}

bool DailyTasksMgr::isRefreshTasks() const { return isNewDay(storedTime(kLastReplaceTimeKey), now()); }

// Calendar days count, not 24 hours: 23:59 to 00:01 is a new day. A clock set back gives false, as
// the stored time is then the later one.
bool DailyTasksMgr::isNewDay(int64_t stored, int64_t time) {
    return stored < time && GameHelper::chgTimeToDay(stored) != GameHelper::chgTimeToDay(time);
}

int64_t DailyTasksMgr::storedTime(const char* key) {
    const double value = eng::UserDefault::getInstance()->getDoubleForKey(key, 0.0);
    // Casting a double outside the int64_t range is undefined, so it is tested first; the negated
    // form also catches NaN, whose comparisons are false.
    if (!(value > -9.0e18 && value < 9.0e18)) return 0;  // NaN or out of range: never stored sanely
    return static_cast<int64_t>(value);
}

// The row holds the goals, `start` the counters at the draw. An "action" task needs all three, and
// a goal of 0 is met without play: goals of jump 5, flight 2 and glide 0 with starts of 10, 4 and
// 0 need jump 15 and flight 6.
bool DailyTasksMgr::isCanGetTask(const std::string& id) const {
    const DailyTaskCfg row = getTasksCfg(id);
    const DailyTaskCfg start = UserData::getInstance()->getStartTaskCfgDate(id);
    if (row.TasksType != "action") return isReached(counter(row, row.TasksType), start.CommonNums, row.CommonNums);
    return isReached(counter(row, "jump"), start.JumpNums, row.JumpNums) &&
           isReached(counter(row, "flight"), start.FlightNums, row.FlightNums) &&
           isReached(counter(row, "glide"), start.GlideNums, row.GlideNums);
}

// Works per target where isCanGetTask wants them all, so an "action" task can send its messages
// over several games. Walking taskList instead of getCurTasksVects keeps tasks from being replaced
// here.
std::vector<LitleTaskObj> DailyTasksMgr::newCompletLittleObjVects(int levelId) {
    std::vector<LitleTaskObj> messages;
    auto owe = [&](const std::string& id, const Target* target, int goal) {
        // Clearing the flag is what keeps the next call from sending the same message. A type
        // outside kCommonTargets still gets an entry, with empty text and icon.
        setLittleIsNewComplet(id, target ? target->flagSuffix : "", false);
        if (!target) {
            messages.emplace_back("", "");
            return;
        }
        messages.emplace_back(formatString(TextMgr::VALUE(target->textId), goal), target->icon);
    };

    for (const CurTask* task : taskList()) {
        if (task->isGet) continue;
        const DailyTaskCfg row = getTasksCfg(task->ID);
        if (row.LevelID != levelId) continue;
        const DailyTaskCfg start = UserData::getInstance()->getStartTaskCfgDate(task->ID);

        if (row.TasksType != "action") {
            if (isReached(counter(row, row.TasksType), start.CommonNums, row.CommonNums) &&
                isNewCompletLittle(task->ID, row.TasksType)) {
                owe(task->ID, commonTarget(row.TasksType), row.CommonNums);
            }
            continue;
        }
        const struct {
            const Target& target;
            int start;
            int goal;
        } actions[] = {
            {kFlightTarget, start.FlightNums, row.FlightNums},
            {kGlideTarget, start.GlideNums, row.GlideNums},
            {kJumpTarget, start.JumpNums, row.JumpNums},
        };
        for (const auto& action : actions) {
            // A goal of 0 would count as reached at once; the first test keeps targets the task
            // does not have silent.
            if (action.goal > 0 && isReached(counter(row, action.target.counter), action.start, action.goal) &&
                isNewCompletLittle(task->ID, action.target.flagSuffix)) {
                owe(task->ID, &action.target, action.goal);
            }
        }
    }
    return messages;
}

// Flags stay stored under the task's ID, so a task drawn a second time would find them cleared;
// raising them again lets its messages come anew.
void DailyTasksMgr::setNewTaskNotComplet(std::string id) {
    const DailyTaskCfg row = getTasksCfg(id);
    if (const Target* target = commonTarget(row.TasksType)) {
        setLittleIsNewComplet(id, target->flagSuffix, true);
    } else if (row.TasksType == "action") {
        for (const Target* action : {&kFlightTarget, &kGlideTarget, &kJumpTarget}) {
            setLittleIsNewComplet(id, action->flagSuffix, true);
        }
    }
}

void DailyTasksMgr::setLittleIsNewComplet(std::string id, std::string suffix, bool owed) {
    eng::UserDefault::getInstance()->setBoolForKey(getNewCompletKey(id, suffix).c_str(), owed);
}

bool DailyTasksMgr::isNewCompletLittle(std::string id, std::string suffix) const {
    // A target with no stored flag counts as owed.
    return eng::UserDefault::getInstance()->getBoolForKey(getNewCompletKey(id, suffix).c_str(), true);
}

// With ID "7", a "good" task gives "NEWCOMPLETE_7good" whatever the suffix, and an "action" task
// with "jumpNums" gives "NEWCOMPLETE_7jumpNums".
std::string DailyTasksMgr::getNewCompletKey(std::string id, std::string suffix) const {
    const DailyTaskCfg row = getTasksCfg(id);
    // Every task but an "action" one has a single target, named by its type.
    if (row.TasksType != "action") return kFlagPrefix + id + row.TasksType;
    return kFlagPrefix + id + suffix;
}
