// The per-level leaderboard screen ("GameLeaderboard.csb"): a carousel of the first 24 levels
// that a drag turns by one card, and the centre level's best score, top three and board rows
// (LBMgr). Alone in a scene, Back builds a new main menu; over the pause and results screens it
// fades out, posts "backMenu" and removes itself. Cards and drags: GameRankLayerCarousel.cpp.
// Owned by its scene or the screen it is added to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ui/BaseLayer.h"
#include "engine/nodes/TableView.h"
#include "engine/ui/Widget.h"

namespace eng {
class ActionTimeline;
class Event;
class Frame;
class Ref;
class Sprite;
class Touch;
namespace ui {
class Text;
}  // namespace ui
}  // namespace eng

namespace rank_carousel {
struct CardTurn;  // one card's part of a turn (GameRankLayerCarousel.cpp)
}

class GameRankLayer : public BaseLayer, public eng::TableViewDelegate, public eng::TableViewDataSource {
public:
    static constexpr const char* kSceneFile = "res/scene/GameLeaderboard.csb";
    static constexpr int kTagBack = 10;
    static constexpr int kTagPlatformBoard = 11;  // the two hidden platform-leaderboard buttons
    static constexpr int kCardCount = 7;
    static constexpr int kCarouselLevels = 24;  // the world level, last of the order, has no card
    // A drag turns the carousel once it has gone further than this from where it began (points).
    static constexpr float kTurnDistance = 10;
    static constexpr float kTurnSeconds = 0.2f;
    // Only touches that begin left of this share of the visible width reach the carousel.
    static constexpr float kCarouselShare = 0.3f;
    static constexpr float kMenuEntryDelay = 0.5f;  // seconds before "bgAction"; 0 in overlay mode
    static constexpr int kFadeZ = 1000;

    static GameRankLayer* create();
    ~GameRankLayer() override;
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // True (the default): Back opens a new main menu; false: Back fades out, posts "backMenu" and
    // removes the screen. Set before the screen enters the scene.
    void setIsBackMenuScene(bool backMenuScene) { isBackMenuScene = backMenuScene; }
    bool getIsBackMenuScene() const { return isBackMenuScene; }

    // ---- Rules, apart from the nodes
    // The level-order index card `card` (0..6) shows around centre index `centre` (0..23).
    static int cardLevelIndex(int card, int centre);
    // The centre after a drag of `dy` (view coordinates, start y minus current y): one down for
    // dy < -10, one up for dy > 10, wrapping within 0..23; `centre` otherwise.
    static int turnedCentre(int centre, float dy);
    // The bytes a name of `byteLength` bytes keeps on screen: all up to 21, else 19 to 21.
    static int getTextShowSize(int byteLength);
    // The name as shown: whole up to 21 bytes, else its first getTextShowSize bytes and "..",
    // the cut moved back to the start of a UTF-8 character it would split.
    static std::string setTextSlopOver(const std::string& text);

    // ---- The screen
    void loadGameRankUI();
    // The own score, the three boxes and the table for `levelId`.
    void reload(int64_t levelId);
    void setCardSpriteFram(int cardIndex, eng::Sprite* card);
    // Every card redrawn and put back for the centre index; input ready again (unless leaving).
    void initCardPos();
    void pageViewDownAction();
    void pageViewUpAction();
    void playPageInAction(float unused);
    void actionCallback(eng::ActionTimeline* timeline);
    void initAction();
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void gpLoginSuccess(eng::Ref* object);
    void retrieveGlobalCallback(eng::Ref* object);
    // Filler for a row: rank i + 4, the placeholder nickname with the centre level, a random score.
    void updateListIetm(eng::ui::Widget* row, int i);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    bool onBackKey();

    // ---- Table view
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ptrdiff_t idx) override;
    ptrdiff_t numberOfCellsInTableView(eng::TableView* table) override;

    // ---- What tests read
    int getCentreIndex() const { return centreIndex; }
    int getCentreLevelId() const { return centreLevelId; }
    int64_t getShownLevelId() const { return shownLevelId; }
    bool isInputReady() const { return inputReady; }
    bool isLeaving() const { return leaving; }
    eng::ActionTimeline* getTimeline() const { return timeline; }
    eng::TableView* getTable() const { return table; }
    eng::Node* getCard(int i) const { return i >= 0 && i < static_cast<int>(cards.size()) ? cards[i] : nullptr; }
    // The level-order index each card shows now.
    std::vector<int> getCardLevelIndices() const { return cardIndices; }

protected:
    friend class eng::Creator;
    GameRankLayer();

private:
    void onFrameEvent(eng::Frame* frame);
    // What a Back release and the Back key do while input is ready.
    void startBack();
    void leave();
    void turn(int newCentre, bool down);
    void runTurn(const rank_carousel::CardTurn (&turns)[kCardCount]);
    eng::Sprite* cardSprite(int i) const;

    eng::Size visibleSize;
    int centreLevelId = 0;
    int centreIndex = 0;
    eng::ActionTimeline* timeline = nullptr;  // retained from its creation (it runs on sceneRoot)
    eng::ui::Widget* rowTemplate = nullptr;   // non-owning: "listItem", hidden in the tree
    bool inputReady = false;
    bool isBackMenuScene = true;
    bool isShowCd = true;
    // Set by Back: nothing makes input ready again, so the screen leaves once.
    bool leaving = false;
    eng::Node* backFrame = nullptr;   // "b_back_frame", non-owning (in the tree)
    eng::Node* backButton = nullptr;  // "b_back"
    eng::Node* sceneRoot = nullptr;   // a child of this layer once built
    eng::Node* selectLayout = nullptr;
    eng::Node* pageCd = nullptr;
    std::vector<eng::Node*> cards;  // "page1".."page7", each retained; released in the destructor
    std::vector<int> cardIndices = std::vector<int>(kCardCount, -1);
    eng::ui::Text* myScore = nullptr;  // "t_Myscore"
    eng::Node* panel2 = nullptr;       // "Panel_2"
    int64_t shownLevelId = 0;
    eng::TableView* table = nullptr;   // a child of "rankLayout"'s parent
};
