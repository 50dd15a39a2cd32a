// The leaderboard screen: building it, the boards and the table, the buttons and leaving.
// The carousel is in GameRankLayerCarousel.cpp.
#include "social/GameRankLayer.h"

#include "BuildSettings.h"
#include "core/data/FormatString.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/KTPlayMgr.h"
#include "core/services/LBMgr.h"
#include "core/services/UmengConfigMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/CSLoader.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "social/TovaskGameEntrance.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr const char* kScreen = "GameLeaderboard";
constexpr const char* kFramePress = "res/scene/pree_btn_frame.csb";
constexpr const char* kBackPress = "res/scene/pree_btn_back.csb";
constexpr const char* kGpLoginSuccess = "TOVASK_GPLOGIN_SUCCESS";
constexpr const char* kRetrieveGlobal = "NOTIFICATION_RETRIEVE_GLOBAL_LB_CALLBACK";
// The first time is for the scene change to the menu, the second for the black cover used when the
// layer removes itself; leave picks one of the two.
constexpr float kMenuFadeSeconds = 1.0f;
constexpr float kBlackFadeSeconds = 0.5f;
// Used for both the table's width and its left edge: on a screen 1000 wide the table is 490 wide
// and runs from x = 490 to 980.
constexpr float kTableWidthShare = 0.49f;
// The boxes are numbered from 1 in the node names, so box 1 shows topPlayers[0].
constexpr int kBoxCount = 3;

template <typename T>
T* find(eng::Node* root, const std::string& name) {
    return root ? GameHelper::findWidget<T>(root, name, kScreen) : nullptr;
}

// Does nothing when the label or its root is missing, so callers need not check.
void setText(eng::Node* root, const std::string& name, const std::string& text) {
    if (auto* label = find<eng::ui::Text>(root, name)) label->setString(text);
}

}  // namespace

GameRankLayer* GameRankLayer::create() { return eng::create<GameRankLayer>(); }

// Picks the starting card before any UI exists. If kLevelCount were 10, a stored 9 would become 8,
// and a stored 12 or -1 would become 0. The level id is looked up only after this correction.
GameRankLayer::GameRankLayer() {
    const int last = GameHelper::kLevelCount - 1;
    centreIndex = UserData::getInstance()->getUserMusicID();
    if (centreIndex < 0 || centreIndex > last) {
        // As the level order's lookup does: its first entry.
        eng::log("%s: the stored level index %d is outside 0..%d; the carousel starts at 0", kScreen, centreIndex, last);
        centreIndex = 0;
    }
    if (centreIndex == last) centreIndex = last - 1;  // the world level has no card
    centreLevelId = GameHelper::getLevelIdAt(centreIndex);
    shownLevelId = centreLevelId;
}

// The observers hold lambdas that capture this, so they must go before the object does. The
// releases match the retains made on the cards and on the timeline in loadGameRankUI.
GameRankLayer::~GameRankLayer() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    for (eng::Node* card : cards) card->release();
    if (timeline) timeline->release();
}

// Sets up input and the login observer only; the scene is built in onEnter.
bool GameRankLayer::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    auto* touches = eng::EventListenerTouchOneByOne::create();
    // Touches are not swallowed, so those the carousel follows can still reach the buttons and the
    // table.
    touches->setSwallowTouches(false);
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    // The press stops here in every case, so the screen beneath never acts on it.
    listenForBackKey([this] {
        onBackKey();
        return true;
    });
    eng::NotificationCenter::getInstance()->addObserver(this, [this](eng::Ref* o) { gpLoginSuccess(o); }, kGpLoginSuccess);
    if (UmengConfigMgr::getInstance()->isADEnabled()) {
        // Z order 100 keeps the entrance above the scene root, which is added later with the
        // default order.
        if (TovaskGameEntrance* entrance = TovaskGameEntrance::create(eng::Vec2(0, 0))) addChild(entrance, 100);
    }
    return true;
}

