// The game's calls into the app's Android side. Each operation calls one static Java method by
// class path, name and JNI signature; when the Java side is missing (the desktop host) it does
// nothing and returns false, 0, -1 or an empty string. A few operations have no Java behind
// them and answer fixed values. Static classes, GL thread only; no state of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The rewarded-video networks of the typed video calls.
enum class VideoType { Vungle = 1, Unity = 2, Yezi = 3, Midie = 4 };

// Platform services: URLs, app updates, Google Play Games, screen recording, the device.
class __Platform {
public:
    static void init();
    static void openUrl(const std::string& url);
    static void end();
    static void downloadApk(const std::string& url, int mode);
    static void doDownloadApk(const std::string& url, int mode);
    static void downloadTovaskGameApk(const std::string& url, const std::string& name, bool flag);
    static void installApk(const std::string& name);  // ".apk" is appended

    static void showSpecificLeaderboard(const std::string& id);
    static void reportScore(int64_t score, const std::string& id);
    static void reportAchievementIdentifier(const std::string& id, float percent);
    static void showAchievement();
    static bool getIsGpLoginSuccess();
    static bool playerIsLoggedIn();
    static void googlePlayLogin();
    static void showGCLeaderboard();
    static void analysisAchievements(const std::string& text);

    // Screen recording; the Java side reports a started recording through a JNI entry.
    static void startRecord();
    static void discardRecording();
    static void stopRecord();
    static void displayRecordingContent();
    static bool getIsRecording();
    static bool getIsAvailable();

    static std::string getEdition();
    static bool getIsNetworking();
    static int64_t getHandsetStartingUpRunTime();  // time since the phone booted, as Java reports it
    static void shake();
    static bool isCanShake();
    // The screen is longer than 1136:640 (visible width × 640 ÷ 1136 > visible height).
    static bool isiPhoneX();
    static void inquirePermission();
    static void openWriteExternalStorage();
    static bool isOpenWriteExternalStorage();
};

// Sharing and the messaging apps.
class __Share {
public:
    static void systemShare(const std::string& title, const std::string& text, const std::string& link,
                            const std::string& image);
    static void shareToWeiXin(const std::string& title, const std::string& text, const std::string& link,
                              const std::string& image);
    static void wechatImage(const std::string& title, const std::string& text, const std::string& link,
                            const std::string& image);
    static void shareToFacebook(const std::string& title, const std::string& text, const std::string& link,
                                const std::string& image);
    static void shareToTwitter(const std::string& title, const std::string& text, const std::string& link,
                               const std::string& image);
    static void copyMgr(const std::string& text);
    static bool openWechat();
    // Copy the text to the clipboard and open the app; the answer is whether the app opened.
    static bool followWecaht(const std::string& account);
    static bool addQQGroup(const std::string& group);
};

class __Notification {
public:
    // The tag is not passed on: the Java side keys notifications by nothing.
    static void localNotification(const std::string& text, int seconds, const std::string& tag = std::string());
    static void registerUserNotificationSettings();
};

// Analytics is switched off: everything but getConfigParam does nothing.
class __Umeng {
public:
    static void start(const std::string& appKey, const std::string& channel);
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();
    static void end();
    static void setUserLevel(int level);
    static void event(const std::string& name, const std::string& value);
    static void startLevel(const std::string& name);
    static void finishLevel(const std::string& name);
    static void failLevel(const std::string& name);
    static std::string getConfigParam(const std::string& key);
};

// Online parameters as the Java side last fetched them; empty until then.
class __UmengOnlineConfig {
public:
    static void updateOnlineConfigWithAppkey(const std::string& key);
    static std::string getConfigParams(const std::string& key);
};

// Cloud configuration texts (the ad configuration, the red-packet promotion).
class __AVOS {
public:
    static void init();
    static std::string getAVOSConfig(const std::string& key);
};

// The ad networks behind the Java ad class; an empty network name leaves the choice to Java.
class AdsBridge {
public:
    static void init(const std::string& name);
    static void initVideo();
    static void showBanner(bool flag, const std::string& name);
    static void hideBanner(const std::string& name);
    static bool interstitialReady(const std::string& name);
    static void showInterstitial(const std::string& name);
    static bool isVideoReady(const std::string& name);
    static void playVideo(const std::string& name);
    static void showSplash(const std::string& name);
    static bool isSplashReady(const std::string& name);
    // One network by type; Yezi and Midie answer false without asking Java while their online
    // switch is off.
    static bool isVideoReady(VideoType type);
    static void playVideo(VideoType type);
};

// Packages, versions and the asset listing.
class PackageUtil {
public:
    static std::string version();
    static std::string packageName();
    static int versionCode();  // -1 when unknown
    static bool installed(const std::string& package);
    static bool isExistApk(const std::string& name);  // ".apk" is appended
    static void openApp(const std::string& package);
    static std::string getGamePackageName();
    static void clearupDownloadCache(const std::string& name);
    // The entries of an asset folder in the Java list's order; empty without the activity.
    static std::vector<std::string> getAssetsFileList(const std::string& folder);
};

namespace java_bridge {
// The app's activity class; its native exit entry is named after it.
inline constexpr char kActivityClass[] = "com/framework/common/GameActivity";
}  // namespace java_bridge
