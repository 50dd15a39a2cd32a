/*
 * Drives the program's JNI entries from the Java side: fromJava calls a static method of the
 * FromJava class, Java goes on into the exported C++ function, and the tests look at what that
 * left behind. The traces are the notifications collected in posted, the audio engine's call log,
 * UserData, ObbProgress, the director and the captured log. The video entries act through the
 * frame loop, so their tests need a running scene and enough step() calls; the scene's tag tells
 * whether a run is in progress. Share, expansion-file and recording entries are checked straight
 * after the call.
 */
#include <algorithm>

#include "BuildSettings.h"
#include "core/platform/JniEntries.h"
#include "core/platform/ObbProgress.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "tests/jvm/JvmHarness.h"

namespace {

using eng::JniHelper;

constexpr char kFromJava[] = "blenvik/testing/FromJava";

// All observers append to the one vector, so comparing posted as a whole checks names, order and
// duplicates together.
class JniEntriesTest : public testing_support::JvmHarness {
protected:
    void SetUp() override {
        JvmHarness::SetUp();
        // A director left by an earlier test could still hold a running scene, and
        // VideoCompletedWithoutASceneDoesNothing depends on there being none.
        eng::Director::destroyInstance();
        for (const char* name : {kNotificationVideoCompleted, kNotificationVideoClose,
                                 kNotificationShareSuccessful, kNotificationRefreshDownload,
                                 kNotificationDownloadFailed, kNotificationInitUnzipUI,
                                 kNotificationRefreshUnzip, kNotificationUnzipCompleted}) {
            // The lambda captures its own string copy, because it runs after this pass of the loop
            // has ended.
            std::string n = name;
            eng::NotificationCenter::getInstance()->addObserver(
                this, [this, n](eng::Ref*) { posted.push_back(n); }, n);
        }
    }
    void TearDown() override {
        // The observers capture this, so they have to go before the fixture does; a later post
        // would otherwise append to a destroyed vector.
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        JvmHarness::TearDown();
    }

    // Hides the harness' runScene and passes it a scene that carries the given tag. In these tests
    // 0 stands for the menu and 126 for a run in progress.
    eng::Scene* runScene(int tag) {
        auto* scene = eng::Scene::create();
        scene->setTag(tag);
        Harness::runScene(scene);
        return scene;
    }
    // Searches the whole call log, so an old resumeAll counts until clearCallLog() is called.
    static bool audioResumed() {
        const auto& log = eng::AudioEngine::getCallLog();
        return std::any_of(log.begin(), log.end(), [](const auto& call) { return call.op == "resumeAll"; });
    }

