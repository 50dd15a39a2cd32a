/*
 * Shows the leaderboards as a popup: a dimmed layer with one clipping panel that holds two pages,
 * the list of boards and the ranking of a single board. Tapping a list row passes its table index
 * to the ranking page, which slides in over the place of the list; its back button reverses this.
 * Both pages read LBMgr again whenever rows are built and reload their tables on kRetrieveGlobal.
 * The tables number rows from the bottom, so a row index becomes a board as count - 1 - index. The
 * panel has to exist before the pages, which take their size from it.
 */
#include "social/LBUI.h"

#include <string>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/services/KTPlayMgr.h"
#include "core/services/LBMgr.h"
#include "core/tables/TextMgr.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Sprite.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;
using namespace leaderboard_popup;

const eng::Color4B kWhite(255, 255, 255, 255);
const eng::Color4B kTeal(39, 118, 129, 255);
constexpr const char* kClickSound = "UI_Click.mp3";
constexpr const char* kLine = "ui_lb_line.png";

eng::Label* makeLabel(const std::string& text, float size, const eng::Color4B& color, eng::Vec2 position,
                      eng::Vec2 anchor = {0.5f, 0.5f}) {
    eng::Label* label = eng::Label::createWithSystemFont(text, kFont, size);
    label->setTextColor(color);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    return label;
}

// A button without picture: only its title.
eng::ui::Button* makeTitleButton(const std::string& title, eng::Vec2 position) {
    eng::ui::Button* button = eng::ui::Button::create();
    button->setTitleText(title);
    button->setTitleFontSize(50);
    button->setTitleFontName(kFont);
    button->setTitleColor(eng::Color3B(255, 255, 255));
    button->setPosition(position);
    return button;
}

// The button keeps its own copy of the action. Only ENDED runs it, so a press that is cancelled
// has no effect.
void onRelease(eng::ui::Button* button, std::function<void()> action) {
    button->addTouchEventListener([action = std::move(action)](eng::Ref*, TouchType type) {
        if (type == TouchType::ENDED) action();
    });
}

// The preferred size stretches the nine-part image without scaling the node, and the colour tints
// it, so one image serves several bands.
eng::ui::Scale9Sprite* band(const char* image, eng::Size size, eng::Vec2 centre, eng::Color3B color) {
    eng::ui::Scale9Sprite* piece = eng::ui::Scale9Sprite::create(image);
    piece->setPreferredSize(size);
    piece->setPosition(centre);
    piece->setColor(color);
    return piece;
}

// A cell from the reuse queue, emptied, or a new one.
eng::TableViewCell* freshCell(eng::TableView* table) {
    // A reused cell still holds the labels of the row it showed before; without the removal the
    // new ones would be drawn over them.
    eng::TableViewCell* cell = table->dequeueCell();
    if (cell) cell->removeAllChildrenWithCleanup(true);
    else cell = eng::TableViewCell::create();
    cell->setAnchorPoint({0, 0});
    return cell;
}

// reloadData questions the source at once, before the caller has stored the returned table.
// Whatever the source's size and count methods read, such as the page's content size or
// boardIndex, must be set before this call.
eng::TableView* makeTable(eng::TableViewDataSource* source, eng::TableViewDelegate* delegate, eng::Size size) {
    eng::TableView* table = eng::TableView::create(source, size);
    table->setDirection(eng::TableView::Direction::VERTICAL);
    table->setDelegate(delegate);
    table->reloadData();
    return table;
}

// A negative rank means no rank; 0 and above are written out. The translated text is itself the
// format string, so it has to take the rank as its argument.
std::string ownRankText(const LBMgr::Leaderboard& board) {
    if (board.myRank < 0) return TextMgr::VALUE("TID_KTPLAY_NO_RANK");
    return formatString(TextMgr::VALUE("TID_KTPLAY_MY_RANK"), board.myRank);
}

LBMgr* boards() { return LBMgr::getInstance(); }
// Signed, so that count - 1 - index and comparisons with a negative index work as plain
// arithmetic.
int64_t boardCount() { return static_cast<int64_t>(boards()->getLeaderboardCount()); }

}  // namespace

// ---- The popup ------------------------------------------------------------------------------

LBUI* LBUI::create() { return eng::create<LBUI>(); }

LBUI::~LBUI() = default;

