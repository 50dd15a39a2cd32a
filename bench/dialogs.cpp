// One frame of the director with the run dialogs' per-frame work open: the heart shop (its
// 0.1 s and 0.2 s refreshes and its scene tree) and the role portrait (frame animation, turning
// ring and bob); the results screen with its ripples; the revive offer counting down (its two
// 1 s timers) and the pause screen's continue countdown (its action sequence). Floors: a frame
// of an empty scene, the same label and frame changes made by hand, and the same ripples made
// by hand.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/GamePlayerPet.h"
#include "dialogs/GameResurrection.h"
#include "dialogs/ShopHeartUI.h"
#include "dialogs/StopUI.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

namespace {

void useAssets() {
    static std::string dir;
    if (!dir.empty()) return;
    char pattern[] = "/tmp/blenvik-bench-XXXXXX";
    dir = ::mkdtemp(pattern);
    auto* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(BLENVIK_ASSETS_DIR);
    files->addResourceRootPath(BLENVIK_GENERATED_ASSETS_DIR);
    files->setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common", "res/scene"});
    files->setWritablePath(dir);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/shop_sheet.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/Player/Player10.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/gameover.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/running.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/currency.plist");
    // The chosen role's frames, as a run's loading adds them (the pause screen and the results
    // screen show the role).
    const int role = GameHelper::getRolePetId(UserData::getInstance()->getUserRoleID());
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(formatString("res/Player/Player%d.plist", role));
}

eng::Scene* freshScene() {
    useAssets();
    eng::Director::destroyInstance();
    auto* director = eng::Director::getInstance();
    director->setFrameSize(1136, 640);
    eng::Scene* scene = eng::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
    return scene;
}

void BM_FrameWithHeartShopAndPortrait(benchmark::State& state) {
    eng::Scene* scene = freshScene();
    scene->addChild(ShopHeartUI::create(), 10);
    GamePlayerPet* pet = GamePlayerPet::create(10);
    pet->setPosition({300, 200});
    scene->addChild(pet, 20);
    auto* director = eng::Director::getInstance();
    for (auto _ : state) director->mainLoop(1.0f / 60);
    eng::Director::destroyInstance();
}
BENCHMARK(BM_FrameWithHeartShopAndPortrait);

// Floor: the fixed cost of a frame.
void BM_FrameOfAnEmptyScene(benchmark::State& state) {
    freshScene();
    auto* director = eng::Director::getInstance();
    for (auto _ : state) director->mainLoop(1.0f / 60);
    eng::Director::destroyInstance();
}
BENCHMARK(BM_FrameOfAnEmptyScene);

// Floor: what the dialogs change, by hand, at the same pace: the video label every 6th frame,
// the heart count and time every 12th, the portrait's picture every frame.
void BM_HandMadeLabelAndFrameChanges(benchmark::State& state) {
    freshScene();
    auto* price = eng::ui::Text::create("", "Arial", 28);
    auto* count = eng::ui::Text::create("", "Arial", 30);
    auto* time = eng::ui::Text::create("", "Arial", 26);
    auto* portrait = eng::Sprite::create();
    for (auto* node : {static_cast<eng::Node*>(price), static_cast<eng::Node*>(count), static_cast<eng::Node*>(time),
                       static_cast<eng::Node*>(portrait)}) {
        node->retain();
    }
    std::vector<eng::SpriteFrame*> frames;
    for (int k = 101; k <= 108; ++k) {
        frames.push_back(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(GamePlayerPet::frameName(10, 1, k)));
    }
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        if (tick % 6 == 0) price->setString(formatString("%02d:%02d", tick / 60 % 60, tick % 60));
        if (tick % 12 == 0) {
            count->setString(formatString("%d / %d", 15, 15));
            time->setString(formatString("%02d:%02d", tick / 60 % 60, tick % 60));
        }
        portrait->setSpriteFrame(frames[static_cast<size_t>(tick % 8)]);
        benchmark::DoNotOptimize(portrait);
    }
    for (auto* node : {static_cast<eng::Node*>(price), static_cast<eng::Node*>(count), static_cast<eng::Node*>(time),
                       static_cast<eng::Node*>(portrait)}) {
        node->release();
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_HandMadeLabelAndFrameChanges);

// The results screen once its entrance is over, recording available so that its update adds a
// ripple every 60th frame (each grows and fades for 2 s: two or three alive at a time).
void BM_FrameWithResultsScreenRipples(benchmark::State& state) {
    eng::Scene* scene = freshScene();
    GameOverUI* over = GameOverUI::create(LevelData{{{}}, {{}}, 100, 16});
    over->tally().perfectCount = 10;
    over->tally().progressPercent = 60;
    scene->addChild(over);
    over->setUpRecording(true);
    auto* director = eng::Director::getInstance();
    for (int i = 0; i < 300; ++i) director->mainLoop(1.0f / 60);
    for (auto _ : state) director->mainLoop(1.0f / 60);
    eng::Director::destroyInstance();
}
BENCHMARK(BM_FrameWithResultsScreenRipples);

// Floor: the same ripples by hand, from a plain per-frame function in an empty scene.
void BM_HandMadeRipples(benchmark::State& state) {
    eng::Scene* scene = freshScene();
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("ripple.png");
    auto* director = eng::Director::getInstance();
    int counter = 0;
    for (auto _ : state) {
        if (++counter >= 60 && frame) {
            counter = 0;
            eng::Sprite* ripple = eng::Sprite::createWithSpriteFrame(frame);
            ripple->setScale(0.0f);
            ripple->setRotation(45.0f);
            scene->addChild(ripple);
            ripple->runAction(eng::Sequence::create(
                eng::Spawn::create(eng::FadeOut::create(2.0f), eng::ScaleTo::create(2.0f, 2.0f)), eng::RemoveSelf::create()));
        }
        director->mainLoop(1.0f / 60);
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_HandMadeRipples);

// The offer answers after 300 frames: a new one is opened, untimed, every 240.
void BM_FrameWithReviveOfferCounting(benchmark::State& state) {
    eng::Scene* scene = freshScene();
    auto* director = eng::Director::getInstance();
    GameResurrection* offer = nullptr;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 240 == 0) {
            state.PauseTiming();
            if (offer) offer->removeFromParent();
            offer = GameResurrection::create(1);
            scene->addChild(offer, 10);
            state.ResumeTiming();
        }
        director->mainLoop(1.0f / 60);
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_FrameWithReviveOfferCounting);

// Without a play layer the screen stays after its 180 frames: the countdown starts again,
// untimed, every 180.
void BM_FrameWithPauseCountdown(benchmark::State& state) {
    eng::Scene* scene = freshScene();
    auto* director = eng::Director::getInstance();
    StopUI* stop = nullptr;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 180 == 0) {
            state.PauseTiming();
            if (stop) stop->removeFromParent();
            stop = StopUI::create(LevelData{{{}}, {{}}, 10, 16});
            scene->addChild(stop);
            stop->continueGameCountdown();
            state.ResumeTiming();
        }
        director->mainLoop(1.0f / 60);
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_FrameWithPauseCountdown);

// Floor: what the two countdowns change, by hand, at the same pace: a digit's picture and the
// video label once a second.
void BM_HandMadeCountdownChanges(benchmark::State& state) {
    freshScene();
    auto* label = eng::ui::Text::create("", "Arial", 20);
    auto* digit = eng::Sprite::create();
    label->retain();
    digit->retain();
    std::vector<eng::SpriteFrame*> frames;
    for (int k = 1; k <= 4; ++k) {
        frames.push_back(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            formatString("resurrection_countdown_%d.png", k)));
    }
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        if (tick % 60 == 0) {
            digit->setSpriteFrame(frames[static_cast<size_t>(tick / 60 % 4)]);
            label->setString(formatString("%02d:%02d", tick / 3600 % 60, tick / 60 % 60));
        }
        benchmark::DoNotOptimize(digit);
    }
    label->release();
    digit->release();
    eng::Director::destroyInstance();
}
BENCHMARK(BM_HandMadeCountdownChanges);

}  // namespace

BENCHMARK_MAIN();