void GameRankLayer::onEnter() {
    eng::Layer::onEnter();
    // Building here rather than in init means isBackMenuScene is read when the screen enters, not
    // while it is being created. The check keeps a second enter from building the scene again.
    if (!sceneRoot) loadGameRankUI();
    scheduleUpdate();
}

void GameRankLayer::update(float) {}

void GameRankLayer::loadGameRankUI() {
    eng::Node* root = GameHelper::createCsb(kSceneFile);
    if (!root) {
        eng::log("%s: no \"%s\"; the screen is empty", kScreen, kSceneFile);
        return;
    }
    // Set before the delayed callback below, which runs its timeline on sceneRoot.
    sceneRoot = root;
    root->setContentSize(visibleSize);
    eng::ui::Helper::doLayout(root);
    eng::Node* screenRoot = find<eng::Node>(root, "root");

    const float entryDelay = isBackMenuScene ? kMenuEntryDelay : 0.0f;
    panel2 = find<eng::Node>(root, "Panel_2");
    // Even with a delay of 0 the callback runs from a later action step, after this method has
    // returned and added the root.
    runAction(eng::Sequence::create(eng::DelayTime::create(entryDelay), eng::CallFunc::create([this] {
        eng::ActionTimeline* made = eng::CSLoader::createTimeline(kSceneFile);
        if (!made) {
            eng::log("%s: \"%s\" has no timeline; the screen takes no input", kScreen, kSceneFile);
            return;
        }
        // Kept beyond this callback because onFrameEvent plays it again; the destructor releases
        // it.
        made->retain();
        timeline = made;
        initAction();
        timeline->play("bgAction", false);
        sceneRoot->runAction(timeline);
        actionCallback(timeline);
    })));

    myScore = find<eng::ui::Text>(find<eng::Node>(panel2, "personal_score"), "t_Myscore");
    if (myScore) myScore->setString("0");

    auto bind = [this](eng::ui::Widget* button, int tag) {
        if (!button) return;
        button->setTag(tag);
        button->addTouchEventListener([this](eng::Ref* sender, TouchType type) { buttonCallBack(sender, type); });
    };
    backFrame = find<eng::Node>(screenRoot, "b_back_frame");
    backButton = find<eng::Node>(screenRoot, "b_back");
    bind(find<eng::ui::Widget>(backFrame, "button"), kTagBack);
    // Both names get one tag, so buttonCallBack handles them alike. They start hidden.
    for (const char* name : {"btn_gameCenter", "btn_googlePlay"}) {
        auto* platformBoard = find<eng::ui::Widget>(screenRoot, name);
        bind(platformBoard, kTagPlatformBoard);
        if (platformBoard) platformBoard->setVisible(false);
    }

    selectLayout = find<eng::Node>(screenRoot, "selectLayout");
    if (selectLayout) {
        if (__Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(selectLayout);
        // "page1" goes to cards[0], "page2" to cards[1] and so on. The vector holds plain
        // pointers, so each card is retained to stay valid even if it is taken out of its parent.
        for (int i = 1; i <= kCardCount; ++i) {
            eng::Node* card = find<eng::Node>(selectLayout, formatString("page%d", i));
            if (!card) card = eng::Node::create();  // keeps the seven places; logged by the lookup
            card->retain();
            cards.push_back(card);
        }
        pageCd = find<eng::Node>(selectLayout, "pageCd");
    }

    // A hidden pattern that tableCellAtIndex clones for each row. It is not retained and lives as
    // long as the scene root.
    rowTemplate = find<eng::ui::Widget>(root, "listItem");
    if (rowTemplate) rowTemplate->setVisible(false);
    if (eng::Node* mask = find<eng::Node>(root, "RankMask")) mask->setLocalZOrder(10);
    eng::Node* rankLayout = find<eng::Node>(root, "rankLayout");
    if (rankLayout && rankLayout->getParent()) {
        // Z order counts among siblings: under the same parent the table's 5 puts it below the
        // mask's 10 and this layout's 11.
        rankLayout->setLocalZOrder(11);
        eng::Node* holder = rankLayout->getParent();
        // The position is converted from the parent's space to this layer's and taken as the
        // layout's top edge. What is left below the layout is the table's height: a top of 700 and
        // a layout 200 high give 500.
        const float top = convertToNodeSpace(holder->convertToWorldSpace(rankLayout->getPosition())).y;
        const float height = top - rankLayout->getContentSize().height;
        table = eng::TableView::create(this, eng::Size(kTableWidthShare * visibleSize.width, height));
        // Puts the table's origin at the bottom of the layer, converted to the holder's space
        // because the holder becomes its parent.
        table->setPosition(holder->convertToNodeSpace(convertToWorldSpace({kTableWidthShare * visibleSize.width, 0})));
        table->setDirection(eng::TableView::Direction::VERTICAL);
        table->setDelegate(this);
        table->setTouchEnabled(true);
        table->reloadData();
        holder->addChild(table, 5);
    }

    // Has to follow the creation of the table and the score label, since it fills both and skips
    // those still null.
    reload(centreLevelId);
    eng::NotificationCenter::getInstance()->addObserver(this, [this](eng::Ref* o) { retrieveGlobalCallback(o); },
                                                        kRetrieveGlobal);
    if (!KTPlayMgr::isLoggedInKTPlay()) KTPlayMgr::loginKTPlay();
    for (int i = 0; i < static_cast<int>(cards.size()); ++i) setCardSpriteFram(i, cardSprite(i));
    addChild(root);
}

// Switches the screen to another level. The player's own score comes from the local save, so it is
// shown even when LBMgr has no board for the level.
void GameRankLayer::reload(int64_t levelId) {
    // Must be set before reloadData, because the table's callbacks choose their board by it.
    shownLevelId = levelId;
    const int level = static_cast<int>(levelId);
    if (myScore) myScore->setString(formatString("%d", UserData::getInstance()->getSongHighSocore(level)));
    if (table) table->reloadData();
    const LBMgr::Leaderboard* board = LBMgr::getInstance()->getLB(GameHelper::getLevelName(level));
    if (!board) return;
    eng::Node* rankLayout = find<eng::Node>(panel2, "rankLayout");
    for (int box = 1; box <= kBoxCount; ++box) {
        eng::Node* holder = find<eng::Node>(rankLayout, formatString("three_boxes_below_%d", box));
        const std::string name = formatString("t_rank_name_%d", box);
        const std::string score = formatString("t_ranking_score_%d", box);
        // Each box is emptied before it is filled: with two top players the third box shows no
        // name and a score of 0.
        setText(holder, name, "");
        setText(holder, score, "0");
        const size_t entry = static_cast<size_t>(box - 1);
        if (entry < board->topPlayers.size()) {
            setText(holder, name, setTextSlopOver(board->topPlayers[entry].name));
            setText(holder, score, board->topPlayers[entry].score);
        }
    }
}

// Takes off whole groups of three bytes, the UTF-8 size of a common Chinese character, until 19 to
// 21 bytes are left. A length of 22 gives 22 - 3 = 19, 24 gives 24 - 3 = 21 and 25 gives 25 - 6 =
// 19; up to 21 nothing is cut.
int GameRankLayer::getTextShowSize(int byteLength) {
    if (byteLength <= 21) return byteLength;
    return byteLength - 3 * ((byteLength - 19) / 3);
}

// Shortens a name by its bytes without splitting a UTF-8 character, then adds two dots. The result
// is at most 23 bytes long.
std::string GameRankLayer::setTextSlopOver(const std::string& text) {
    const int n = static_cast<int>(text.size());
    if (n <= 21) return text;
    // keep is at most 21 and the text has at least 22 bytes, so text[keep] exists. Six characters
    // of four bytes make 24, which gives 21; that byte is inside the sixth character, so the loop
    // steps back to 20 and five characters remain.
    size_t keep = static_cast<size_t>(getTextShowSize(n));
    // A continuation byte (10xxxxxx) at the cut means the cut splits a character.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    return text.substr(0, keep) + "..";
}

// ---- The table ------------------------------------------------------------------------------

eng::Size GameRankLayer::cellSizeForTable(eng::TableView*) {
    // Without a row template the cells have no size, and tableCellAtIndex returns them empty.
    return rowTemplate ? rowTemplate->getContentSize() : eng::Size::ZERO;
}

// A negative level id or a level without a board gives an empty table.
ptrdiff_t GameRankLayer::numberOfCellsInTableView(eng::TableView*) {
    if (shownLevelId < 0) return 0;
    const LBMgr::Leaderboard* board = LBMgr::getInstance()->getLB(GameHelper::getLevelName(static_cast<int>(shownLevelId)));
    return board ? static_cast<ptrdiff_t>(board->players.size()) : 0;
}

// Reuses a cell that has scrolled away when there is one. Its old row and actions must be removed
// first, or the new row would be drawn over the previous one.
eng::TableViewCell* GameRankLayer::tableCellAtIndex(eng::TableView* view, ptrdiff_t idx) {
    eng::TableViewCell* cell = view->dequeueCell();
    if (cell) {
        cell->stopAllActions();
        cell->removeAllChildrenWithCleanup(true);
    } else {
        cell = eng::TableViewCell::create();
    }
    cell->setAnchorPoint({0, 0});
    const LBMgr::Leaderboard* board = LBMgr::getInstance()->getLB(GameHelper::getLevelName(static_cast<int>(shownLevelId)));
    const ptrdiff_t n = board ? static_cast<ptrdiff_t>(board->players.size()) : 0;
    if (!rowTemplate || idx < 0 || idx >= n) return cell;
    // The order is reversed: with 50 players, index 0 shows players[49] and index 49 shows
    // players[0]. The number on the row comes from the player's own rank, not from the index.
    const LBMgr::Player& player = board->players[static_cast<size_t>(n - 1 - idx)];
    eng::ui::Widget* row = rowTemplate->clone();
    // The clone copies the template's hidden state, so it has to be made visible.
    row->setVisible(true);
    row->setAnchorPoint({0, 0.5f});
    // With the anchor at the middle of the left edge, half the cell's height centres the row.
    row->setPosition({0, 0.5f * cellSizeForTable(view).height});
    setText(row, "t_rank_name", setTextSlopOver(player.name));
    setText(row, "t_ranking_score", player.score);
    if (auto* ranking = find<eng::ui::TextAtlas>(row, "ranking")) ranking->setString(formatString("%d", player.rank));
    cell->addChild(row);
    return cell;
}

void GameRankLayer::tableCellTouched(eng::TableView*, eng::TableViewCell*) {}

void GameRankLayer::updateListIetm(eng::ui::Widget* row, int i) {
    if (!row) return;
    if (auto* ranking = find<eng::ui::TextAtlas>(row, "ranking")) ranking->setString(formatString("%d", i + 4));
    setText(row, "t_rank_name", formatString("%s_%d", build_settings::kLeaderboardNickname, centreLevelId));
    setText(row, "t_ranking_score", formatString("%d", static_cast<int>(eng::Random::nextU32() % 100000) + 5000));
}

// ---- Notifications, buttons and leaving -------------------------------------------------------

void GameRankLayer::retrieveGlobalCallback(eng::Ref*) {
    // The rows are asked for again through shownLevelId, so an answer for another level does not
    // change which board is on the screen.
    if (table) table->reloadData();
}

void GameRankLayer::gpLoginSuccess(eng::Ref*) {
    // Uses the level of the centred card, not shownLevelId, and does nothing if that level has no
    // board.
    if (const LBMgr::Leaderboard* board = LBMgr::getInstance()->getLB(GameHelper::getLevelName(centreLevelId))) {
        __Platform::showSpecificLeaderboard(board->GPID);
    }
}

// The scene timeline and the back button's press animation share this handler; onFrameEvent tells
// them apart by event name.
void GameRankLayer::actionCallback(eng::ActionTimeline* line) {
    if (!line) return;
    line->setFrameEventCallFunc([this](eng::Frame* frame) { onFrameEvent(frame); });
}

// Holds the scene at its first frame before "bgAction" starts to play.
void GameRankLayer::initAction() {
    if (timeline) timeline->gotoFrameAndPause(0);
}

void GameRankLayer::buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!button) return;
    // MOVED counts as pressed, so the button stays dimmed while the finger slides; ENDED and
    // CANCELED restore full opacity.
    const bool down = type == TouchType::BEGAN || type == TouchType::MOVED;
    button->setOpacity(down ? 100 : 255);
    if (button->getTag() == kTagPlatformBoard) {
        if (type == TouchType::BEGAN) button->runAction(eng::ScaleTo::create(0.1f, 0.95f));
        if (type == TouchType::CANCELED || type == TouchType::ENDED) button->runAction(eng::ScaleTo::create(0.1f, 1.0f));
        if (type == TouchType::ENDED) {
            GameHelper::playButtonEffect();
            __Platform::showGCLeaderboard();
        }
    } else if (button->getTag() == kTagBack && type == TouchType::ENDED && inputReady) {
        startBack();
    }
}