// The order matters: the panel first, then the pages that measure it, then the choice of the page
// to start with, and the requests to the services last.
bool LBUI::init() {
    if (!eng::Layer::init()) return false;
    auto* touches = eng::EventListenerTouchOneByOne::create();
    // This listener claims each touch that gets to it, so what lies under the popup does not react
    // while it is open. The popup's own buttons and tables are in front of it in scene-graph order
    // and are asked first.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = eng::EventListenerKeyboard::create();
    // The key code is not looked at, so releasing any key closes the popup. back only starts an
    // action, so the event can still be stopped afterwards, which keeps listeners behind the popup
    // from handling the same key.
    keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode, eng::Event* event) {
        SoundMgr::getInstance()->playEffect(kClickSound, false);
        back(nullptr);
        if (event) event->stopPropagation();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 180), visible.width, visible.height));
    initRoot();
    const eng::Size panel = rootPanel->getContentSize();

    eng::ui::Button* close = eng::ui::Button::create("rate_close.png");
    // The centre sits 0.6 of the button's width from the panel's right edge, which leaves a gap of
    // a tenth of its width. Z order 1 keeps it above the pages, which are added later at 0.
    close->setPosition({panel.width - 0.6f * close->getContentSize().width, 0.95f * panel.height});
    onRelease(close, [this] { back(nullptr); });
    rootPanel->addChild(close, 1);

    leaderboardPage = LeaderboardPage::create(this);
    leaderboardPage->setPosition({0, 0});
    rootPanel->addChild(leaderboardPage);
    rankPage = RankPage::create(this);
    // Waits hidden one panel width to the right, the place from which the first tap on a list row
    // slides it in.
    rankPage->setPosition({panel.width, 0});
    rankPage->setVisible(false);
    rootPanel->addChild(rankPage);
    // With a single board there is nothing to choose: the list is put aside and the ranking opens
    // at once. RankPage::init hides its back button under the same condition. Row 0 is then board
    // 0, as 1 - 1 - 0 = 0.
    if (boardCount() == 1) {
        leaderboardPage->setVisible(false);
        leaderboardPage->setPosition({-panel.width, 0});
        rankPage->setPosition({0, 0});
        rankPage->setVisible(true);
        rankPage->reload(0);
    }
    showAction();
    // Requested once both pages are built and observing kRetrieveGlobal, so neither can miss a
    // notification that follows.
    boards()->retrieveAllGlobalLeaderboard();
    if (!KTPlayMgr::isLoggedInKTPlay()) KTPlayMgr::loginKTPlay();
    return true;
}

void LBUI::initRoot() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    rootPanel = eng::ui::Layout::create();
    // Clipping cuts off whatever part of a page lies outside the panel while it slides.
    rootPanel->setClippingEnabled(true);
    rootPanel->setAnchorPoint({0.5f, 0.5f});
    rootPanel->setPosition({0.5f * visible.width, 0.5f * visible.height});
    // The size is fixed, not taken from the screen: 999.68 by 544. With b = 48.96 the body is
    // 446.08 high, the title band is centred at 470.56 and the top band at 519.52, so the three
    // fill the height exactly.
    rootPanel->setContentSize({0.88f * 1136, 0.85f * 640});
    addChild(rootPanel);
    const float w = rootPanel->getContentSize().width;
    const float h = rootPanel->getContentSize().height;
    const float b = 0.09f * h;
    const eng::Size body(w, h - 2 * b);
    // Z order -1 puts the body behind everything else in the panel; the two bands stay at 0 and
    // are covered by the pages because those are added after them.
    rootPanel->addChild(band("rate_bt.png", body, {0.5f * body.width, 0.5f * body.height}, eng::Color3B(235, 233, 218)), -1);
    const eng::Vec2 titleCentre(0.5f * w, (h - 2 * b) + 0.5f * b);
    rootPanel->addChild(band("square.png", {w, b}, titleCentre, eng::Color3B(199, 57, 58)));
    eng::ui::Scale9Sprite* top = band("rate_bt.png", {w, b}, titleCentre + eng::Vec2(0, b), eng::Color3B(46, 58, 76));
    top->setFlippedY(true);
    rootPanel->addChild(top);
}

// Opens a ranking directly, without the slide. i counts like a list row, not like a board in
// LBMgr: of three boards, show(0) opens board 2.
void LBUI::show(int i) {
    if (i < 0 || i >= boardCount()) {
        eng::log("LBUI: no board %d of %lld; the popup stays as it is", i, static_cast<long long>(boardCount()));
        return;
    }
    leaderboardPage->setVisible(false);
    rankPage->setVisible(true);
    rankPage->setPosition({0, 0});
    rankPage->reload(i);
}

void LBUI::showAction() {
    // Starts at half size and grows to full size in 0.25 s, going slightly past it before
    // settling, as EaseBackOut does.
    rootPanel->setScale(0.5f);
    rootPanel->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.25f, 1.0f)));
}

