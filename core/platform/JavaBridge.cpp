/*
 * Carries the game's platform, sharing, notification, configuration, ad and package calls over to
 * static Java methods on Android. A typical method is one JNI call made of a class path, a method
 * name, a signature and the arguments, and these four have to agree with each other and with the
 * Java side. Other methods do nothing or give a fixed answer without reaching Java. Some also use
 * game state: the recording flag in UserData and the remote configuration that can turn off two of
 * the video types. getAssetsFileList works on the raw JNI environment and so looks after
 * references and exceptions itself.
 */
#include "core/platform/JavaBridge.h"

#include "core/save/UserData.h"
#include "core/services/UmengConfigMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"
#include "engine/scene/Director.h"

using eng::JniHelper;

namespace {

// JNI class names use slashes in place of dots. They are looked up at run time, so a Java class
// that is renamed, moved or stripped from the build still compiles here and fails only when
// called.
constexpr char kCommon[] = "com/framework/common/Common";
constexpr char kAdsMgr[] = "com/framework/common/AdsMgr";
constexpr char kShare[] = "com/framework/common/Share";
constexpr char kGooglePlay[] = "com/framework/common/GooglePlayFunction";
constexpr char kNotificationUtil[] = "com/framework/common/NotificationUtil";
constexpr char kPackageUtil[] = "com/framework/common/PackageUtil";
constexpr char kReplayVideo[] = "com/framework/common/ReplayVideo";
constexpr char kOnlineConfig[] = "com/framework/common/UmengOnlineConfig";
// The spelling is part of the lookup key and can change only together with the Java class.
constexpr char kDownloadManager[] = "com/tovask/download/DownloadManger";

constexpr char kVoid[] = "()V";
constexpr char kString_V[] = "(Ljava/lang/String;)V";
constexpr char kString_Z[] = "(Ljava/lang/String;)Z";
constexpr char kString_String[] = "(Ljava/lang/String;)Ljava/lang/String;";
constexpr char k_String[] = "()Ljava/lang/String;";
constexpr char kFourStrings_V[] = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

}  // namespace

// ---- __Platform ----

void __Platform::init() {}

void __Platform::openUrl(const std::string& url) { JniHelper::callStaticVoidMethod(kCommon, "openUrl", kString_V, url); }

void __Platform::end() { JniHelper::callStaticVoidMethod(java_bridge::kActivityClass, "end", kVoid); }

void __Platform::downloadApk(const std::string& url, int mode) {
    JniHelper::callStaticVoidMethod(kDownloadManager, "downloadApk", "(Ljava/lang/String;I)V", url, mode);
}

void __Platform::doDownloadApk(const std::string& url, int mode) { downloadApk(url, mode); }

void __Platform::downloadTovaskGameApk(const std::string& url, const std::string& name, bool flag) {
    JniHelper::callStaticVoidMethod(kDownloadManager, "downloadTovaskGameApk",
                                    "(Ljava/lang/String;Ljava/lang/String;Z)V", url, name, flag);
}

void __Platform::installApk(const std::string& name) {
    // Callers pass the bare name: "game" becomes "game.apk". PackageUtil::isExistApk adds the same
    // ending, so both take the same argument.
    JniHelper::callStaticVoidMethod(kDownloadManager, "installApk", kString_V, name + ".apk");
}

void __Platform::showSpecificLeaderboard(const std::string& id) {
    JniHelper::callStaticVoidMethod(kGooglePlay, "showLeaderboard", kString_V, id);
}

void __Platform::reportScore(int64_t score, const std::string& id) {
    // Java takes the id first and the score second, the reverse of this method. J is a 64-bit
    // long; int64_t is long on 64-bit Android and long long on 32-bit, and the cast gives the
    // helper the same type on both.
    JniHelper::callStaticVoidMethod(kGooglePlay, "refreshLeaderboardScore", "(Ljava/lang/String;J)V", id,
                                    static_cast<long long>(score));
}

