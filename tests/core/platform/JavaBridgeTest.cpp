/*
 * Runs the Java bridge on a host without a Java VM and checks that it falls back to fixed answers:
 * empty or numeric results for queries, no effect for commands, and built-in defaults for the
 * online switches. Two further tests cover state that needs no Java, the recording flag held in
 * UserData and the screen proportions taken from the Director.
 */
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/UmengConfigMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"
#include "engine/scene/Director.h"
#include "tests/support/Harness.h"

namespace {

// The desktop host has no Java VM: every operation must take its fallback, quietly.
class JavaBridgeWithoutJavaTest : public testing_support::Harness {};

TEST_F(JavaBridgeWithoutJavaTest, QueriesAnswerTheirFallbacks) {
    // With a VM present the calls would go to Java and the fallbacks would not be tested, so the
    // test stops here in that case.
    ASSERT_EQ(eng::JniHelper::getJavaVM(), nullptr);
    // Created before the table because the queries run, and may log, while the array is
    // initialised.
    eng::LogCapture log;
    struct Case {
        const char* name;
        // Numbers and booleans are turned into text so that one table holds every query; false
        // reads "0". The version code is the only numeric one whose fallback is -1 instead of 0.
        std::string answer;
        std::string fallback;
    } cases[] = {
        {"getEdition", __Platform::getEdition(), ""},
        {"getIsNetworking", std::to_string(__Platform::getIsNetworking()), "0"},
        {"getHandsetStartingUpRunTime", std::to_string(__Platform::getHandsetStartingUpRunTime()), "0"},
        {"openWechat", std::to_string(__Share::openWechat()), "0"},
        {"followWecaht", std::to_string(__Share::followWecaht("official")), "0"},
        {"addQQGroup", std::to_string(__Share::addQQGroup("123")), "0"},
        {"getConfigParams", __UmengOnlineConfig::getConfigParams("KT_CONTROL_GP"), ""},
        {"getConfigParam", __Umeng::getConfigParam("UP_OFFICIAL_URL"), ""},
        {"getAVOSConfig", __AVOS::getAVOSConfig("ad_config"), ""},
        {"interstitialReady", std::to_string(AdsBridge::interstitialReady("")), "0"},
        {"isVideoReady by name", std::to_string(AdsBridge::isVideoReady("")), "0"},
        {"isSplashReady", std::to_string(AdsBridge::isSplashReady("")), "0"},
        {"isVideoReady Vungle", std::to_string(AdsBridge::isVideoReady(VideoType::Vungle)), "0"},
        {"isVideoReady Yezi", std::to_string(AdsBridge::isVideoReady(VideoType::Yezi)), "0"},
        {"isVideoReady 7", std::to_string(AdsBridge::isVideoReady(static_cast<VideoType>(7))), "0"},
        {"version", PackageUtil::version(), ""},
        {"packageName", PackageUtil::packageName(), ""},
        {"versionCode", std::to_string(PackageUtil::versionCode()), "-1"},
        {"installed", std::to_string(PackageUtil::installed("com.tovask.havrel")), "0"},
        {"isExistApk", std::to_string(PackageUtil::isExistApk("havrel")), "0"},
        {"getGamePackageName", PackageUtil::getGamePackageName(), ""},
        {"getAssetsFileList", std::to_string(PackageUtil::getAssetsFileList("res/Levels").size()), "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.answer, c.fallback) << c.name;
    // Only the package-name query logs, as it always does; no lookup failure is reported.
    for (const auto& line : log.lines()) EXPECT_NE(line.find("getGamePackageName"), std::string::npos) << line;
}

TEST_F(JavaBridgeWithoutJavaTest, CommandsDoNothingAndFixedAnswersHold) {
    // These calls have no expectations of their own: the test passes if each returns. playVideo
    // appears twice because it takes either a name or a VideoType.
    __Platform::openUrl("https://example.org");
    __Platform::end();
    __Platform::downloadApk("https://example.org/a.apk", 1);
    __Platform::installApk("a");
    __Platform::reportScore(10, "board");
    __Platform::shake();
    __Platform::stopRecord();
    __Share::systemShare("t", "x", "l", "i");
    __Share::shareToTwitter("t", "x", "l", "i");
    __Notification::localNotification("text", 60);
    AdsBridge::showBanner(true, "");
    AdsBridge::playVideo("");
    AdsBridge::playVideo(VideoType::Midie);
    PackageUtil::openApp("com.other");

    // These answers are not uniformly negative: shaking and the login result are true even without
    // Java, so a true here is no proof that a login took place.
    EXPECT_TRUE(__Platform::isCanShake());
    EXPECT_FALSE(__Platform::getIsAvailable());
    EXPECT_TRUE(__Platform::getIsGpLoginSuccess());
    EXPECT_FALSE(__Platform::playerIsLoggedIn());
    EXPECT_FALSE(__Platform::isOpenWriteExternalStorage());
}

TEST_F(JavaBridgeWithoutJavaTest, StartRecordClearsTheRecordingFlagUntilJavaReportsTheStart) {
    // Set first so that the change to false can be seen; it also shows that getIsRecording reads
    // the flag kept in UserData.
    UserData::getInstance()->setIsRecording(true);
    EXPECT_TRUE(__Platform::getIsRecording());
    __Platform::startRecord();
    // startRecord clears the flag itself, and with no Java to report a start it stays cleared.
    EXPECT_FALSE(__Platform::getIsRecording());
}

TEST_F(JavaBridgeWithoutJavaTest, OnlineSwitchesKeepTheirDefaultsAndRetry) {
    auto* config = UmengConfigMgr::getInstance();
    // needLoad means the online values have not been fetched yet.
    EXPECT_TRUE(config->getConfig().needLoad);
    EXPECT_TRUE(config->isShowGift());
    EXPECT_EQ(config->getVersionCode(), 0);
    EXPECT_FALSE(config->isMustUp());
    EXPECT_EQ(config->getUpUrl(), "");
    EXPECT_EQ(config->videoYeziState(), 1);
    EXPECT_FALSE(config->isCanDownTovaskApp());
    // Still set after all the queries above: a failed fetch is not taken as an answer, so a later
    // query can try again.
    EXPECT_TRUE(config->getConfig().needLoad);
}

// The limit is the design's own ratio, 1136 / 640 = 1.775, and a screen must exceed it. 2272 x
// 1280 equals it and is not tall, 1920 x 1080 is about 1.778 and just passes, and 1024 x 768 is
// about 1.333.
TEST_F(JavaBridgeWithoutJavaTest, TallScreensAreThoseLongerThanTheDesign) {
    struct Case {
        float width, height;
        bool tall;
    } cases[] = {
        {1136, 640, false},  // the design itself
        {2272, 1280, false},
        {1024, 768, false},  // 4:3
        {1920, 1080, true},  // 16:9 is a little longer than 1136:640
        {2340, 1080, true},  // 19.5:9
    };
    auto* director = eng::Director::getInstance();
    for (const auto& c : cases) {
        director->setFrameSize(c.width, c.height);
        // Applied again after every frame size, so that the design resolution is fitted to the new
        // screen before the question is asked.
        director->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::FIXED_WIDTH);
        EXPECT_EQ(__Platform::isiPhoneX(), c.tall) << c.width << " x " << c.height;
    }
}

}  // namespace