void LBUI::back(eng::Ref*) {
    // The popup stays in the tree for the 0.3 s of the shrinking and is removed only by the
    // callback, so a caller may still use it right after back returns.
    rootPanel->runAction(eng::Sequence::create(eng::EaseBackIn::create(eng::ScaleTo::create(0.3f, 0.5f)),
                                               eng::CallFunc::create([this] {
                                                   retain();  // removed inside its own panel's action
                                                   removeFromParentAndCleanup(true);
                                                   release();
                                               })));
}

// ---- The list of boards -----------------------------------------------------------------------

LeaderboardPage* LeaderboardPage::create(LBUI* popup) { return eng::createAutoreleased<LeaderboardPage>(popup); }

// The observer's lambda holds a bare pointer to this page, so it must be gone from the
// notification centre before the page is.
LeaderboardPage::~LeaderboardPage() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool LeaderboardPage::init(LBUI* owner) {
    // Creation fails without a popup whose panel is already built, since the layout below depends
    // on the panel's size.
    if (!eng::Node::init() || !owner || !owner->getRootPanel()) return false;
    popup = owner;
    setContentSize(owner->getRootPanel()->getContentSize());
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    eng::Sprite* divider = eng::Sprite::create(kLine);
    // Computed apart from the sprite because the table's height uses it too: on a 544 high panel
    // the line is at 350.8, and the table fills the space from the bottom up to it, even when the
    // line's image cannot be loaded.
    const eng::Vec2 dividerAt(0.5f * w, 0.7f * h - 30);
    if (divider) {
        divider->setPosition(dividerAt);
        addChild(divider);
    }
    addChild(makeLabel(TextMgr::VALUE("TID_APP_NAME"), 65, kWhite, {0.5f * w, 0.95f * h}), 1);
    eng::ui::Button* rate = makeTitleButton(TextMgr::VALUE("TID_KTPLAY_RATE"), {0.5f * w, 0.86f * h});
    onRelease(rate, [] { __Platform::openUrl(formatString("market://details?id=%s", PackageUtil::packageName())); });
    addChild(rate);
    countLabel = makeLabel(formatString(TextMgr::VALUE("TID_KTPLAY_LB_NUM"), boardCount()), 50, kTeal,
                           {0.1f * w, 0.7f * h}, {0, 0.5f});
    addChild(countLabel);
    table = makeTable(this, this, {w, dividerAt.y});
    addChild(table);
    eng::NotificationCenter::getInstance()->addObserver(this, [this](eng::Ref* o) { ktLeaderboardCallback(o); },
                                                        kRetrieveGlobal);
    return true;
}

eng::Size LeaderboardPage::cellSizeForTable(eng::TableView*) {
    return {eng::Director::getInstance()->getVisibleSize().width, 100};
}

ptrdiff_t LeaderboardPage::numberOfCellsInTableView(eng::TableView*) { return static_cast<ptrdiff_t>(boardCount()); }

eng::TableViewCell* LeaderboardPage::tableCellAtIndex(eng::TableView* view, ptrdiff_t idx) {
    eng::TableViewCell* cell = freshCell(view);
    // The highest index is the top row, so the order is reversed to put board 0 there: with three
    // boards, index 2 gives board 0 and index 0 gives board 2.
    const LBMgr::Leaderboard* board = boards()->getLeaderboardAt(boardCount() - 1 - idx);
    // A board that LBMgr does not return leaves an empty row; the table still gets a valid cell.
    if (!board) return cell;
    const eng::Size size = cellSizeForTable(view);
    eng::Label* name = makeLabel(TextMgr::VALUE(board->NameTID), 0.4f * size.height, kTeal,
                                 {0.2f * size.width, 0.5f * size.height}, {0, 0.5f});
    name->setHorizontalAlignment(eng::TextHAlignment::LEFT);
    cell->addChild(name);
    eng::Label* rank = makeLabel(ownRankText(*board), 0.2f * size.height, kTeal,
                                 {0.2f * size.width, 0.15f * size.height}, {0, 0.5f});
    rank->setHorizontalAlignment(eng::TextHAlignment::LEFT);
    cell->addChild(rank);
    return cell;
}

void LeaderboardPage::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
    RankPage* rank = popup->getRankPage();
    // Turned off so that the list takes no second tap during the slide; RankPage::back turns it on
    // again.
    setEnable(false);
    setVisible(false);
    rank->setVisible(true);
    runAction(eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, {-getContentSize().width, 0}), eng::Hide::create()));
    rank->runAction(eng::MoveTo::create(kSlideSeconds, {0, 0}));
    // The index goes over unconverted, because reload applies the same reversal as
    // tableCellAtIndex and so arrives at the board the row showed.
    rank->reload(static_cast<long>(cell->getIdx()));
}

