// The bridge over the scripted Java side: the bridge's own lookups, conversions and fallbacks
// run as they do on a phone, and what reaches Java is recorded.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform/JavaBridge.h"
#include "core/platform/JniEntries.h"
#include "core/services/AdsMgr.h"
#include "core/ui/EventNames.h"
#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::Harness;
using testing_support::JavaCall;
using testing_support::NotificationRecorder;

// Opens the harness's java() to callers through a public function. The first java() call in a test
// installs the scripted Java side, so each test makes it before the code under test runs.
class ScriptedJavaTest : public Harness {
public:
    void install() { java(); }
};

// An answer key is "class.method", optionally followed by "|" and the first argument. The longer
// key wins: "com.example.one" matches the second entry and gives true, while "com.example.two"
// falls back to the general entry and gives false.
TEST_F(ScriptedJavaTest, AnswersByMethodOrFirstArgumentAndRecordsEveryCall) {
    java().answer("com/framework/common/PackageUtil.installed", false);
    java().answer("com/framework/common/PackageUtil.installed|com.example.one", true);
    java().answer("com/framework/common/PackageUtil.versionCode", 42);
    // The value needs more than 32 bits, so a bridge that narrowed Java's long to an int would
    // fail the comparison below.
    java().answer("com/framework/common/Common.getHandsetStartingUpRunTime", 1234567890123LL);
    EXPECT_TRUE(PackageUtil::installed("com.example.one"));
    EXPECT_FALSE(PackageUtil::installed("com.example.two"));
    EXPECT_EQ(PackageUtil::versionCode(), 42);
    EXPECT_EQ(__Platform::getHandsetStartingUpRunTime(), 1234567890123LL);
    // Arguments are recorded as text next to the JNI signature, which pins the Java overload as
    // well as the method name.
    EXPECT_EQ(java().calls().front(),
              (JavaCall{"com/framework/common/PackageUtil", "installed", "(Ljava/lang/String;)Z", {"com.example.one"}}));
    // Four bridge calls give four records; looking up a class or a method adds none.
    EXPECT_EQ(java().calls().size(), 4u);
    EXPECT_EQ(java().liveLocalRefs(), 0u) << "the bridge releases every local reference it makes";
}

TEST_F(ScriptedJavaTest, StringsCrossInBothDirectionsExactly) {
    // The literal is split after \xA9 because a hex escape takes in all hex digits that follow it,
    // and the next letter, "e", is one. The last character takes four bytes in UTF-8, but JNI's
    // modified UTF-8 writes it as a surrogate pair, so passing the bytes straight through would
    // not give the same text back.
    const std::string text = "gel\xC3\xA9" "e \xF0\x9F\x8E\xB5";  // an accent and a character past U+FFFF
    java().answer("com/framework/common/UmengOnlineConfig.getConfigParams", text);
    EXPECT_EQ(__UmengOnlineConfig::getConfigParams(text), text);
    EXPECT_EQ(java().calls().back().args, std::vector<std::string>{text});
    EXPECT_EQ(java().liveLocalRefs(), 0u);
}

TEST_F(ScriptedJavaTest, UnscriptedCallsAnswerAsTheJavaDoublesDo) {
    // Installs the side with no answers at all, so the calls below get its defaults rather than
    // the bridge's fallbacks.
    java();
    EXPECT_EQ(PackageUtil::packageName(), "");  // a null string
    EXPECT_EQ(PackageUtil::versionCode(), 0);
    EXPECT_FALSE(AdsBridge::isVideoReady(std::string()));
}

