/*
 * Turns calls from Java into notifications, stored state and return values. Entries that report an
 * event post a named notification without data, so whatever a receiver needs is written to
 * UserData or ObbProgress first. The video result is the one entry that waits: it runs as a
 * delayed action on the running scene. The configuration goes the other way, as a dictionary
 * turned into a Java map and returned to the caller.
 */
#include "core/platform/JniEntries.h"

#include "BuildSettings.h"
#include "core/media/SoundMgr.h"
#include "core/platform/ObbProgress.h"
#include "core/save/UserData.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/ChannelMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/SceneTags.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"

namespace {

// JNI entries hand scene work to the frame loop this much later.
constexpr float kFrameLoopDelay = 0.2f;

void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }

}  // namespace

namespace jni_entries {

// Keys reach Java exactly as spelled here, including the three Ns of QIHU_BANNNER_ID, so a key can
// only change together with the code that looks it up.
eng::JniDictionary configDictionary() {
    using namespace build_settings;
    return {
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
}

}  // namespace jni_entries

extern "C" {

// The VM calls this once while loading the library. The JavaVM is kept here because a JNIEnv
// belongs to a single thread, whereas the VM pointer can be used from any. Returning a version the
// VM does not support makes the load fail.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT jboolean JNICALL Java_com_framework_common_Common_isNativeAdEnable(JNIEnv*, jclass) {
    UmengConfigMgr::getInstance();
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_framework_common_Share_nativeShareSuccessNotification(JNIEnv*, jclass) {
    post(kNotificationShareSuccessful);
}

JNIEXPORT jstring JNICALL Java_com_framework_common_Share_nativeGetWritablePath(JNIEnv* env, jclass) {
    return eng::JniHelper::newString(env, eng::FileUtils::getInstance()->getWritablePath());
}

JNIEXPORT void JNICALL Java_com_framework_common_ReplayVideo_nativegetStartScreenCallback(JNIEnv*, jclass,
                                                                                          jboolean started) {
    bool isStarted = started == JNI_TRUE;
    eng::log("nativegetStartScreenCallback: %d", isStarted ? 1 : 0);
    UserData::getInstance()->setIsRecording(isStarted);
    // A failed start clears both flags; a successful one leaves isRec as it was.
    if (!isStarted) UserData::getInstance()->setIsRec(false);
}

JNIEXPORT void JNICALL Java_com_framework_common_GameActivity_nativeExitGame(JNIEnv*, jclass) {
    eng::Director::getInstance()->end();
}

JNIEXPORT void JNICALL Java_com_tovask_download_DownloadManger_nativeUpdateProgress(JNIEnv* env, jclass, jlong,
                                                                                    jlong, jstring text) {
    eng::JniHelper::jstring2string(env, text);
}

JNIEXPORT void JNICALL Java_com_framework_common_AdsMgr_nativeVideoCompleted(JNIEnv*, jclass, jboolean completed) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The action needs a scene to run on; without one the result is dropped and neither
    // notification goes out.
    if (!scene) return;
    bool watched = completed == JNI_TRUE;
    // The flag is captured by value because the lambda runs after this entry has returned. The
    // closing nullptr ends the argument list of Sequence::create.
    scene->runAction(eng::Sequence::create(eng::DelayTime::create(kFrameLoopDelay), eng::CallFunc::create([watched] {
        if (watched) {
            post(kNotificationVideoCompleted);
            return;
        }
        // A run keeps its audio paused until the player continues.
        eng::Scene* running = eng::Director::getInstance()->getRunningScene();
        // The scene is looked up again because it may have changed during the delay. In a run this
        // return skips the close notification as well as the resume; in other scenes an unfinished
        // video does both.
        if (running && running->getTag() == kRunSceneTag) return;
        post(kNotificationVideoClose);
        SoundMgr::getInstance()->resumeAll();
    }), nullptr));
}

JNIEXPORT void JNICALL Java_com_framework_common_AdsMgr_nativeOnADClosed(JNIEnv*, jclass) {}

JNIEXPORT jobject JNICALL Java_com_framework_common_GlobalDefine_nativeGetConfig(JNIEnv* env, jclass) {
    ChannelMgr::getInstance();
    jobject map = eng::JniHelper::hashMapFromDictionary(env, jni_entries::configDictionary());
    eng::log("config load end!");
    return map;
}

// The total comes first here, while nativeUpdateProgress takes the downloaded bytes first; both
// are jlong, so a swap would compile unnoticed. The division is done in double, since a float
// cannot hold every large byte count exactly: 52428800 bytes become 50 MB. All three values are
// stored before the post, so receivers read the new ones.
JNIEXPORT void JNICALL Java_com_example_expansion_downloader_ObbNativeHelper_refreshDownloadPercent(
    JNIEnv*, jclass, jlong totalBytes, jlong downloadedBytes, jfloat speed) {
    constexpr double kBytesPerMegabyte = 1048576.0;
    ObbProgress::mObbSize = static_cast<float>(static_cast<double>(totalBytes) / kBytesPerMegabyte);
    ObbProgress::mCurDownSize = static_cast<float>(static_cast<double>(downloadedBytes) / kBytesPerMegabyte);
    ObbProgress::mSpeed = speed;
    post(kNotificationRefreshDownload);
}

// The progress numbers stay as last reported; only the notification tells of the failure.
JNIEXPORT void JNICALL Java_com_example_expansion_downloader_ObbNativeHelper_downFailed(JNIEnv*, jclass) {
    post(kNotificationDownloadFailed);
}

JNIEXPORT void JNICALL Java_com_example_expansion_downloader_ObbNativeHelper_initUnzipUI(JNIEnv*, jclass) {
    post(kNotificationInitUnzipUI);
}

JNIEXPORT void JNICALL Java_com_example_expansion_downloader_ObbNativeHelper_refreshUnzipPercent(JNIEnv*, jclass,
                                                                                                jfloat percent) {
    ObbProgress::mUnzipPercent = percent;
    post(kNotificationRefreshUnzip);
}

// mUnzipPercent is not raised to 100 here, so the end of unpacking is known from this notification
// and not from the number.
JNIEXPORT void JNICALL Java_com_example_expansion_downloader_ObbNativeHelper_unzipCompleted(JNIEnv*, jclass) {
    post(kNotificationUnzipCompleted);
}

}  // extern "C"