void __Platform::reportAchievementIdentifier(const std::string& id, float percent) {
    JniHelper::callStaticVoidMethod(kGooglePlay, "unlockAchievement", "(Ljava/lang/String;F)V", id, percent);
}

void __Platform::showAchievement() { JniHelper::callStaticVoidMethod(kGooglePlay, "showAchievement", kVoid); }

// These two answers are constants; Java is not asked, so neither tells a caller whether a player
// is signed in.
bool __Platform::getIsGpLoginSuccess() { return true; }
bool __Platform::playerIsLoggedIn() { return false; }
void __Platform::googlePlayLogin() {}
void __Platform::showGCLeaderboard() {}
void __Platform::analysisAchievements(const std::string&) {}

void __Platform::startRecord() {
    // The flag is set again when Java reports that recording started.
    UserData::getInstance()->setIsRecording(false);
    // Any earlier recording is discarded before the new one starts.
    discardRecording();
    JniHelper::callStaticVoidMethod(kReplayVideo, "startScreen", kVoid);
}

void __Platform::discardRecording() { JniHelper::callStaticVoidMethod(kReplayVideo, "discardRecording", kVoid); }

void __Platform::stopRecord() {
    // The recording flag is not touched here, so getIsRecording goes on giving the stored value.
    JniHelper::callStaticVoidMethod(kReplayVideo, "stopScreen", kVoid);
    eng::log("__Platform::stopRecord: recording stopped");
}

void __Platform::displayRecordingContent() { JniHelper::callStaticVoidMethod(kReplayVideo, "startPlay", kVoid); }

// Reads the stored flag without a JNI call, so it tells what was last recorded in UserData rather
// than the recorder's present state.
bool __Platform::getIsRecording() { return UserData::getInstance()->isRecording; }

bool __Platform::getIsAvailable() { return false; }

// Asks the same Java method as PackageUtil::version, so the two give the same text.
std::string __Platform::getEdition() { return JniHelper::callStaticStringMethod(kPackageUtil, "versionName", k_String); }

bool __Platform::getIsNetworking() {
    // Despite its name, the Java method is called as one that returns a boolean, not a network
    // type.
    return JniHelper::callStaticBooleanMethod(java_bridge::kActivityClass, "getAPNType", "()Z");
}

int64_t __Platform::getHandsetStartingUpRunTime() {
    // The number is passed on as Java gives it, with no change of unit.
    return JniHelper::callStaticLongMethod(kCommon, "getHandsetStartingUpRunTime", "()J");
}

void __Platform::shake() { JniHelper::callStaticVoidMethod(kCommon, "shake", kVoid); }
bool __Platform::isCanShake() { return true; }
bool __Platform::isiPhoneX() {
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // Judges by the shape of the view alone: true when it is wider than 1136:640. A view of 1386 x
    // 640 gives about 781 > 640, so true; 1136 x 640 gives 640 > 640, so false. Any other device
    // with so wide a view counts as well.
    return visible.width * 640.0f / 1136.0f > visible.height;
}

void __Platform::inquirePermission() {}
void __Platform::openWriteExternalStorage() {}
bool __Platform::isOpenWriteExternalStorage() { return false; }

// ---- __Share ----

void __Share::systemShare(const std::string& title, const std::string& text, const std::string& link,
                          const std::string& image) {
    // The four arguments have the same type, so neither the compiler nor the signature notices two
    // of them swapped; the order is title, text, link, image in all the share calls.
    JniHelper::callStaticVoidMethod(kShare, "systemShare", kFourStrings_V, title, text, link, image);
}

void __Share::shareToWeiXin(const std::string& title, const std::string& text, const std::string& link,
                            const std::string& image) {
    JniHelper::callStaticVoidMethod(kShare, "shareToWXWithWebpage", kFourStrings_V, title, text, link, image);
}

