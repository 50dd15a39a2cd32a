// The leaderboard popup, built in code: one rounded panel holding the list of every board
// (LeaderboardPage) and one board's ranking (RankPage), which slide against each other. With
// exactly one board it opens on that board's ranking. It takes every touch beneath it and any
// key closes it. The creator adds it to a running scene; it removes itself. The pages are
// children of its panel; they read the boards of LBMgr by index, never keeping one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ui/BaseLayer.h"
#include "engine/nodes/TableView.h"

namespace eng {
class Label;
class Ref;
namespace ui {
class Button;
class Layout;
}  // namespace ui
}  // namespace eng

class LeaderboardPage;
class RankPage;

namespace leaderboard_popup {
constexpr const char* kFont = "Arial";
constexpr const char* kRetrieveGlobal = "NOTIFICATION_RETRIEVE_GLOBAL_LB_CALLBACK";
constexpr float kSlideSeconds = 0.2f;
}  // namespace leaderboard_popup

class LBUI : public BaseLayer {
public:
    static LBUI* create();
    ~LBUI() override;
    bool init() override;
    // The clipping panel (0.88 × 1136 by 0.85 × 640, centred) and its body, title and top bands.
    void initRoot();
    // Board count - 1 - i on the rank page; an i outside the boards only logs.
    void show(int i);
    void showAction();
    // Shrinks the panel over 0.3 s, then removes the popup.
    void back(eng::Ref* sender);

    eng::ui::Layout* getRootPanel() const { return rootPanel; }
    LeaderboardPage* getLeaderboardPage() const { return leaderboardPage; }
    RankPage* getRankPage() const { return rankPage; }

protected:
    friend class eng::Creator;
    LBUI() = default;

private:
    eng::ui::Layout* rootPanel = nullptr;       // non-owning: a child of this popup
    LeaderboardPage* leaderboardPage = nullptr;  // non-owning: children of the panel
    RankPage* rankPage = nullptr;
};

// The list of every board: the game's title, a rate button, the number of boards, and a row per
// board (its name and the player's rank there), the first board on top.
class LeaderboardPage : public BaseNode, public eng::TableViewDelegate, public eng::TableViewDataSource {
public:
    static LeaderboardPage* create(LBUI* popup);
    ~LeaderboardPage() override;
    using eng::Node::init;
    virtual bool init(LBUI* popup);

    eng::Size cellSizeForTable(eng::TableView* table) override;
    ptrdiff_t numberOfCellsInTableView(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ptrdiff_t idx) override;
    // Slides this page out to the left and the rank page in, on the touched row's board.
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellHighlight(eng::TableView*, eng::TableViewCell*) override {}
    void tableCellUnhighlight(eng::TableView*, eng::TableViewCell*) override {}

    void ktLeaderboardCallback(eng::Ref* object);
    void setEnable(bool enabled);

    eng::TableView* getTable() const { return table; }
    eng::Label* getCountLabel() const { return countLabel; }

protected:
    friend class eng::Creator;
    LeaderboardPage() = default;

private:
    eng::TableView* table = nullptr;  // non-owning: a child
    LBUI* popup = nullptr;            // non-owning: this page's grandparent
    eng::Label* countLabel = nullptr;
};

// One board's ranking: its title, the login button (the player is never logged in to the
// community), and rows of the players above the all-players line, the line and the main list.
class RankPage : public BaseLayer, public eng::TableViewDelegate, public eng::TableViewDataSource {
public:
    static RankPage* create(LBUI* popup);
    ~RankPage() override;
    using eng::Layer::init;
    virtual bool init(LBUI* popup);

    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ptrdiff_t idx) override;
    ptrdiff_t numberOfCellsInTableView(eng::TableView* table) override;

    // Shows board count - 1 - i; an i outside 0..count - 1 only logs.
    void reload(long i);
    void retrieveGlobalCallback(eng::Ref* object);
    // Slides back to the list.
    void back(eng::Ref* sender);
    void login(eng::Ref* sender);

    int64_t getBoardIndex() const { return boardIndex; }
    eng::Label* getTitle() const { return title; }
    eng::TableView* getTable() const { return table; }
    eng::ui::Button* getBackButton() const { return backButton; }
    eng::ui::Button* getLoginButton() const { return loginButton; }
    eng::Label* getOwnRankLabel() const { return ownRank; }

protected:
    friend class eng::Creator;
    RankPage() = default;

private:
    LBUI* popup = nullptr;            // non-owning: this page's grandparent
    eng::Label* title = nullptr;      // non-owning: children of this page
    int64_t boardIndex = 0;
    eng::TableView* table = nullptr;
    eng::ui::Button* backButton = nullptr;
    eng::ui::Button* loginButton = nullptr;
    eng::Label* ownRank = nullptr;
};