void LeaderboardPage::ktLeaderboardCallback(eng::Ref*) {
    // Only the rows are rebuilt, and they read the boards from LBMgr as they now are.
    if (table) table->reloadData();
}

void LeaderboardPage::setEnable(bool enabled) {
    if (table) table->setTouchEnabled(enabled);
}

// ---- One board's ranking -----------------------------------------------------------------------

RankPage* RankPage::create(LBUI* popup) { return eng::createAutoreleased<RankPage>(popup); }

RankPage::~RankPage() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool RankPage::init(LBUI* owner) {
    if (!eng::Layer::init() || !owner || !owner->getRootPanel()) return false;
    popup = owner;
    setContentSize(owner->getRootPanel()->getContentSize());
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    // Set before makeTable, whose reload already asks this page for the row count of boardIndex.
    boardIndex = 0;
    title = makeLabel("", 65, kWhite, {0.5f * w, 0.95f * h});
    addChild(title, 1);

    backButton = eng::ui::Button::create("ui_lb_bt_back_00.png");
    backButton->setPosition({backButton->getContentSize().width, 0.95f * h});
    backButton->addTouchEventListener([this](eng::Ref* sender, TouchType type) {
        // Dimmed to 100 while the finger is down; both ENDED and CANCELED bring back full opacity,
        // so an abandoned press does not leave the button dim.
        backButton->setOpacity(type == TouchType::BEGAN || type == TouchType::MOVED ? 100 : 255);
        if (type == TouchType::ENDED) back(sender);
    });
    addChild(backButton);
    table = makeTable(this, this, {w, 0.82f * h});
    addChild(table);

    const LBMgr::Leaderboard* board = boards()->getLeaderboardAt(0);
    // The login state is read once, here: the page gets either a line about the player's rank or a
    // login button, never both. A login that completes later shows only in a popup built anew,
    // which is why the button closes this one.
    if (KTPlayMgr::isLoggedInKTPlay()) {
        if (board) {
            const std::string line = board->myRank < 0
                                         ? TextMgr::VALUE("TID_KTPLAY_NO_RANK")
                                         : formatString(TextMgr::VALUE("TID_KTPLAY_MY_BEST"), board->myRank, board->myScore);
            ownRank = makeLabel(line, 0.22f * cellSizeForTable(table).height, kWhite, {0.1f * w, 0.86f * h}, {0, 0.5f});
            ownRank->setHorizontalAlignment(eng::TextHAlignment::LEFT);
            addChild(ownRank);
        }
    } else {
        loginButton = makeTitleButton(TextMgr::VALUE("TID_KTPLAY_LOGIN"), {0.5f * w, 0.86f * h});
        onRelease(loginButton, [this] {
            KTPlayMgr::loginKTPlay();
            LBUI* owning = popup;
            // The popup goes at once, without the shrinking of LBUI::back. The extra reference
            // keeps it, this page and the button alive until the removal has returned; nothing may
            // use the page after the release.
            owning->retain();  // the popup holds this page and the button being handled
            owning->removeFromParentAndCleanup(true);
            owning->release();
        });
        addChild(loginButton);
    }
    if (boardCount() == 1) backButton->setVisible(false);
    eng::NotificationCenter::getInstance()->addObserver(this, [this](eng::Ref* o) { retrieveGlobalCallback(o); },
                                                        kRetrieveGlobal);
    return true;
}

void RankPage::tableCellTouched(eng::TableView*, eng::TableViewCell*) {}

eng::Size RankPage::cellSizeForTable(eng::TableView*) {
    // A tenth of the page's height, 54.4 on a 544 high panel, so the table, 0.82 of the height,
    // shows about eight rows at a time.
    return {getContentSize().width, 0.1f * getContentSize().height};
}

ptrdiff_t RankPage::numberOfCellsInTableView(eng::TableView*) {
    const LBMgr::Leaderboard* board = boards()->getLeaderboardAt(boardIndex);
    if (!board) return 0;
    // One row for each entry of both player lists, and one more for the line with the number of
    // players. Without a board there are no rows.
    return static_cast<ptrdiff_t>(board->aboveMePlayers.size() + board->players.size() + 1);
}