void __Share::wechatImage(const std::string& title, const std::string& text, const std::string& link,
                          const std::string& image) {
    JniHelper::callStaticVoidMethod(kShare, "wechatImage", kFourStrings_V, title, text, link, image);
}

void __Share::shareToFacebook(const std::string& title, const std::string& text, const std::string& link,
                              const std::string& image) {
    // There is no Java call of its own for this service: the share goes through the system's, as
    // it does for shareToTwitter.
    systemShare(title, text, link, image);
}

void __Share::shareToTwitter(const std::string& title, const std::string& text, const std::string& link,
                             const std::string& image) {
    systemShare(title, text, link, image);
}

void __Share::copyMgr(const std::string& text) { JniHelper::callStaticVoidMethod(kShare, "copyMgr", kString_V, text); }

bool __Share::openWechat() { return JniHelper::callStaticBooleanMethod(kShare, "openWechat", "()Z"); }

bool __Share::followWecaht(const std::string& account) {
    // The account is copied before the other app comes to the front. Only the result of opening
    // the app is returned; a copy that failed is not reported.
    copyMgr(account);
    return openWechat();
}

bool __Share::addQQGroup(const std::string& group) {
    // Follows the same order as followWecaht: copy first, then open, with the second result
    // returned.
    copyMgr(group);
    return JniHelper::callStaticBooleanMethod(kShare, "openQQ", "()Z");
}

// ---- __Notification ----

void __Notification::localNotification(const std::string& text, int seconds, const std::string&) {
    // Only the text and the delay reach Java; the third argument is ignored.
    JniHelper::callStaticVoidMethod(kNotificationUtil, "localNotification", "(Ljava/lang/String;I)V", text, seconds);
}

void __Notification::registerUserNotificationSettings() {}

// ---- __Umeng ----

void __Umeng::start(const std::string&, const std::string&) {}
void __Umeng::applicationDidEnterBackground() {}
void __Umeng::applicationWillEnterForeground() {}
void __Umeng::end() {}
void __Umeng::setUserLevel(int) {}
// The event and level calls accept their arguments and drop them, so callers need no platform
// check around them.
void __Umeng::event(const std::string&, const std::string&) {}
void __Umeng::startLevel(const std::string&) {}
void __Umeng::finishLevel(const std::string&) {}
void __Umeng::failLevel(const std::string&) {}

// Forwards to the other class, so a key has the same value whichever of the two is asked.
std::string __Umeng::getConfigParam(const std::string& key) { return __UmengOnlineConfig::getConfigParams(key); }

// ---- __UmengOnlineConfig ----

void __UmengOnlineConfig::updateOnlineConfigWithAppkey(const std::string& key) {
    JniHelper::callStaticVoidMethod(kOnlineConfig, "updateOnlineConfigWithAppkey", kString_V, key);
}

std::string __UmengOnlineConfig::getConfigParams(const std::string& key) {
    return JniHelper::callStaticStringMethod(kOnlineConfig, "getConfigParams", kString_String, key);
}

// ---- __AVOS ----

void __AVOS::init() {}

std::string __AVOS::getAVOSConfig(const std::string& key) {
    // The value comes from the Java class that also serves the ads, not from the one behind
    // getConfigParams.
    return JniHelper::callStaticStringMethod(kAdsMgr, "getAVOSConfig", kString_String, key);
}

// ---- AdsBridge ----

void AdsBridge::init(const std::string&) {}
void AdsBridge::initVideo() {}

void AdsBridge::showBanner(bool flag, const std::string& name) {
    // Here the flag comes before the name, while the signature in playVideo has the name first;
    // the arguments must follow each signature's own order.
    JniHelper::callStaticVoidMethod(kAdsMgr, "showBanner", "(ZLjava/lang/String;)V", flag, name);
}

void AdsBridge::hideBanner(const std::string& name) { JniHelper::callStaticVoidMethod(kAdsMgr, "hideBanner", kString_V, name); }

