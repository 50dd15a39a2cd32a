// What a benchmark of a song-level run sets up before it makes the play layer: a fresh
// director at the design resolution over the sample and generated assets, a writable folder of
// its own, the tutorials done, level 1 chosen, autoplay on, the run's sheets and animations.
#pragma once

#include <cstdlib>
#include <string>

#include "core/save/UserData.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "run/LevelAnimations.h"

// A fresh director over the sample assets (with the generated art), as the game sees them, and
// one temporary writable folder for the whole program.
inline void setUpBenchEngine() {
    eng::Director::destroyInstance();
    static std::string writable;
    if (writable.empty()) {
        char pattern[] = "/tmp/blenvik-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        writable = made ? std::string(made) + "/" : "/tmp/";
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(BLENVIK_ASSETS_DIR);
    files->addResourceRootPath(BLENVIK_GENERATED_ASSETS_DIR);
    files->setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common", "res/scene"});
    files->setWritablePath(writable);
    auto* director = eng::Director::getInstance();
    director->setFrameSize(1136, 640);
    director->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::FIXED_WIDTH);
}

inline void setUpRunEngine() {
    setUpBenchEngine();
    eng::UserDefault::getInstance()->setBoolForKey("isTutorial", true);
    eng::UserDefault::getInstance()->setBoolForKey("isFinishSOSTutorial", true);
    UserData* data = UserData::getInstance();
    data->setUserMusicID(1);
    data->setIsTest(true);
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : {"res/image/note.plist", "res/image/ground.plist", "res/image/barrier.plist",
                              "res/image/ornament_1.plist", "res/gaming/ui/running.plist",
                              "res/gaming/ui/groundbg.plist", "res/gaming/ui/roleDeath.plist",
                              "res/gaming/ui/LevelRes_1.plist"}) {
        frames->addSpriteFramesWithFile(sheet);
    }
    loadLevelAnimations(1, data->getUserRoleID());
}
