// The lottery suites' fixture: the sheets its frames come from, the machine alone in a scene of
// its own, the tables as fixtures, and the machine's widgets and draws by name.
#pragma once

#include <functional>
#include <string>

#include "core/save/UserData.h"
#include "economy/GameLuckyDrawLayer.h"
#include "engine/nodes/Transition.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"

namespace testing_support {

class LotteryHarness : public Harness {
protected:
    static constexpr const char* kAds = "com/framework/common/AdsMgr";
    static constexpr const char* kPriceHeader = "Expend_way,Expend_Dia,Expend_gold\r\n";
    static constexpr const char* kTypeHeader = "Type,Probability\r\n";
    static constexpr const char* kRewardsHeader = "ID,FileName,Award_Sum,Probability,Award_Type,Level_ID,Role_ID\r\n";
    static constexpr const char* kLevelHeader =
        "MusicID,Need_Number,GOLD_NUMBER,Convert_Gold,File_Name,Music_Name,LevelImage,DIAMOUND_NUMBER\r\n";

    void SetUp() override {
        Harness::SetUp();
        loadSheets();
        data = UserData::getInstance();
    }
    static void loadSheets() {
        auto* frames = eng::SpriteFrameCache::getInstance();
        for (const char* sheet : {"res/common/raffle_sheet.plist", "res/common/economy_sheet.plist",
                                  "res/common/shop_sheet.plist", "res/gaming/ui/menu1.plist"}) {
            frames->addSpriteFramesWithFile(sheet);
        }
    }
    // Only prizes of one type in the type table: every draw takes that type.
    void onlyType(int type) { writeFixture("csv/raffleTypeProb.csv", std::string(kTypeHeader) + std::to_string(type) + ",100\r\n"); }
    void prices(int diamonds, int gold) {
        writeFixture("csv/rafflePriceInfo.csv", std::string(kPriceHeader) + "1," + std::to_string(diamonds) + "," +
                                                     std::to_string(gold) + "\r\n");
    }

    // The machine alone in a new running scene, one frame in.
    GameLuckyDrawLayer* open(bool backMenu = true) {
        eng::Scene* own = eng::Scene::create();
        lottery = GameLuckyDrawLayer::create();
        EXPECT_NE(lottery, nullptr);
        if (!lottery) return nullptr;
        lottery->setIsBackMenu(backMenu);
        own->addChild(lottery);
        runScene(own);
        return lottery;
    }
    // Open and past "in" (frame 30), the gate open.
    GameLuckyDrawLayer* openIdle(bool backMenu = true) {
        open(backMenu);
        step(31);
        return lottery;
    }
    eng::ui::Button* button(const char* name) { return findWidget<eng::ui::Button>(name); }
    std::string text(const char* name) { return findWidget<eng::ui::Text>(name)->getString(); }
    eng::Node* node(const std::string& name) { return findWidget<eng::Node>(name); }
    // A tap on the back button's widget.
    void tapBack() { tap(GameHelper::getChild(node("b_back_frame"), "button")); }
    // Pulls the handle for gold and steps until the result panel takes touches.
    bool drawToResult(const char* drawButton = "b_gold") {
        tap(button(drawButton));
        return untilResult();
    }
    bool untilResult() {
        return advanceUntil([&] { return node("rewardsBg") && findWidget<eng::ui::Widget>("rewardsBg")->isTouchEnabled(); }, 30);
    }
    void tapResult() { tap(eng::Vec2(568, 600)); }
    // The scene a fade asked for, or the running one.
    eng::Scene* comingScene() const {
        eng::Scene* next = eng::Director::getInstance()->getNextScene();
        eng::Scene* shown = next ? next : runningScene();
        if (auto* fade = dynamic_cast<eng::TransitionFade*>(shown)) return fade->getInScene();
        return shown;
    }

    UserData* data = nullptr;
    GameLuckyDrawLayer* lottery = nullptr;  // non-owning: in the running scene
};

}  // namespace testing_support