bool AdsBridge::interstitialReady(const std::string& name) {
    return JniHelper::callStaticBooleanMethod(kAdsMgr, "interstitialReady", kString_Z, name);
}

void AdsBridge::showInterstitial(const std::string& name) {
    JniHelper::callStaticVoidMethod(kAdsMgr, "showInterstitial", kString_V, name);
}

bool AdsBridge::isVideoReady(const std::string& name) {
    return JniHelper::callStaticBooleanMethod(kAdsMgr, "isVideoReady", kString_Z, name);
}

void AdsBridge::playVideo(const std::string& name) {
    // The flag is fixed to true, so callers of this overload cannot choose it.
    JniHelper::callStaticVoidMethod(kAdsMgr, "showVideo", "(Ljava/lang/String;Z)V", name, true);
}

void AdsBridge::showSplash(const std::string& name) { JniHelper::callStaticVoidMethod(kAdsMgr, "showSplash", kString_V, name); }

bool AdsBridge::isSplashReady(const std::string& name) {
    return JniHelper::callStaticBooleanMethod(kAdsMgr, "isSplashReady", kString_Z, name);
}

bool AdsBridge::isVideoReady(VideoType type) {
    switch (type) {
        case VideoType::Vungle: return JniHelper::callStaticBooleanMethod(kAdsMgr, "isVungleReady", "()Z");
        case VideoType::Unity: return JniHelper::callStaticBooleanMethod(kAdsMgr, "isUnityReady", "()Z");
        case VideoType::Yezi:
            // The configuration is tested first: with a state of 0 the answer is false and Java is
            // not called. Any other state leaves the decision to Java. The next case works the
            // same way.
            return UmengConfigMgr::getInstance()->videoYeziState() != 0 &&
                   JniHelper::callStaticBooleanMethod(kAdsMgr, "isYeziVideoReady", "()Z");
        case VideoType::Midie:
            return UmengConfigMgr::getInstance()->videoMidieState() != 0 &&
                   JniHelper::callStaticBooleanMethod(kAdsMgr, "isMidieVideoReady", "()Z");
    }
    // Reached only by a value that is none of the enumerators, for which no video is ready.
    return false;
}

// Checks neither readiness nor the configuration: a type turned off there is still passed to Java.
// Callers therefore have to ask isVideoReady(type) first.
void AdsBridge::playVideo(VideoType type) {
    switch (type) {
        case VideoType::Vungle: JniHelper::callStaticVoidMethod(kAdsMgr, "playVungle", kVoid); break;
        case VideoType::Unity: JniHelper::callStaticVoidMethod(kAdsMgr, "playUnity", kVoid); break;
        case VideoType::Yezi: JniHelper::callStaticVoidMethod(kAdsMgr, "playYeziVideo", kVoid); break;
        case VideoType::Midie: JniHelper::callStaticVoidMethod(kAdsMgr, "playMidieVideo", kVoid); break;
    }
}

// ---- PackageUtil ----

std::string PackageUtil::version() { return JniHelper::callStaticStringMethod(kPackageUtil, "versionName", k_String); }

std::string PackageUtil::packageName() {
    return JniHelper::callStaticStringMethod(kPackageUtil, "packageName", k_String);
}

// The -1 is meant for the helper and does not go to Java, whose method takes no arguments.
int PackageUtil::versionCode() { return JniHelper::callStaticIntMethod(-1, kPackageUtil, "versionCode", "()I"); }

bool PackageUtil::installed(const std::string& package) {
    return JniHelper::callStaticBooleanMethod(kPackageUtil, "installed", kString_Z, package);
}

bool PackageUtil::isExistApk(const std::string& name) {
    return JniHelper::callStaticBooleanMethod(kPackageUtil, "isExistApk", kString_Z, name + ".apk");
}

void PackageUtil::openApp(const std::string& package) {
    JniHelper::callStaticVoidMethod(kPackageUtil, "openThirdApp", kString_V, package);
}