TEST_F(ScriptedJavaTest, AThrowAndAMissingMethodTakeTheBridgesFallback) {
    java().answerThrow("com/framework/common/PackageUtil.versionCode", "boom");
    java().missing("com/framework/common/PackageUtil.versionName");
    eng::LogCapture log;
    // The fallback is -1, different from the 0 of an unscripted call, so a failed call can be told
    // from an answered one.
    EXPECT_EQ(PackageUtil::versionCode(), -1);
    // version() asks the Java method versionName, which is the one marked missing above.
    EXPECT_EQ(PackageUtil::version(), "");
    EXPECT_TRUE(log.contains("versionCode threw java.lang.RuntimeException: boom")) << log.lines().front();
    EXPECT_EQ(log.lines().size(), 1u) << "a missing method is an everyday answer";
    // A Java exception left pending would make most later JNI calls invalid, so the bridge has to
    // clear it after logging.
    EXPECT_FALSE(java().env()->ExceptionCheck());
    EXPECT_EQ(java().liveLocalRefs(), 0u);
}

TEST_F(ScriptedJavaTest, AdsSharesUrlsAndExitsAreObservable) {
    java().answer("com/framework/common/AdsMgr.isVideoReady", true);
    // showVideo() asks isVideoReady first, which is why that answer is scripted as true; both
    // calls appear in the expected list, in this order.
    EXPECT_TRUE(AdsMgr::getInstance()->showVideo());
    __Share::systemShare("title", "text", "https://example.org", "shot.png");
    __Platform::openUrl("https://example.org/page");
    __Platform::end();
    const std::vector<JavaCall> expected = {
        {"com/framework/common/AdsMgr", "isVideoReady", "(Ljava/lang/String;)Z", {""}},
        {"com/framework/common/AdsMgr", "showVideo", "(Ljava/lang/String;Z)V", {"", "true"}},
        {"com/framework/common/Share", "systemShare",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {"title", "text", "https://example.org", "shot.png"}},
        {"com/framework/common/Common", "openUrl", "(Ljava/lang/String;)V", {"https://example.org/page"}},
        {java_bridge::kActivityClass, "end", "()V", {}},
    };
    // Works on a copy and keeps its last five records: if seven calls were made, the first two are
    // dropped.
    std::vector<JavaCall> calls = java().calls();
    // Loading the ad configuration may ask Java first; only the calls above matter here.
    calls.erase(calls.begin(), calls.end() - static_cast<long>(expected.size()));
    EXPECT_EQ(calls, expected);
}

TEST_F(ScriptedJavaTest, AVideoCompletedThroughTheNativeEntryReachesTheScreens) {
    runScene(eng::Scene::create());
    NotificationRecorder posted({kNotificationVideoCompleted});
    // Calls the native entry as the Java side would, with the scripted environment. The recorder
    // is created first because it can't see earlier posts.
    Java_com_framework_common_AdsMgr_nativeVideoCompleted(java().env(), nullptr, JNI_TRUE);
    advance(0.2);
    EXPECT_EQ(posted.names(), std::vector<std::string>{kNotificationVideoCompleted});
}

// A call made before the side is installed goes to no Java side and into no record: installing
// the side after it fails the test instead of letting a search of the record miss it quietly.
TEST_F(ScriptedJavaTest, CallsBeforeTheSideIsInstalledFailTheTestInsteadOfGoingUnrecorded) {
    static ScriptedJavaTest* self = nullptr;
    self = this;
    __Platform::openUrl("https://example.org/early");
    // The macro catches the failure that install() reports and matches part of its message, so
    // this test itself passes. The side is in place afterwards, which the recorded late call
    // shows.
    EXPECT_NONFATAL_FAILURE(self->install(), "call java() before the code under test runs");
    __Platform::openUrl("https://example.org/late");
    const auto opened = java().callsOf("com/framework/common/Common.openUrl");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].args, std::vector<std::string>{"https://example.org/late"});
}

TEST_F(ScriptedJavaTest, TheNextTestFindsNoJavaSide) {
    java();
    EXPECT_NE(eng::JniHelper::getJavaVM(), nullptr);
    // Runs the tear-down by hand to see its effect. The framework calls TearDown() again after the
    // body, so SetUp() has to follow to give it a fixture to take down.
    TearDown();
    EXPECT_EQ(eng::JniHelper::getJavaVM(), nullptr);
    SetUp();
}

}  // namespace