// Returns false when the press is ignored: input not ready, a message box open, or a child tagged
// 9999 present. The listener set in init drops this result and stops the key either way.
bool GameRankLayer::onBackKey() {
    if (!inputReady || UserData::getInstance()->isMessageBoxOpen || getChildByTag(9999)) return false;
    startBack();
    return true;
}

// Clearing inputReady blocks a second press. Setting leaving before the animation starts lets its
// "actionOver" through and keeps a late "cdInOver" from turning input on again.
void GameRankLayer::startBack() {
    inputReady = false;
    leaving = true;
    UserData::getInstance()->setIsChangeMuisc(false);
    GameHelper::playButtonEffect();
    if (backFrame) actionCallback(GameHelper::runButtonAction(backFrame, kFramePress));
    if (backButton) GameHelper::runButtonAction(backButton, kBackPress);
}

// Drives the screen from event to event: "inOver" starts the "in" animation, "cdInOver" opens the
// input, and "actionOver" leaves, but only after startBack.
void GameRankLayer::onFrameEvent(eng::Frame* frame) {
    auto* event = dynamic_cast<eng::EventFrame*>(frame);
    if (!event) return;
    const std::string& name = event->getEvent();
    if (name == "inOver") {
        if (timeline) {
            timeline->play("in", false);
            actionCallback(timeline);
        }
    } else if (name == "cdInOver") {
        if (!leaving) inputReady = true;
    } else if (name == "cdOutOver") {
        if (pageCd) pageCd->setVisible(false);
    } else if (name == "actionOver" && leaving) {
        leave();
    }
}

// Leaves in one of two ways. In menu mode the whole scene is replaced; otherwise the layer fades
// to black, posts kNotificationBackMenu and removes itself from the scene it was added to.
void GameRankLayer::leave() {
    if (isBackMenuScene) {
        eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(kMenuFadeSeconds, GameMenuScene::createScene()));
        return;
    }
    // The cover starts with an alpha of 0, and FadeIn raises it to full black above the other
    // children.
    eng::LayerColor* black = eng::LayerColor::create(eng::Color4B(0, 0, 0, 0), visibleSize.width, visibleSize.height);
    addChild(black, kFadeZ);
    black->runAction(eng::Sequence::create(eng::FadeIn::create(kBlackFadeSeconds), eng::CallFunc::create([this] {
        retain();  // removed inside its own child's action
        // Posted while the layer is still in the tree and retained, so an observer that removes it
        // does not destroy it in the middle of this callback.
        eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
        removeFromParentAndCleanup(true);
        release();
    })));
}
