#include "tests/support/Harness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "engine/UserDefault.h"

namespace testing_support {

void Harness::SetUp() {
    char pattern[] = "/tmp/blenvik-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    ASSERT_NE(made, nullptr) << "cannot make a temporary folder";
    root_ = std::string(made) + "/";
    writableDir_ = root_ + "writable/";
    fixtureDir_ = root_ + "fixture/";

    eng::FileUtils::destroyInstance();
    auto* files = eng::FileUtils::getInstance();
    files->createDirectory(writableDir_);
    files->createDirectory(fixtureDir_);
    files->setDefaultResourceRootPath(BLENVIK_ASSETS_DIR);
    // Assets the build makes (enciphered tables, generated art) lie over the sample assets.
    files->addResourceRootPath(BLENVIK_GENERATED_ASSETS_DIR);
    files->addResourceRootPath(fixtureDir_);
    files->setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common", "res/scene"});
    files->setWritablePath(writableDir_);

    eng::UserDefault::destroyInstance();
    eng::NotificationCenter::destroyInstance();
    eng::Clock::setUtcOffset(0);
    eng::Clock::setFixed(kStartTime);
    eng::Random::seed(12345);
    eng::Device::setCurrentLanguage(eng::LanguageType::English);
    eng::Device::clearVibrations();
    eng::AudioEngine::end();
    eng::AudioEngine::clearCallLog();
}

void Harness::TearDown() {
    if (!root_.empty() && !HasFailure()) {
        std::string command = "rm -rf '" + root_ + "'";
        [[maybe_unused]] int rc = std::system(command.c_str());
    }
}

std::string Harness::writeFixture(const std::string& relativePath, const std::string& content) {
    std::string path = fixtureDir_ + relativePath;
    auto slash = path.rfind('/');
    eng::FileUtils::getInstance()->createDirectory(path.substr(0, slash));
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string Harness::writeWritable(const std::string& relativePath, const std::string& content) {
    std::string path = writableDir_ + relativePath;
    auto slash = path.rfind('/');
    eng::FileUtils::getInstance()->createDirectory(path.substr(0, slash));
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string Harness::readFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace testing_support
