/*
 * Checks how the online-switch manager reads its parameter, driving it against Java doubles in a
 * real VM. A test scripts the answer for a key with answer(), has the manager fetch it through
 * load() or an accessor, then compares the parsed switches, the chosen texts and addresses, or the
 * Java calls in calls(). The manager is one shared object that keeps what it has fetched, so the
 * order of scripting, loading and reading matters within a test.
 */
#include <climits>

#include "core/services/UmengConfigMgr.h"
#include "engine/platform/Device.h"
#include "engine/platform/JniHelper.h"
#include "tests/jvm/JvmHarness.h"

namespace {

using testing_support::JavaCall;

// Channel 7's online parameter in the sample "channel.csv".
constexpr char kSwitchKey[] = "com/framework/common/UmengOnlineConfig.getConfigParams|KT_CONTROL_GP";
// The double's answers are chosen by first argument, so a parameter's name is appended here:
// adding "UP_OFFICIAL_URL" scripts that address without touching the switches' answer.
constexpr char kParams[] = "com/framework/common/UmengOnlineConfig.getConfigParams|";

class UmengConfigMgrTest : public testing_support::JvmHarness {};

TEST_F(UmengConfigMgrTest, OnlineTextBecomesTheSwitches) {
    struct Expected {
        int ad_enable, can_update, version_code, video_enable, follow_enable, show_gift, must_up;
        int yezi, midie;
        const char* up_url;
    };
    // A missing member and an empty text are different inputs: with "{}" video_yezi_state reads 1,
    // while with "" it reads 0; show_gift reads 1 either way. Texts are read up to the first
    // character that is no digit, so 12abc gives 12 and x1 gives 0.
    struct Case {
        const char* name;
        const char* online;
        Expected expected;
    } cases[] = {
        {"empty object: defaults, but empty-text fallbacks read 0", "{}", {0, 0, 0, 1, 1, 1, 0, 1, 1, ""}},
        {"all given as strings",
         R"({"ad_enable":"1","can_update":"0","version_code":"23","video_enable":"0","follow_enable":"0",
             "show_gift":"0","must_up":"2","up_url":"https://example.org/up","video_yezi_state":"0",
             "video_midie_state":"3"})",
         {1, 1, 23, 0, 0, 0, 2, 0, 3, "https://example.org/up"}},
        {"numbers read as their decimal text", R"({"version_code":24,"must_up":1,"show_gift":0,"ad_enable":1.0})",
         {1, 0, 24, 1, 1, 0, 1, 1, 1, ""}},
        {"empty texts: switches on, Yezi and Midie off",
         R"({"show_gift":"","video_enable":"","video_yezi_state":"","video_midie_state":""})",
         {0, 0, 0, 1, 1, 1, 0, 0, 0, ""}},
        {"atoi reading", R"({"version_code":"12abc","must_up":"x1"})", {0, 0, 12, 1, 1, 1, 0, 1, 1, ""}},
        {"past the int range is clamped", R"({"version_code":"99999999999","must_up":-99999999999})",
         {0, 0, INT_MAX, 1, 1, 1, INT_MIN, 1, 1, ""}},
        {"comments are allowed", "/* switches */ {\"version_code\": 5 // newest\n}", {0, 0, 5, 1, 1, 1, 0, 1, 1, ""}},
        {"not JSON", "<html>busy</html>", {0, 0, 0, 1, 1, 1, 0, 1, 1, ""}},
        {"a root that is not an object", "[1, 2, 3]", {0, 0, 0, 1, 1, 1, 0, 1, 1, ""}},
        {"members of the wrong type read as missing",
         R"({"show_gift":false,"version_code":{"v":3},"must_up":[1],"up_url":null,"video_yezi_state":true})",
         {0, 0, 0, 1, 1, 1, 0, 1, 1, ""}},
        {"an up_url that is no web address", R"({"up_url":"market://details?id=http"})",
         {0, 0, 0, 1, 1, 1, 0, 1, 1, ""}},
        {"an up_url with http inside but another scheme", R"j({"up_url":"javascript:alert('http')"})j",
         {0, 0, 0, 1, 1, 1, 0, 1, 1, ""}},
        {"plain http is a web address", R"({"up_url":"http://example.org/a.apk"})",
         {0, 0, 0, 1, 1, 1, 0, 1, 1, "http://example.org/a.apk"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer(kSwitchKey, c.online);
        auto* manager = UmengConfigMgr::getInstance();
        // An explicit load() is needed because the accessors stop fetching once the switches are
        // in; without it the second case would still see the first one's values.
        manager->load();
        const auto& config = manager->getConfig();
        // Text that does not parse, such as the HTML page, also ends the unfetched state: the
        // defaults then stand and no accessor retries.
        EXPECT_FALSE(config.needLoad);
        EXPECT_EQ(config.ad_enable, c.expected.ad_enable);
        EXPECT_EQ(config.can_update, c.expected.can_update);
        EXPECT_EQ(config.version_code, c.expected.version_code);
        EXPECT_EQ(config.video_enable, c.expected.video_enable);
        EXPECT_EQ(config.follow_enable, c.expected.follow_enable);
        EXPECT_EQ(config.show_gift, c.expected.show_gift);
        EXPECT_EQ(config.must_up, c.expected.must_up);
        EXPECT_EQ(config.video_yezi_state, c.expected.yezi);
        EXPECT_EQ(config.video_midie_state, c.expected.midie);
        EXPECT_EQ(config.up_url, c.expected.up_url);
    }
}

TEST_F(UmengConfigMgrTest, UnfetchedParameterKeepsDefaultsAndEveryAccessorRetries) {
    // Not fetched yet: null, then the placeholder "1".
    auto* manager = UmengConfigMgr::getInstance();
    EXPECT_TRUE(manager->getConfig().needLoad);
    answer(kSwitchKey, "1");
    EXPECT_TRUE(manager->isShowGift());
    EXPECT_EQ(manager->getVersionCode(), 0);
    // getConfig() only reads: it is called twice before the load, and the total of four fetches
    // below leaves no room for it.
    EXPECT_TRUE(manager->getConfig().needLoad);

    answer(kSwitchKey, R"({"show_gift":"0","version_code":"31","must_up":"1"})");
    EXPECT_FALSE(manager->isShowGift());
    EXPECT_EQ(manager->getVersionCode(), 31);
    EXPECT_TRUE(manager->isMustUp());
    EXPECT_TRUE(manager->isMustUpOfficial());

    // Loaded once, the switches stay for the run of the app.
    answer(kSwitchKey, R"({"show_gift":"1"})");
    EXPECT_FALSE(manager->isShowGift());
    int fetches = 0;
    for (const auto& call : calls()) fetches += call.method == "getConfigParams";
    EXPECT_EQ(fetches, 4);  // creation, isShowGift, getVersionCode while unfetched, then the load
}

TEST_F(UmengConfigMgrTest, UpdateTextFollowsTheDeviceLanguage) {
    answer(kSwitchKey, R"({"up_des_cn":"新版本","up_des_en":"New version"})");
    auto* manager = UmengConfigMgr::getInstance();
    EXPECT_EQ(manager->getUpDes(), "New version");
    // No load() comes between the two reads, so the language is looked up when the text is asked
    // for, and both texts must be kept.
    eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
    EXPECT_EQ(manager->getUpDes(), "新版本");
    EXPECT_EQ(manager->getUpdes(), "新版本");
}

TEST_F(UmengConfigMgrTest, UpdateUrlFallsBackToTheOfficialPage) {
    struct Case {
        const char* name;
        const char* online;
        const char* official;
        const char* url;
    } cases[] = {
        {"own url wins", R"({"up_url":"https://example.org/up"})", "https://example.org/official", "https://example.org/up"},
        {"no own url", "{}", "https://example.org/official", "https://example.org/official"},
        {"ignored own url", R"({"up_url":"none"})", "https://example.org/official", "https://example.org/official"},
        {"official page that is no web address", "{}", "file:///sdcard/x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer(kSwitchKey, c.online);
        // Scripted anew for each case: the last one gets an empty address although the cases
        // before it had a good official page, so an earlier address must not be reused.
        answer(std::string(kParams) + "UP_OFFICIAL_URL", c.official);
        UmengConfigMgr::getInstance()->load();
        EXPECT_EQ(UmengConfigMgr::getInstance()->getUpUrl(), c.url);
    }
    eng::JniHelper::callStaticVoidMethod("blenvik/testing/Recorder", "reset", "()V");
    answer(std::string(kParams) + "UP_OFFICIAL_URL", "https://example.org/official");
    UmengConfigMgr::getInstance()->downOfficialVersion();
    auto got = calls();
    // back() on an empty vector is undefined, hence the assertion; only the last call is compared,
    // since looking up the address may itself be recorded before it.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), (JavaCall{"com/framework/common/Common", "openUrl", "(Ljava/lang/String;)V",
                                    {"https://example.org/official"}}));
}