    std::vector<std::string> posted;
};

// The list was filled while the VM started, so this test triggers nothing itself; it reports the
// names that found no entry or could not be registered.
TEST_F(JniEntriesTest, EveryNativeMethodOfTheJavaSideHasAnExportedEntry) {
    EXPECT_TRUE(unboundEntries().empty()) << "not exported: " << ::testing::PrintToString(unboundEntries());
}

// A frame is 1/60 s, so 11 frames give 0.183 s and the twelfth reaches 0.2 s. Checking on both
// sides of that mark pins the delay to a single frame.
TEST_F(JniEntriesTest, VideoCompletedPostsAfterTheFrameLoopDelay) {
    runScene(0);
    fromJava("videoCompleted", "(Z)V", JNI_TRUE);
    step(11);  // 0.183 s
    EXPECT_TRUE(posted.empty());
    step(1);  // 0.2 s
    EXPECT_EQ(posted, (std::vector<std::string>{kNotificationVideoCompleted}));
    EXPECT_FALSE(audioResumed());
}

TEST_F(JniEntriesTest, VideoClosedResumesAudioOutsideARun) {
    struct Case {
        const char* name;
        int sceneTag;
        std::vector<std::string> posted;
        bool resumed;
    } cases[] = {
        {"on the menu", 0, {kNotificationVideoClose}, true},
        {"during a run the run resumes its own audio", 126, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        // Without this the resumeAll of the first case would still be in the log and the second
        // case, which expects none, would fail.
        eng::AudioEngine::clearCallLog();
        // Gives the case a director without the previous case's scene. The observers are
        // registered with the notification center and stay in place.
        eng::Director::destroyInstance();
        runScene(c.sceneTag);
        fromJava("videoCompleted", "(Z)V", JNI_FALSE);
        // Twelve frames cover the 0.2 s delay. The second case expects no post, which means
        // something only once the delay has passed.
        step(12);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(audioResumed(), c.resumed);
    }
}

TEST_F(JniEntriesTest, VideoCompletedDuringARunStillPosts) {
    runScene(126);
    fromJava("videoCompleted", "(Z)V", JNI_TRUE);
    step(12);
    EXPECT_EQ(posted, (std::vector<std::string>{kNotificationVideoCompleted}));
    EXPECT_FALSE(audioResumed());
}

// No scene is run here, and SetUp has dropped the old director. Thirty frames are 0.5 s, well past
// the 0.2 s delay, so a post that was merely late would show up.
TEST_F(JniEntriesTest, VideoCompletedWithoutASceneDoesNothing) {
    fromJava("videoCompleted", "(Z)V", JNI_TRUE);
    fromJava("videoCompleted", "(Z)V", JNI_FALSE);
    fromJava("adClosed", "()V");
    step(30);
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(audioResumed());
}

// There is no step() before the check: the post has to happen inside the call, not at a later
// frame.
TEST_F(JniEntriesTest, ShareSuccessPostsAtOnce) {
    fromJava("shareSuccess", "()V");
    EXPECT_EQ(posted, (std::vector<std::string>{kNotificationShareSuccessful}));
}

// Both answers travel from C++ to Java, into the native entry and back, so the path also crosses
// the string conversion twice.
TEST_F(JniEntriesTest, WritablePathAndNativeAdSwitch) {
    EXPECT_EQ(JniHelper::callStaticStringMethod(kFromJava, "writablePath", "()Ljava/lang/String;"), writableDir());
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(kFromJava, "isNativeAdEnable", "()Z"));
    // Answering made the online-parameter holder, which asked for its parameter.
    auto got = calls();
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const auto& call) { return call.method == "getConfigParams"; }));
}

TEST_F(JniEntriesTest, RecordingStartSetsTheFlagsAsJavaReports) {
    eng::LogCapture log;
    // Starting from true makes the second half meaningful: the false report has to clear the flag,
    // not just leave it alone.
    UserData::getInstance()->setIsRec(true);
    fromJava("startScreenCallback", "(Z)V", JNI_TRUE);
    EXPECT_TRUE(UserData::getInstance()->isRecording);
    EXPECT_TRUE(UserData::getInstance()->getIsRec());
    fromJava("startScreenCallback", "(Z)V", JNI_FALSE);
    EXPECT_FALSE(UserData::getInstance()->isRecording);
    EXPECT_FALSE(UserData::getInstance()->getIsRec());
    EXPECT_TRUE(log.contains("nativegetStartScreenCallback: 1"));
    EXPECT_TRUE(log.contains("nativegetStartScreenCallback: 0"));
}

TEST_F(JniEntriesTest, ExitEndsTheEngine) {
    runScene(0);
    fromJava("exitGame", "()V");
    step(1);  // the director ends at the next frame
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), nullptr);
}

// The text may be null as well as a real string, and neither call may post. The numbers are
// written as jlong because they pass through C varargs, where J is read as 64 bits and a plain int
// would be too narrow.
TEST_F(JniEntriesTest, AppDownloadProgressIsReadAndDropped) {
    fromJava("updateProgress", "(JJLjava/lang/String;)V", jlong{10}, jlong{100}, nullptr);
    jstring text = JniHelper::newString(env(), "10%");
    fromJava("updateProgress", "(JJLjava/lang/String;)V", jlong{10}, jlong{100}, text);
    env()->DeleteLocalRef(text);
    EXPECT_TRUE(posted.empty());
}

