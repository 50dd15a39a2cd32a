// One frame of the leaderboard screen while its table of a 1,000-row board scrolls 30 points a
// frame: the rows that come into view are cloned from the row template and filled (name cut to
// size, score, rank atlas). Floor: the same table view alone in an empty scene, its cells empty.
#include <benchmark/benchmark.h>

#include <string>

#include "core/save/UserData.h"
#include "core/services/LBMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/nodes/TableView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "RunEngine.h"
#include "social/GameRankLayer.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kRows = 1000;
constexpr float kScrollPerFrame = 30;

eng::Scene* freshScene() {
    setUpBenchEngine();
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    eng::Director::getInstance()->mainLoop(kFrame);
    return scene;
}

// Moves the table's content by a step, turning back at either end.
void scroll(eng::TableView* table, float& step) {
    eng::Vec2 offset = table->getContentOffset() + eng::Vec2(0, step);
    if (offset.y > table->maxContainerOffset().y || offset.y < table->minContainerOffset().y) {
        step = -step;
        offset = table->getContentOffset() + eng::Vec2(0, step);
    }
    table->setContentOffset(offset);
}

void BM_LeaderboardScrollFrame(benchmark::State& state) {
    eng::Scene* scene = freshScene();
    UserData::getInstance()->setUserMusicID(1);
    LBMgr::Leaderboard* board = LBMgr::getInstance()->getLB(GameHelper::getLevelName(GameHelper::getLevelIdAt(1)));
    if (!board) {
        state.SkipWithError("no board for the level");
        return;
    }
    board->players.clear();
    for (int i = 0; i < kRows; ++i) {
        board->players.push_back({"player_with_a_long_name_" + std::to_string(i), std::to_string(100000 - i), i + 1});
    }
    GameRankLayer* rank = GameRankLayer::create();
    rank->setIsBackMenuScene(false);
    scene->addChild(rank);
    eng::Director* director = eng::Director::getInstance();
    director->mainLoop(kFrame);
    eng::TableView* table = rank->getTable();
    if (!table || table->getNumberOfCells() != kRows) {
        state.SkipWithError("the table did not load the board");
        return;
    }
    float step = kScrollPerFrame;
    for (auto _ : state) {
        scroll(table, step);
        director->mainLoop(kFrame);
    }
    eng::Director::destroyInstance();
    LBMgr::destroyInstance();
    UserData::destroyInstance();
}
BENCHMARK(BM_LeaderboardScrollFrame);

// Floor: the table view alone, the same rows and scroll, each cell empty.
class EmptyRows : public eng::TableViewDataSource {
public:
    eng::Size cellSizeForTable(eng::TableView*) override { return {556, 80}; }
    ptrdiff_t numberOfCellsInTableView(eng::TableView*) override { return kRows; }
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ptrdiff_t) override {
        eng::TableViewCell* cell = table->dequeueCell();
        return cell ? cell : eng::TableViewCell::create();
    }
};

void BM_TableViewAloneScrollFrame(benchmark::State& state) {
    eng::Scene* scene = freshScene();
    EmptyRows rows;
    eng::TableView* table = eng::TableView::create(&rows, {556, 400});
    table->setDirection(eng::TableView::Direction::VERTICAL);
    table->reloadData();
    scene->addChild(table);
    eng::Director* director = eng::Director::getInstance();
    float step = kScrollPerFrame;
    for (auto _ : state) {
        scroll(table, step);
        director->mainLoop(kFrame);
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_TableViewAloneScrollFrame);

}  // namespace

BENCHMARK_MAIN();