eng::TableViewCell* RankPage::tableCellAtIndex(eng::TableView* view, ptrdiff_t idx) {
    eng::TableViewCell* cell = freshCell(view);
    const LBMgr::Leaderboard* board = boards()->getLeaderboardAt(boardIndex);
    if (!board) return cell;
    const ptrdiff_t a = static_cast<ptrdiff_t>(board->aboveMePlayers.size());
    const ptrdiff_t n = numberOfCellsInTableView(view);
    // Example with a = 2 and ten players, so n = 13: index 12 is r = 0, at the top. Rows r = 0 and
    // 1 stay empty, r = 2 (index 10) is the line with the number of players, r = 3 is players[0]
    // and r = 12 (index 0) is players[9].
    const ptrdiff_t r = n - 1 - idx;  // from the top
    const eng::Size size = cellSizeForTable(view);
    if (r < a || r >= n) return cell;
    if (r == a) {
        if (eng::Sprite* line = eng::Sprite::create(kLine)) {
            line->setPosition({0.5f * size.width, 0});
            cell->addChild(line);
        }
        eng::Label* all = makeLabel(formatString(TextMgr::VALUE("TID_KTPLAY_ALL_PLAYERS"), board->playerCount), 30,
                                    kTeal, {0.1f * size.width, 0.3f * size.height}, {0, 0.5f});
        all->setHorizontalAlignment(eng::TextHAlignment::LEFT);
        cell->addChild(all);
        return cell;
    }
    // Here r lies between a + 1 and n - 1, so the index runs from 0 to players.size() - 1 and
    // cannot leave the list.
    const LBMgr::Player& player = board->players[static_cast<size_t>(r - a - 1)];
    const eng::Vec2 markAt(0.18f * size.width, 0.45f * size.height);
    // Only ranks 1 to 3 have images; any other rank, 0 and negatives too, is written out.
    eng::Node* mark = nullptr;
    if (player.rank >= 1 && player.rank <= 3) {
        mark = eng::Sprite::create(formatString("ui_lb_num_%d.png", player.rank));
    } else {
        eng::Label* number = makeLabel(formatString("%d", player.rank), 60, kTeal, markAt, {1, 0.5f});
        number->setAlignment(eng::TextHAlignment::RIGHT, eng::TextVAlignment::CENTER);
        mark = number;
    }
    // Null when a rank image cannot be loaded; the row then has its name and score but no mark.
    // The right-hand anchor makes images and numbers of any width end at the same x, 0.18 of the
    // row, clear of the name at 0.25.
    if (mark) {
        mark->setAnchorPoint({1, 0.5f});
        mark->setPosition(markAt);
        cell->addChild(mark);
    }
    eng::Label* name = makeLabel(player.name, 32, kTeal, {0.25f * size.width, 0.55f * size.height}, {0, 0.5f});
    name->setDimensions(0.75f * size.width, 0.5f * size.height);
    name->setVerticalAlignment(eng::TextVAlignment::CENTER);
    cell->addChild(name);
    cell->addChild(makeLabel(player.score, 50, kTeal, {name->getPositionX(), 0.2f * size.height}, {0, 0.5f}));
    return cell;
}

// Takes a list row's index, not a board's. An index out of range is logged and changes nothing, so
// title, rows and boardIndex keep belonging together.
void RankPage::reload(long i) {
    const int64_t count = boardCount();
    if (i < 0 || i >= count) {
        eng::log("RankPage: no board %ld of %lld; the page stays as it is", i, static_cast<long long>(count));
        return;
    }
    // With three boards, i = 2 (the top row of the list) selects board 0. It must be set before
    // reloadData, which counts and fills the rows through boardIndex.
    boardIndex = count - 1 - i;
    if (const LBMgr::Leaderboard* board = boards()->getLeaderboardAt(boardIndex)) {
        title->setString(TextMgr::VALUE(board->NameTID));
    }
    table->reloadData();
}

void RankPage::retrieveGlobalCallback(eng::Ref*) {
    // boardIndex and the title stay as they are; the rows are read again from the same position in
    // LBMgr.
    if (table) table->reloadData();
}

void RankPage::back(eng::Ref*) {
    const float width = eng::Director::getInstance()->getVisibleSize().width;
    // The page disappears at once and moves unseen to the right, ready to slide in for the next
    // tap, while the list slides back into view from the left.
    setVisible(false);
    runAction(eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, {width, 0}), eng::Hide::create()));
    LeaderboardPage* list = popup->getLeaderboardPage();
    list->setVisible(true);
    // Undoes the lock that the tap on a list row set; without it the list would be visible but
    // take no touches.
    list->setEnable(true);
    list->runAction(eng::MoveTo::create(kSlideSeconds, {0, 0}));
}

void RankPage::login(eng::Ref*) {}