TEST_F(JniEntriesTest, ExpansionFileProgressIsStoredThenPosted) {
    // Sizes arrive in bytes, total first, and are stored in units of 1048576: 104857600 becomes
    // 100 and 52428800 becomes 50. Speed and unzip percentage are kept as given. The F arguments
    // are passed as double, which is how varargs carry a float.
    fromJava("refreshDownloadPercent", "(JJF)V", jlong{104857600}, jlong{52428800}, 300.0);
    EXPECT_FLOAT_EQ(ObbProgress::mObbSize, 100.0f);
    EXPECT_FLOAT_EQ(ObbProgress::mCurDownSize, 50.0f);
    EXPECT_FLOAT_EQ(ObbProgress::mSpeed, 300.0f);
    fromJava("refreshUnzipPercent", "(F)V", 42.5);
    EXPECT_FLOAT_EQ(ObbProgress::mUnzipPercent, 42.5f);
    fromJava("downFailed", "()V");
    fromJava("initUnzipUI", "()V");
    fromJava("unzipCompleted", "()V");
    EXPECT_EQ(posted, (std::vector<std::string>{kNotificationRefreshDownload, kNotificationRefreshUnzip,
                                                kNotificationDownloadFailed, kNotificationInitUnzipUI,
                                                kNotificationUnzipCompleted}));
}

TEST_F(JniEntriesTest, ConfigurationDictionaryHoldsTheNineteenBuildSettings) {
    using namespace build_settings;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ADGDT_APP_ID", kAdgdtAppId},
        {"ADGDT_BANNER_ID", kAdgdtBannerId},
        {"ADGDT_INTERSTITIAL_ID", kAdgdtInterstitialId},
        {"ADMOB_BANNER_ID", kAdmobBannerId},
        {"ADMOB_INTERSTITIAL_ID", kAdmobInterstitialId},
        {"ADMOB_VIDEO_ID", kAdmobVideoId},
        {"CHARTBOOST_ID", kChartboostId},
        {"CHARTBOOST_SIGNATURE", kChartboostSignature},
        {"BAIDU_APP_ID", kBaiduAppId},
        {"QIHU_BANNNER_ID", kQihuBannerId},
        {"QIHU_INTERSTITIAL_ID", kQihuInterstitialId},
        {"KTPLAY_KEY", kKtplayKey},
        {"KTPLAY_SECRET", kKtplaySecret},
        {"WECHAT_APP_ID", kWechatAppId},
        {"WECHAT_API_KEY", kWechatApiKey},
        {"UMENG_APP_KEY", kUmengAppKey},
        {"CHANNEL_NAME", kChannelName},
        {"VUNGLE_APP_ID", kVungleAppId},
        {"UNITY_APP_ID", kUnityAppId},
    };
    // The insertion order the Java side sees.
    auto dictionary = jni_entries::configDictionary();
    // Must be fatal, since the loop below indexes dictionary up to the size of expected.
    ASSERT_EQ(dictionary.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(dictionary[i].first, expected[i].first);
        EXPECT_EQ(dictionary[i].second.asString(), expected[i].second);
    }

    // What Java gets: the same entries in a HashMap; nothing of them in the log.
    eng::LogCapture log;
    auto array = static_cast<jobjectArray>(nullptr);
    {
        jclass cls = env()->FindClass(kFromJava);
        jmethodID id = env()->GetStaticMethodID(cls, "configEntries", "()[Ljava/lang/String;");
        array = static_cast<jobjectArray>(env()->CallStaticObjectMethod(cls, id));
        // Checked before the next JNI call, because calling on with an exception pending is a JNI
        // misuse that TearDown would report as well.
        ASSERT_FALSE(env()->ExceptionCheck());
        env()->DeleteLocalRef(cls);
    }
    ASSERT_NE(array, nullptr);
    std::vector<std::string> lines;
    for (jsize i = 0; i < env()->GetArrayLength(array); ++i) {
        auto line = static_cast<jstring>(env()->GetObjectArrayElement(array, i));
        lines.push_back(JniHelper::jstring2string(env(), line));
        // Released in each pass: there are 19 lines, while JNI guarantees room for just 16 local
        // references.
        env()->DeleteLocalRef(line);
    }
    env()->DeleteLocalRef(array);
    std::vector<std::string> want;
    for (const auto& [key, value] : expected) want.push_back(key + "\t" + value);
    // A HashMap has no order of its own, so the entries are compared sorted: BAIDU_APP_ID, ninth
    // in expected, comes seventh here. The Java lines are not sorted on this side, so
    // configEntries has to return them in that order.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(lines, want);
    EXPECT_TRUE(log.contains("config load end!"));
    // The check above has shown that the log is not empty, so this loop does look at something. A
    // failure names the key and leaves the value out.
    for (const auto& line : log.lines()) {
        for (const auto& [key, value] : expected) EXPECT_EQ(line.find(value), std::string::npos) << key << " logged";
    }
}

}  // namespace
