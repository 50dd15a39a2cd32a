// The daily-task dialog: building it, the rows by slot, the claim and the swap, and closing.
#include "economy/DailyTasksUI.h"

#include <algorithm>
#include <cctype>

#include "core/data/FormatString.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "core/ui/PayOnce.h"
#include "economy/DailyTasksMgr.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kScreen = "DailyTasksUI";
constexpr uint8_t kOffOpacity = 100;
constexpr uint8_t kOnOpacity = 255;

using Touch = eng::ui::Widget::TouchEventType;

// Null when the root is missing too, so callers test just the widget.
template <typename T>
T* find(eng::Node* root, const std::string& name) {
    return root ? GameHelper::findWidget<T>(root, name, kScreen) : nullptr;
}

// Keeps the shown progress from passing the target: 7 of 5 is shown as 5 of 5.
int capped(int gain, int target) { return std::min(gain, target); }

}  // namespace

// Picks the text by the row's type. For "action" the tests run from three targets down to one,
// since a single-target test placed first would also match rows with more. J = 5, G = 0, F = 2
// with gains of jump 7 and flight 1 picks the jump-and-fly text with 5, 5, 1, 2.
std::string DailyTasksUI::progressText(const DailyTaskCfg& row, const Gains& gains) {
    auto text = [](const char* id) { return TextMgr::VALUE(id); };
    const int common = capped(gains.common, row.CommonNums);
    const int jump = capped(gains.jump, row.JumpNums);
    const int glide = capped(gains.glide, row.GlideNums);
    const int flight = capped(gains.flight, row.FlightNums);
    const int J = row.JumpNums, G = row.GlideNums, F = row.FlightNums;
    if (row.TasksType == "complete") return formatString(text("TID_DAILYTASK_COMPLETE_PERCENT_MSG"), common, row.CommonNums);
    if (row.TasksType == "perfect") return formatString(text("TID_DAILYTASK_PERFECT_PERCENT_MSG"), common, row.CommonNums);
    if (row.TasksType == "good") return formatString(text("TID_DAILYTASK_GOOD_PERCENT_MSG"), common, row.CommonNums);
    if (row.TasksType != "action") return "";
    if (J && G && F)
        return formatString(text("TID_DAILYTASK_JUMP_GLIDE_FLY_PERCENT_MSG"), jump, J, glide, G, flight, F);
    if (G && F) return formatString(text("TID_DAILYTASK_GLIDE_FLY_PERCENT_MSG"), glide, G, flight, F);
    if (J && F) return formatString(text("TID_DAILYTASK_JUMP_FLY_PERCENT_MSG"), jump, J, flight, F);
    if (J && G) return formatString(text("TID_DAILYTASK_JUMP_GLIDE_PERCENT_MSG"), jump, J, glide, G);
    if (F) return formatString(text("TID_DAILYTASK_FLY_PERCENT_MSG"), flight, F);
    if (G) return formatString(text("TID_DAILYTASK_GLIDE_PERCENT_MSG"), glide, G);
    if (J) return formatString(text("TID_DAILYTASK_JUMP_PERCENT_MSG"), jump, J);
    return "";
}

DailyTasksUI* DailyTasksUI::create() { return eng::create<DailyTasksUI>(); }

DailyTasksUI::~DailyTasksUI() {
    // Pairs with the retain() in init.
    if (timeline) timeline->release();
}

bool DailyTasksUI::init() {
    if (!eng::Layer::init()) return false;
    sceneNode = GameHelper::createCsb(kSceneFile);
    if (!sceneNode) {
        // Without its buttons the dialog could never close: it is not made at all.
        eng::log("%s: \"%s\" cannot be loaded; the dialog is not opened", kScreen, kSceneFile);
        return false;
    }
    addChild(sceneNode);
    if (__Platform::isiPhoneX()) {
        if (eng::Node* panel = find<eng::Node>(sceneNode, "Panel_1")) GameHelper::setScaleByScreenSize(panel);
    }
    timeline = GameHelper::createActionTimeline(kSceneFile, "", false);
    if (timeline) {
        // Held by this dialog, because doBack plays "out" on it long after "in" has ended.
        timeline->retain();
        timeline->gotoFrameAndPause(timeline->getStartFrame());
        sceneNode->runAction(timeline);
        // Buttons and Back do nothing until the "inOver" frame event reaches onFrameEvent, which
        // sets isTouch.
        timeline->play("in", false);
    } else {
        // No "in" to wait for: the dialog is open at once and closes without "out".
        eng::log("%s: \"%s\" has no timeline; the dialog opens and closes at once", kScreen, kSceneFile);
        isTouch = true;
    }
    initUI();
    actionCallback(timeline);
    // Every Back press stops here while the dialog is up, so the screen beneath never acts on
    // it while the dialog opens or closes.
    listenForBackKey([this] {
        if (isTouch) doBack();
        return true;
    });
    return true;
}

void DailyTasksUI::onExit() { BaseLayer::onExit(); }

