// For tests of what a table reader does when its asset is missing: the engine is pointed at
// the test's own fixture folder alone, without the sample or the generated assets.
#pragma once

#include <string>

#include "engine/platform/FileUtils.h"

namespace testing_support {

inline void useFixtureAssetsOnly(const std::string& fixtureDir, const std::string& writableDir) {
    eng::FileUtils::destroyInstance();
    auto* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(fixtureDir);
    files->setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common", "res/scene"});
    files->setWritablePath(writableDir);
}

}  // namespace testing_support