TEST_F(UmengConfigMgrTest, UnfetchedSwitchesGiveNoUpdateUrl) {
    answer(std::string(kParams) + "UP_OFFICIAL_URL", "https://example.org/official");
    // No answer is scripted for the switches, so they stay unfetched and even a valid official
    // page is withheld; with "{}" fetched, the same page would be returned.
    EXPECT_EQ(UmengConfigMgr::getInstance()->getUpUrl(), "");
}

TEST_F(UmengConfigMgrTest, OtherAppDownloadNeedsAWebAddressAndTheAppMissing) {
    const std::string installed = "com/framework/common/PackageUtil.installed|com.tovask.havrel";
    const std::string appUrl = std::string(kParams) + "TOVASK_APP_URL";
    auto* manager = UmengConfigMgr::getInstance();

    answer(appUrl, "1");
    EXPECT_FALSE(manager->isCanDownTovaskApp());
    // A refused address is not kept: the next call asks again and picks up the https one.
    answer(appUrl, "ftp://example.org/havrel.apk");
    EXPECT_FALSE(manager->isCanDownTovaskApp());
    answer(appUrl, "https://example.org/havrel.apk");
    EXPECT_TRUE(manager->isCanDownTovaskApp());
    // A URL fetched once stays.
    answer(appUrl, "");
    EXPECT_TRUE(manager->isCanDownTovaskApp());
    answer(installed, true);
    EXPECT_TRUE(manager->isInstllTovaskApp());
    EXPECT_FALSE(manager->isCanDownTovaskApp());

    eng::JniHelper::callStaticVoidMethod("blenvik/testing/Recorder", "reset", "()V");
    manager->toDownloadTovaskApp();
    // The whole list is compared, so a renewed fetch of the address would fail here as an extra
    // call; the stored address is used.
    EXPECT_EQ(calls(), (std::vector<JavaCall>{{"com/framework/common/Common", "openUrl", "(Ljava/lang/String;)V",
                                               {"https://example.org/havrel.apk"}}}));
}

}  // namespace