// Also run again after a swap, so it fills the rows afresh from the current tasks. The first call
// of a new day may replace a task inside getCurTasksVects, before the rows are drawn.
void DailyTasksUI::initUI() {
    if (auto* title = find<eng::ui::Text>(sceneNode, "t_Title")) title->setString(TextMgr::VALUE("TID_DAILYTASK_TITLE_MSG"));
    for (CurTask* task : DailyTasksMgr::getInstance()->getCurTasksVects()) {
        eng::Node* background = GameHelper::getChild(sceneNode, formatString("TaskBg%d", task->index));
        // A claimed task's background is hidden when the rows are built; right after a claim it
        // stays in view, with the button switched off, until the next initUI.
        if (background && task->isGet) {
            background->setVisible(false);
            continue;
        }
        eng::Node* row = find<eng::Node>(sceneNode, formatString("taskNode_%d", task->index));
        if (!row) continue;
        setRewardSprite(row, task);
        setTaskText(row, task);
        setTaskBTEvent(row, task);
    }
    if (auto* close = find<eng::ui::Button>(sceneNode, "b_close")) {
        close->addTouchEventListener([this](eng::Ref*, Touch type) {
            if (type == Touch::ENDED && isTouch) doBack();
        });
    }
}

void DailyTasksUI::setRewardSprite(eng::Node* row, CurTask* task) {
    auto* icon = find<eng::Sprite>(row, "RewardSprite");
    if (!icon) return;
    icon->setSpriteFrame(DailyTasksMgr::getInstance()->getTasksCfg(task).RewardRes + ".png");
}

void DailyTasksUI::setTaskText(eng::Node* row, CurTask* task) {
    const DailyTaskCfg cfg = DailyTasksMgr::getInstance()->getTasksCfg(task);
    UserData* data = UserData::getInstance();
    const DailyTaskCfg start = data->getStartTaskCfgDate(task->ID);
    if (auto* title = find<eng::ui::Text>(row, "TitleText")) {
        std::string text = formatString(TextMgr::VALUE("TID_DAILYTASK_LEVEL_TITLE"), GameHelper::getLevelName(cfg.LevelID));
        // Raises ASCII letters only: bytes from 0x80 up belong to multi-byte UTF-8 characters and
        // must stay as they are. The unsigned char matters, as toupper on a negative value is
        // undefined.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
            return static_cast<char>(c < 0x80 ? std::toupper(c) : c);
        });
        title->setString(text);
        title->setFontName(kTitleFont);
    }
    Gains gains;
    // For an "action" row "complete" is read in place of the type; progressText then shows the
    // jump, glide and flight gains and not this one.
    const std::string common = cfg.TasksType == "action" ? "complete" : cfg.TasksType;
    // Counters run on across tasks, so the start value is taken off: 12 now and 9 at the draw is a
    // gain of 3.
    gains.common = data->getLevelDate(cfg, common) - start.CommonNums;
    gains.jump = data->getLevelDate(cfg, "jump") - start.JumpNums;
    gains.glide = data->getLevelDate(cfg, "glide") - start.GlideNums;
    gains.flight = data->getLevelDate(cfg, "flight") - start.FlightNums;
    std::string progress = progressText(cfg, gains);
    // RoleID 0 names no role; otherwise the role's text goes in front of the progress.
    if (cfg.RoleID != 0) {
        progress = formatString(TextMgr::VALUE("TID_DAILYTASK_USEROLE_MSG"), GameHelper::getRoleName(cfg.RoleID)) + progress;
    }
    if (auto* percent = find<eng::ui::Text>(row, "PercentText")) percent->setString(progress);
    if (auto* amount = find<eng::ui::Text>(row, "RewardNums")) amount->setString(formatString("%d", cfg.RewardNums));
}

