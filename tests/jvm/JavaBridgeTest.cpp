/*
 * Runs the C++ functions that call into Java and compares the recorded calls with an expected list
 * of class, method, JNI signature and arguments. Operations that follow one pattern sit in a
 * table, and a single loop resets the recorder, scripts the Java answer, runs the operation and
 * checks result and calls. The other tests cover video calls chosen by type, online switches, the
 * asset list, and what the caller gets when Java answers null or throws. The record is shared
 * within a test, so a reset has to come before the calls being measured.
 */
#include <functional>

#include "core/platform/JavaBridge.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/PurchaseMgr.h"
#include "engine/platform/JniHelper.h"
#include "tests/jvm/JvmHarness.h"

namespace {

using testing_support::JavaCall;

// Class names use slashes, the form in which JNI looks classes up. The same text followed by a dot
// and the method name makes the key for a scripted answer.
constexpr char kCommon[] = "com/framework/common/Common";
constexpr char kAdsMgr[] = "com/framework/common/AdsMgr";
constexpr char kShare[] = "com/framework/common/Share";
constexpr char kGooglePlay[] = "com/framework/common/GooglePlayFunction";
constexpr char kPackageUtil[] = "com/framework/common/PackageUtil";
constexpr char kReplayVideo[] = "com/framework/common/ReplayVideo";
// Compared letter by letter with the recorded class name, so changing the spelling here alone
// makes the download rows fail.
constexpr char kDownload[] = "com/tovask/download/DownloadManger";
constexpr char kActivity[] = "com/framework/common/GameActivity";
// JNI signature of a method that takes one String and returns nothing; kS4 is the same with four
// Strings.
constexpr char kS[] = "(Ljava/lang/String;)V";
constexpr char kS4[] = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

class JavaBridgeTest : public testing_support::JvmHarness {};

// Turns a bool answer into text so that it fits the one result type shared by the whole table.
std::string text(bool value) { return value ? "true" : "false"; }

// One bridge operation: what the test scripts the Java side to answer, the operation (its
// result as text, "" for none), and the calls that must reach Java, in order.
struct BridgeCase {
    const char* name;
    // Runs after the reset and before the operation, so the answer is in place when Java is asked.
    std::function<void()> script;
    // Operations return different types, so each row wraps its own in a function that gives text.
    // Numbers go through std::to_string and bools through text().
    std::function<std::string()> run;
    std::string result;
    // Arguments are listed as text whatever their Java type: the int 2 is "2", the boolean is
    // "true" and the float 100 is "100.0". Some operations make two calls, and their order here
    // counts.
    std::vector<JavaCall> calls;
};

TEST_F(JavaBridgeTest, EachOperationReachesItsJavaMethodAndReturnsTheAnswer) {
    // Rows without an answer to script still need something callable, because the loop runs script
    // unconditionally and an empty std::function would throw.
    auto none = [] {};
    // The row name tells what is special about a case, such as an added suffix, a dropped argument
    // or a changed order. The score 4294967296 + 7 does not fit in 32 bits: cut to an int it would
    // arrive as 7 and not as 4294967303. The start-up time 9876543210 checks the same for a
    // returned long. Answers have to be scripted with the type in the signature, so a J method
    // gets an LL literal and a Z method a bool.
    const BridgeCase cases[] = {
        {"openUrl", none, [] { __Platform::openUrl("https://example.org/game"); return std::string(); }, "",
         {{kCommon, "openUrl", kS, {"https://example.org/game"}}}},
        {"end", none, [] { __Platform::end(); return std::string(); }, "", {{kActivity, "end", "()V", {}}}},
        {"downloadApk", none, [] { __Platform::downloadApk("https://d/a.apk", 2); return std::string(); }, "",
         {{kDownload, "downloadApk", "(Ljava/lang/String;I)V", {"https://d/a.apk", "2"}}}},
        {"doDownloadApk", none, [] { __Platform::doDownloadApk("https://d/b.apk", 0); return std::string(); }, "",
         {{kDownload, "downloadApk", "(Ljava/lang/String;I)V", {"https://d/b.apk", "0"}}}},
        {"downloadTovaskGameApk", none,
         [] { __Platform::downloadTovaskGameApk("https://d/c.apk", "havrel", true); return std::string(); }, "",
         {{kDownload, "downloadTovaskGameApk", "(Ljava/lang/String;Ljava/lang/String;Z)V",
           {"https://d/c.apk", "havrel", "true"}}}},
        {"installApk appends .apk", none, [] { __Platform::installApk("havrel"); return std::string(); }, "",
         {{kDownload, "installApk", kS, {"havrel.apk"}}}},
        {"showSpecificLeaderboard", none, [] { __Platform::showSpecificLeaderboard("CgkLB1"); return std::string(); },
         "", {{kGooglePlay, "showLeaderboard", kS, {"CgkLB1"}}}},
        {"reportScore passes the id first and 64 bits", none,
         [] { __Platform::reportScore(4294967296LL + 7, "CgkLB1"); return std::string(); }, "",
         {{kGooglePlay, "refreshLeaderboardScore", "(Ljava/lang/String;J)V", {"CgkLB1", "4294967303"}}}},
        {"reportAchievementIdentifier", none,
         [] { __Platform::reportAchievementIdentifier("ach1", 100.0f); return std::string(); }, "",
         {{kGooglePlay, "unlockAchievement", "(Ljava/lang/String;F)V", {"ach1", "100.0"}}}},
        {"showAchievement", none, [] { __Platform::showAchievement(); return std::string(); }, "",
         {{kGooglePlay, "showAchievement", "()V", {}}}},
        {"startRecord discards then starts", none, [] { __Platform::startRecord(); return std::string(); }, "",
         {{kReplayVideo, "discardRecording", "()V", {}}, {kReplayVideo, "startScreen", "()V", {}}}},
        {"discardRecording", none, [] { __Platform::discardRecording(); return std::string(); }, "",
         {{kReplayVideo, "discardRecording", "()V", {}}}},
        {"stopRecord", none, [] { __Platform::stopRecord(); return std::string(); }, "",
         {{kReplayVideo, "stopScreen", "()V", {}}}},
        {"displayRecordingContent", none, [] { __Platform::displayRecordingContent(); return std::string(); }, "",
         {{kReplayVideo, "startPlay", "()V", {}}}},
        {"getEdition", [] { answer("com/framework/common/PackageUtil.versionName", "2.3.1"); },
         [] { return __Platform::getEdition(); }, "2.3.1",
         {{kPackageUtil, "versionName", "()Ljava/lang/String;", {}}}},
        {"getIsNetworking", [] { answer("com/framework/common/GameActivity.getAPNType", true); },
         [] { return text(__Platform::getIsNetworking()); }, "true", {{kActivity, "getAPNType", "()Z", {}}}},
        {"getHandsetStartingUpRunTime", [] { answer("com/framework/common/Common.getHandsetStartingUpRunTime", 9876543210LL); },
         [] { return std::to_string(__Platform::getHandsetStartingUpRunTime()); }, "9876543210",
         {{kCommon, "getHandsetStartingUpRunTime", "()J", {}}}},
        {"shake", none, [] { __Platform::shake(); return std::string(); }, "", {{kCommon, "shake", "()V", {}}}},
        {"localNotification drops the tag", none,
         [] { __Notification::localNotification("come back", 259200, "tag"); return std::string(); }, "",
         {{"com/framework/common/NotificationUtil", "localNotification", "(Ljava/lang/String;I)V",
           {"come back", "259200"}}}},
        {"systemShare", none, [] { __Share::systemShare("t", "x", "l", "i.png"); return std::string(); }, "",
         {{kShare, "systemShare", kS4, {"t", "x", "l", "i.png"}}}},
        {"shareToWeiXin", none, [] { __Share::shareToWeiXin("t", "x", "l", "i"); return std::string(); }, "",
         {{kShare, "shareToWXWithWebpage", kS4, {"t", "x", "l", "i"}}}},
        {"wechatImage", none, [] { __Share::wechatImage("t", "x", "l", "screenshoot.png"); return std::string(); },
         "", {{kShare, "wechatImage", kS4, {"t", "x", "l", "screenshoot.png"}}}},
        {"shareToFacebook is the system share", none,
         [] { __Share::shareToFacebook("t", "x", "l", "i"); return std::string(); }, "",
         {{kShare, "systemShare", kS4, {"t", "x", "l", "i"}}}},
        {"shareToTwitter is the system share", none,
         [] { __Share::shareToTwitter("t", "x", "l", "i"); return std::string(); }, "",
         {{kShare, "systemShare", kS4, {"t", "x", "l", "i"}}}},
        {"copyMgr", none, [] { __Share::copyMgr("12345"); return std::string(); }, "",
         {{kShare, "copyMgr", kS, {"12345"}}}},
        {"openWechat", [] { answer("com/framework/common/Share.openWechat", true); },
         [] { return text(__Share::openWechat()); }, "true", {{kShare, "openWechat", "()Z", {}}}},
        {"followWecaht copies then opens and answers", [] { answer("com/framework/common/Share.openWechat", true); },
         [] { return text(__Share::followWecaht("official")); }, "true",
         {{kShare, "copyMgr", kS, {"official"}}, {kShare, "openWechat", "()Z", {}}}},
        {"addQQGroup copies then opens QQ", [] { answer("com/framework/common/Share.openQQ", false); },
         [] { return text(__Share::addQQGroup("555")); }, "false",
         {{kShare, "copyMgr", kS, {"555"}}, {kShare, "openQQ", "()Z", {}}}},
        {"updateOnlineConfigWithAppkey", none,
         [] { __UmengOnlineConfig::updateOnlineConfigWithAppkey("appkey"); return std::string(); }, "",
         {{"com/framework/common/UmengOnlineConfig", "updateOnlineConfigWithAppkey", kS, {"appkey"}}}},
        {"getConfigParams", [] { answer("com/framework/common/UmengOnlineConfig.getConfigParams|UP_OFFICIAL_URL", "https://o"); },
         [] { return __UmengOnlineConfig::getConfigParams("UP_OFFICIAL_URL"); }, "https://o",
         {{"com/framework/common/UmengOnlineConfig", "getConfigParams", "(Ljava/lang/String;)Ljava/lang/String;",
           {"UP_OFFICIAL_URL"}}}},
        {"__Umeng::getConfigParam forwards", [] { answer("com/framework/common/UmengOnlineConfig.getConfigParams", "v"); },
         [] { return __Umeng::getConfigParam("K"); }, "v",
         {{"com/framework/common/UmengOnlineConfig", "getConfigParams", "(Ljava/lang/String;)Ljava/lang/String;",
           {"K"}}}},
        {"getAVOSConfig", [] { answer("com/framework/common/AdsMgr.getAVOSConfig|ad_config", "{\"a\":1}"); },
         [] { return __AVOS::getAVOSConfig("ad_config"); }, "{\"a\":1}",
         {{kAdsMgr, "getAVOSConfig", "(Ljava/lang/String;)Ljava/lang/String;", {"ad_config"}}}},
        {"showBanner", none, [] { AdsBridge::showBanner(true, "admob"); return std::string(); }, "",
         {{kAdsMgr, "showBanner", "(ZLjava/lang/String;)V", {"true", "admob"}}}},
        {"hideBanner", none, [] { AdsBridge::hideBanner(""); return std::string(); }, "",
         {{kAdsMgr, "hideBanner", kS, {""}}}},
        {"interstitialReady", [] { answer("com/framework/common/AdsMgr.interstitialReady", true); },
         [] { return text(AdsBridge::interstitialReady("gdt")); }, "true",
         {{kAdsMgr, "interstitialReady", "(Ljava/lang/String;)Z", {"gdt"}}}},
        {"showInterstitial", none, [] { AdsBridge::showInterstitial("gdt"); return std::string(); }, "",
         {{kAdsMgr, "showInterstitial", kS, {"gdt"}}}},
        {"isVideoReady by name", [] { answer("com/framework/common/AdsMgr.isVideoReady", true); },
         [] { return text(AdsBridge::isVideoReady("")); }, "true",
         {{kAdsMgr, "isVideoReady", "(Ljava/lang/String;)Z", {""}}}},
        {"playVideo by name passes true", none, [] { AdsBridge::playVideo(""); return std::string(); }, "",
         {{kAdsMgr, "showVideo", "(Ljava/lang/String;Z)V", {"", "true"}}}},
        {"showSplash", none, [] { AdsBridge::showSplash("x"); return std::string(); }, "",
         {{kAdsMgr, "showSplash", kS, {"x"}}}},
        {"isSplashReady", [] { answer("com/framework/common/AdsMgr.isSplashReady", true); },
         [] { return text(AdsBridge::isSplashReady("x")); }, "true",
         {{kAdsMgr, "isSplashReady", "(Ljava/lang/String;)Z", {"x"}}}},
        {"version", [] { answer("com/framework/common/PackageUtil.versionName", "2.3.1"); },
         [] { return PackageUtil::version(); }, "2.3.1", {{kPackageUtil, "versionName", "()Ljava/lang/String;", {}}}},
        {"packageName", [] { answer("com/framework/common/PackageUtil.packageName", "com.example.game"); },
         [] { return PackageUtil::packageName(); }, "com.example.game",
         {{kPackageUtil, "packageName", "()Ljava/lang/String;", {}}}},
        {"versionCode", [] { answer("com/framework/common/PackageUtil.versionCode", 23); },
         [] { return std::to_string(PackageUtil::versionCode()); }, "23", {{kPackageUtil, "versionCode", "()I", {}}}},
        {"installed", [] { answer("com/framework/common/PackageUtil.installed|com.tovask.havrel", true); },
         [] { return text(PackageUtil::installed("com.tovask.havrel")); }, "true",
         {{kPackageUtil, "installed", "(Ljava/lang/String;)Z", {"com.tovask.havrel"}}}},
        {"isExistApk appends .apk", [] { answer("com/framework/common/PackageUtil.isExistApk|havrel.apk", true); },
         [] { return text(PackageUtil::isExistApk("havrel")); }, "true",
         {{kPackageUtil, "isExistApk", "(Ljava/lang/String;)Z", {"havrel.apk"}}}},
        {"openApp", none, [] { PackageUtil::openApp("com.other"); return std::string(); }, "",
         {{kPackageUtil, "openThirdApp", kS, {"com.other"}}}},
        {"getGamePackageName", [] { answer("com/framework/common/PackageUtil.getGamePackageName", "com.g"); },
         [] { return PackageUtil::getGamePackageName(); }, "com.g",
         {{kPackageUtil, "getGamePackageName", "()Ljava/lang/String;", {}}}},
        {"clearupDownloadCache", none, [] { PackageUtil::clearupDownloadCache("havrel"); return std::string(); }, "",
         {{kPackageUtil, "clearupDownloadCache", kS, {"havrel"}}}},
        {"purchase exit", none, [] { PurchaseMgr::exitGame(); return std::string(); }, "",
         {{"com/framework/common/Purchase", "exitGame", "()V", {}}}},
        {"purchase more games", none, [] { PurchaseMgr::moreGame(); return std::string(); }, "",
         {{"com/framework/common/Purchase", "moreGame", "()V", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the calls of the row before, since calls() would otherwise return them together
        // with this row's.
        eng::JniHelper::callStaticVoidMethod("blenvik/testing/Recorder", "reset", "()V");
        c.script();
        EXPECT_EQ(c.run(), c.result);
        // The whole vectors are compared, so an extra, missing or reordered call fails as well as
        // a wrong argument. The operation has to run first, which is why this is a separate
        // statement after the result check.
        EXPECT_EQ(calls(), c.calls);
    }
}

// Asking by type leads to a different pair of Java methods for each network, and neither takes an
// argument. The calls by name in the table above go through one shared method with the name as
// argument.
TEST_F(JavaBridgeTest, TypedVideoCallsPickTheNetworkMethod) {
    struct Case {
        VideoType type;
        const char* ready;
        const char* play;
    } cases[] = {
        {VideoType::Vungle, "isVungleReady", "playVungle"},
        {VideoType::Unity, "isUnityReady", "playUnity"},
        {VideoType::Yezi, "isYeziVideoReady", "playYeziVideo"},
        {VideoType::Midie, "isMidieVideoReady", "playMidieVideo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ready);
        eng::JniHelper::callStaticVoidMethod("blenvik/testing/Recorder", "reset", "()V");
        // Builds a key such as com/framework/common/AdsMgr.isVungleReady. Scripting true makes the
        // next check depend on Java's answer and not on a default.
        answer(std::string(kAdsMgr) + "." + c.ready, true);
        EXPECT_TRUE(AdsBridge::isVideoReady(c.type));
        AdsBridge::playVideo(c.type);
        std::vector<JavaCall> expected = {{kAdsMgr, c.ready, "()Z", {}}, {kAdsMgr, c.play, "()V", {}}};
        // Asking for Yezi or Midie first reads the online switches (fetched through Java).
        auto got = calls();
        // Keeps only the calls to the ads class, in their original order. Without this the reads
        // of the online switches would count as unexpected calls for two of the four types.
        got.erase(std::remove_if(got.begin(), got.end(), [](const JavaCall& call) { return call.className != kAdsMgr; }),
                  got.end());
        EXPECT_EQ(got, expected);
    }
    eng::JniHelper::callStaticVoidMethod("blenvik/testing/Recorder", "reset", "()V");
    // The value 7 matches none of the four types above. Such a type has to be reported as not
    // ready, and playing it has to do nothing, both without a call to Java.
    EXPECT_FALSE(AdsBridge::isVideoReady(static_cast<VideoType>(7)));
    AdsBridge::playVideo(static_cast<VideoType>(7));
    EXPECT_TRUE(calls().empty());
}

// Java is scripted to say that both videos are ready, so a false answer can only come from the
// online switches.
TEST_F(JavaBridgeTest, YeziAndMidieSwitchedOffOnlineAnswerFalseWithoutAskingJava) {
    // One switch is the string "0" and the other the number 0; both forms have to read as off.
    answer("com/framework/common/UmengOnlineConfig.getConfigParams|KT_CONTROL_GP",
           R"({"video_yezi_state": "0", "video_midie_state": 0})");
    answer("com/framework/common/AdsMgr.isYeziVideoReady", true);
    answer("com/framework/common/AdsMgr.isMidieVideoReady", true);
    // Called after the switches are scripted and before the reset, so that any Java calls made
    // while setting up the configuration are dropped from the record. The empty list at the end
    // then speaks for the two checks alone.
    UmengConfigMgr::getInstance();
    eng::JniHelper::callStaticVoidMethod("blenvik/testing/Recorder", "reset", "()V");
    EXPECT_FALSE(AdsBridge::isVideoReady(VideoType::Yezi));
    EXPECT_FALSE(AdsBridge::isVideoReady(VideoType::Midie));
    EXPECT_TRUE(calls().empty());
}

TEST_F(JavaBridgeTest, AssetListComesFromTheActivityAssetManagerInListOrder) {
    jclass activityClass = env()->FindClass(kActivity);
    // The constructor's boolean decides whether the activity has an asset manager: true here,
    // false for the bare one further down.
    jmethodID init = env()->GetMethodID(activityClass, "<init>", "(Z)V");
    jobject activity = env()->NewObject(activityClass, init, JNI_TRUE);
    ASSERT_NE(activity, nullptr);
    // The bridge takes the asset manager from this activity, so it has to be set before the list
    // is asked for.
    eng::JniHelper::setActivity(activity);
    // The names are deliberately out of alphabetical order, so a sorted result would fail. The
    // last one is not ASCII and has to come back with the same three bytes.
    answerList("com/framework/common/PackageUtil.getAssetsFileList", {"Level3", "Level1", "\xe4\xb8\xad"});

    EXPECT_EQ(PackageUtil::getAssetsFileList("res/Levels"), (std::vector<std::string>{"Level3", "Level1", "\xe4\xb8\xad"}));
    EXPECT_EQ(calls(), (std::vector<JavaCall>{{kPackageUtil, "getAssetsFileList",
                                               "(Landroid/content/res/AssetManager;Ljava/lang/String;)Ljava/util/List;",
                                               {"AssetManager", "res/Levels"}}}));

    // An activity without an asset manager, or no activity at all: nothing is asked.
    eng::JniHelper::callStaticVoidMethod("blenvik/testing/Recorder", "reset", "()V");
    // Both ways of having no asset manager share one check of the record at the end: the bare
    // activity here and the null activity after it each have to give an empty list without a call.
    jobject bare = env()->NewObject(activityClass, init, JNI_FALSE);
    eng::JniHelper::setActivity(bare);
    EXPECT_TRUE(PackageUtil::getAssetsFileList("res/Levels").empty());
    eng::JniHelper::setActivity(nullptr);
    EXPECT_TRUE(PackageUtil::getAssetsFileList("res/Levels").empty());
    EXPECT_TRUE(calls().empty());
    // The activity was set back to null above, before the local references to both objects are
    // released.
    env()->DeleteLocalRef(bare);
    env()->DeleteLocalRef(activity);
    env()->DeleteLocalRef(activityClass);
}

TEST_F(JavaBridgeTest, NullStringsAndThrowingMethodsGiveTheFallback) {
    // Unscripted string methods answer null.
    EXPECT_EQ(PackageUtil::packageName(), "");
    // JNI allows hardly any calls while an exception is pending. Three throwing methods are used
    // one after another here, so each exception has to be cleared before the next call can work.
    answerThrow("com/framework/common/Share.openWechat", "no app");
    answerThrow("com/framework/common/PackageUtil.versionCode", "no package");
    answerThrow("com/framework/common/AdsMgr.getAVOSConfig", "offline");
    // This operation copies first and then opens; the second call throws, and the answer falls
    // back to false.
    EXPECT_FALSE(__Share::followWecaht("official"));
    // The fallback for an int is -1, which a caller can tell from a version code of 0.
    EXPECT_EQ(PackageUtil::versionCode(), -1);
    EXPECT_EQ(__AVOS::getAVOSConfig("ad_config"), "");
    answerList("com/framework/common/PackageUtil.getAssetsFileList", {});
    EXPECT_TRUE(PackageUtil::getAssetsFileList("res").empty());
}

}  // namespace