std::string PackageUtil::getGamePackageName() {
    std::string name = JniHelper::callStaticStringMethod(kPackageUtil, "getGamePackageName", k_String);
    eng::log("PackageUtil::getGamePackageName: %s", name.c_str());
    return name;
}

void PackageUtil::clearupDownloadCache(const std::string& name) {
    JniHelper::callStaticVoidMethod(kPackageUtil, "clearupDownloadCache", kString_V, name);
}

// Gets the AssetManager from the activity, lets Java list the folder with it, then copies the
// returned java.util.List item by item. A failure before the copying gives an empty vector, so the
// result does not tell a failed call from an empty folder.
std::vector<std::string> PackageUtil::getAssetsFileList(const std::string& folder) {
    std::vector<std::string> entries;
    jobject activity = JniHelper::getActivity();
    eng::JniMethodInfo getAssets;
    if (!activity ||
        !JniHelper::getMethodInfo(getAssets, java_bridge::kActivityClass, "getAssets",
                                  "()Landroid/content/res/AssetManager;")) {
        return entries;
    }
    JNIEnv* env = getAssets.env;
    // JNI local references otherwise last until control returns to Java, and their number is
    // limited. This object is therefore set up before the first of them is handled, ahead of the
    // early returns.
    JniHelper::LocalRefs refs(env);
    refs.keep(static_cast<jobject>(getAssets.classID));
    jobject assets = refs.keep(env->CallObjectMethod(activity, getAssets.methodID));
    // A Java exception stays pending after the call returns, and few JNI functions may be used
    // while it does, so it is dealt with before the result is used.
    if (JniHelper::clearException(env, java_bridge::kActivityClass, "getAssets") || !assets) return entries;

    eng::JniMethodInfo list;
    // This lookup is for a static method, unlike getAssets above, which is called on the activity
    // object.
    if (!JniHelper::getStaticMethodInfo(list, kPackageUtil, "getAssetsFileList",
                                        "(Landroid/content/res/AssetManager;Ljava/lang/String;)Ljava/util/List;")) {
        return entries;
    }
    refs.keep(static_cast<jobject>(list.classID));
    jstring jfolder = refs.keep(JniHelper::newString(env, folder));
    jobject items = refs.keep(env->CallStaticObjectMethod(list.classID, list.methodID, assets, jfolder));
    if (JniHelper::clearException(env, kPackageUtil, "getAssetsFileList") || !items) return entries;

    jclass listClass = refs.keep(env->FindClass("java/util/List"));
    // If the class was not found, both ids become null without a lookup on a null class, and the
    // one test below covers all three failures.
    jmethodID size = listClass ? env->GetMethodID(listClass, "size", "()I") : nullptr;
    jmethodID get = listClass ? env->GetMethodID(listClass, "get", "(I)Ljava/lang/Object;") : nullptr;
    if (!size || !get) {
        // A failed FindClass or GetMethodID leaves an exception pending; left uncleared, it would
        // surface in Java once this native call returns.
        JniHelper::clearException(env);
        return entries;
    }
    jclass stringClass = refs.keep(env->FindClass("java/lang/String"));
    jint count = env->CallIntMethod(items, size);
    if (JniHelper::clearException(env, "java/util/List", "size") || !stringClass) return entries;
    for (jint i = 0; i < count; ++i) {
        jobject item = env->CallObjectMethod(items, get, i);
        // Ends the loop but keeps the names read so far, so the caller may get a partial list.
        if (JniHelper::clearException(env, "java/util/List", "get")) break;
        // The list is declared of strings; anything else in it is skipped rather than misread.
        if (item && env->IsInstanceOf(item, stringClass)) {
            entries.push_back(JniHelper::jstring2string(env, static_cast<jstring>(item)));
        }
        // Freed in each round rather than at the end: a folder of 1000 files would otherwise hold
        // 1000 local references at once and could overflow their table. Items that are not strings
        // are freed here too.
        if (item) env->DeleteLocalRef(item);
    }
    return entries;
}