// The claim button has three states: not reached is dimmed and takes no touch, reached is bright
// and can be pressed, claimed takes no touch and shows the completed title.
void DailyTasksUI::setTaskBTEvent(eng::Node* row, CurTask* task) {
    DailyTasksMgr* mgr = DailyTasksMgr::getInstance();
    std::string title = TextMgr::VALUE("TID_DAILYTASK_GETREWARD_BT");
    uint8_t opacity = kOffOpacity;
    bool touchable = false;
    if (mgr->isCanGetTask(task->ID)) {
        // claim() pays only for a task marked here.
        task->isCompleted = true;  // memory only: the menu's red dot goes off for it
        title = TextMgr::VALUE("TID_DAILYTASK_FINISH_BT");
        opacity = kOnOpacity;
        touchable = true;
    }
    // Comes after the reached test because a claimed task can pass that too, and its title and
    // touch must then be overridden.
    if (task->isGet) {
        title = TextMgr::VALUE("TID_DAILYTASK_COMPLETE_BT");
        touchable = false;
    }
    // The handler keeps the slot and ID instead of `task`: a swap or a new day can free the record
    // while the button still holds the handler.
    const int slot = task->index;
    const std::string id = task->ID;
    auto handler = [this, slot, id](eng::Ref* sender, Touch type) {
        auto* button = dynamic_cast<eng::Node*>(sender);
        if (type != Touch::ENDED || !isTouch || !button) return;
        GameHelper::playButtonEffect();
        // One handler serves both buttons of the row, so the name tells them apart.
        onTaskButton(button->getName(), slot, id);
    };
    if (auto* claimButton = find<eng::ui::Button>(row, "RewardBT")) {
        claimButton->setTouchEnabled(touchable);
        claimButton->setTitleText(title);
        auto* background = find<eng::ui::ImageView>(sceneNode, "BgImageView");
        if (background) {
            const eng::Color4B colour = getUIColorByTarget(claimButton, background, background->getFileName());
            claimButton->setTitleColor(eng::Color3B(colour.r, colour.g, colour.b));
            if (eng::Label* label = claimButton->getTitleRenderer()) label->setOpacity(colour.a);
        }
        // Lets the opacity set next reach the title as well as the button.
        claimButton->setCascadeOpacityEnabled(true);
        claimButton->setOpacity(opacity);
        claimButton->addTouchEventListener(handler);
    }
    if (auto* swap = find<eng::ui::Button>(row, "RefreshTaskBT")) {
        // One swap a day is shared by the rows, so using it on one hides the button on the others
        // too at the next initUI.
        swap->setVisible(mgr->isCanRefreshOneTask());
        // Frames count from 1 and slots from 0: slot 0 loads task_btn_refresh1_h.png. The normal
        // frame also serves the disabled state.
        const std::string normal = formatString("task_btn_refresh%d_h.png", slot + 1);
        const std::string pressed = formatString("task_btn_refresh%d_n.png", slot + 1);
        swap->loadTextures(normal, pressed, normal, eng::ui::Widget::TextureResType::PLIST);
        swap->addTouchEventListener(handler);
    }
}

// getCurTasksVects may replace a task at this very moment, when midnight has passed with the
// dialog open. The ID then no longer fits the slot, and the press does nothing rather than act on
// another task.
CurTask* DailyTasksUI::taskInSlot(int slot, const std::string& id) {
    for (CurTask* task : DailyTasksMgr::getInstance()->getCurTasksVects()) {
        if (task->index == slot) return task->ID == id ? task : nullptr;
    }
    return nullptr;
}

void DailyTasksUI::onTaskButton(const std::string& button, int slot, const std::string& id) {
    CurTask* task = taskInSlot(slot, id);
    if (!task) return;
    if (button == "RewardBT") {
        claim(task);
    } else if (button == "RefreshTaskBT") {
        // This call may free `task`. The rows are then rebuilt from the manager, which also
        // updates the swap buttons.
        DailyTasksMgr::getInstance()->doRefreshOneTask(task);
        initUI();
    }
}

void DailyTasksUI::claim(CurTask* task) {
    // A second press on the same task stops here, as isGet is set before the reward is paid.
    if (!task->isCompleted || task->isGet) return;
    task->isGet = true;
    doGetReward(DailyTasksMgr::getInstance()->getTasksCfg(task));
    if (eng::Node* row = GameHelper::getChild(sceneNode, formatString("taskNode_%d", task->index))) {
        if (auto* claimButton = find<eng::ui::Button>(row, "RewardBT")) {
            claimButton->setTitleText(TextMgr::VALUE("TID_DAILYTASK_COMPLETE_BT"));
            claimButton->setTouchEnabled(false);
        }
    }
    // Saves the record with isGet set; on a later new day getCurTasksVects may replace it.
    UserData::getInstance()->saveCurTask(task);
}

void DailyTasksUI::doGetReward(DailyTaskCfg cfg) { grant(cfg); }

void DailyTasksUI::grant(const DailyTaskCfg& cfg) {
    // Any reward type but "gold" is paid in diamonds.
    PayOnce reward(cfg.RewardType == "gold" ? PayOnce::Currency::Gold : PayOnce::Currency::Diamonds);
    reward.owe(cfg.RewardNums);
    reward.pay();
}

void DailyTasksUI::doBack() {
    // Touch is shut first, so neither the buttons nor Back can start a second closing during
    // "out"; `closing` also stops a direct second call.
    isTouch = false;
    GameHelper::playButtonEffect();
    if (closing) return;
    closing = true;
    // With a timeline the dialog goes only when "outOver" arrives; without one it goes now.
    if (timeline) timeline->play("out", false);
    else doTask(DailyTaskCfg());
}

// The notification is posted before the dialog removes itself. Callers may not touch the dialog
// afterwards.
void DailyTasksUI::doTask(DailyTaskCfg) {
    // Retained: removal may free the dialog before its caller returns.
    retain();
    eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
    removeFromParentAndCleanup(true);
    release();
}

void DailyTasksUI::actionCallback(eng::ActionTimeline* line) {
    if (!line) return;
    // Only event frames carry a name to act on; the cast passes over other frame types.
    line->setFrameEventCallFunc([this](eng::Frame* frame) {
        if (auto* event = dynamic_cast<eng::EventFrame*>(frame)) onFrameEvent(event->getEvent());
    });
}

void DailyTasksUI::onFrameEvent(const std::string& name) {
    if (name == "inOver") {
        // A late "inOver" must not reopen touch once closing has begun.
        if (!closing) isTouch = true;
    } else if (name == "outOver") {
        doTask(DailyTaskCfg());
    }
}
