/*
 * Checks how the ad networks and the promotion settings are put together from cloud text, the
 * asset file and built-in defaults, and how badly shaped JSON is read. The tests hand raw text to
 * the load methods of one shared manager and read the outcome back through its getters. Order
 * matters for the ads: asset networks are provisional while the configuration is pending, and the
 * first real cloud answer replaces them and ends the wait. Loading the ads also brings up AdsMgr,
 * which asks for this manager again, so two tests cover that loop.
 */
#include "core/services/AVOSConfigMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/services/AdsMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/core/FixtureAssetsOnly.h"
#include "tests/support/Harness.h"

namespace {

class AVOSConfigMgrTest : public testing_support::Harness {};

// Keeps the order of the list, so comparing its result checks the order of the networks as well as
// their names.
std::vector<std::string> names(const std::vector<AVOSConfigMgr::Ads_Info>& infos) {
    std::vector<std::string> out;
    for (const auto& info : infos) out.push_back(info.name);
    return out;
}

TEST_F(AVOSConfigMgrTest, WithoutTheCloudTheAssetConfigurationIsUsedAndAskedForAgain) {
    auto* config = AVOSConfigMgr::getInstance();
    config->loadAdsConfig();  // no Java side: the cloud answers nothing
    EXPECT_EQ(names(config->getAdsInfos()), (std::vector<std::string>{"admob", "unity", "vungle"}));
    EXPECT_TRUE(config->isAdsConfigPending());

    const auto& unity = config->getAdsInfos()[1];
    EXPECT_EQ(unity.banner, 1);
    EXPECT_EQ(unity.interstitial, 1);
    EXPECT_EQ(unity.splash, 1);
    EXPECT_EQ(unity.video, 3);
    EXPECT_EQ(config->getAdsInfos()[2].interstitial, 1) << "numeric texts count as numbers";
    EXPECT_EQ(config->getAdsInfos()[2].video, 2);

    // "1" from the cloud also means "nothing yet"; the asset's networks are not added twice.
    config->loadAdsConfigText("1");
    EXPECT_EQ(config->getAdsInfos().size(), 3u);
    EXPECT_TRUE(config->isAdsConfigPending());
}

TEST_F(AVOSConfigMgrTest, TheCloudConfigurationReplacesTheAssetOnce) {
    auto* config = AVOSConfigMgr::getInstance();
    config->loadAdsConfig();
    // The text carries a comment, which the parser has to accept. "4x" counts as 4 by its leading
    // digits, the null entry "off" adds no network, and "other" under "ios" stays out of the list.
    // JsonCpp hands out object members sorted by key, so alpha comes before zeta although the text
    // names zeta first.
    config->loadAdsConfigText(R"({ // networks by priority
        "android_official": {"zeta": {"b_s": "4x", "v_s": 2}, "alpha": {"i_s": 5}, "off": null},
        "ios": {"other": {}} })");
    EXPECT_FALSE(config->isAdsConfigPending());
    EXPECT_EQ(names(config->getAdsInfos()), (std::vector<std::string>{"alpha", "zeta"}));
    EXPECT_EQ(config->getAdsInfos()[0].interstitial, 5);
    EXPECT_EQ(config->getAdsInfos()[1].banner, 4);

    // The first answer ended the pending state, so this later one is ignored and "late" never
    // joins the list.
    config->loadAdsConfigText(R"({"android_official": {"late": {}}})");
    EXPECT_EQ(names(config->getAdsInfos()), (std::vector<std::string>{"alpha", "zeta"}));
}

class AdConfigShapeTest : public testing_support::Harness,
                          public ::testing::WithParamInterface<const char*> {};

// Unlike the text "1", which keeps the configuration pending, an unusable answer still counts as
// an answer: the wait ends with an empty list.
TEST_P(AdConfigShapeTest, CloudTextOfTheWrongShapeAddsNoNetworks) {
    auto* config = AVOSConfigMgr::getInstance();
    config->loadAdsConfigText(GetParam());
    EXPECT_FALSE(config->isAdsConfigPending()) << "the cloud did answer";
    EXPECT_TRUE(config->getAdsInfos().empty());
}

// The texts fail at different depths: one does not parse, one is a list at the top, two hold
// something other than an object under the platform's key, and the last lacks that key.
INSTANTIATE_TEST_SUITE_P(Texts, AdConfigShapeTest,
                         ::testing::Values("not json", "[1, 2]", R"({"android_official": 3})",
                                           R"({"android_official": []})", R"({"other": {"x": {}}})"));

TEST_F(AVOSConfigMgrTest, OddPriorityFiguresReadAsNumbers) {
    auto* config = AVOSConfigMgr::getInstance();
    // A list is no number and gives 0, 1e12 is held at the largest 32-bit int instead of wrapping
    // round, and a text may carry a minus sign.
    config->loadAdsConfigText(R"({"android_official": {"x": {"b_s": [1], "i_s": 1e12, "s_s": "-2", "v_s": true}}})");
    ASSERT_EQ(config->getAdsInfos().size(), 1u);
    const auto& x = config->getAdsInfos()[0];
    EXPECT_EQ(x.banner, 0);
    EXPECT_EQ(x.interstitial, 2147483647);
    EXPECT_EQ(x.splash, -2);
}

TEST_F(AVOSConfigMgrTest, MissingAssetLeavesNoNetworks) {
    testing_support::useFixtureAssetsOnly(fixtureDir(), writableDir());
    auto* config = AVOSConfigMgr::getInstance();
    config->loadAdsConfig();
    EXPECT_TRUE(config->getAdsInfos().empty());
    // With neither asset nor cloud the question stays open, so a later cloud answer can still be
    // taken.
    EXPECT_TRUE(config->isAdsConfigPending());
}

TEST_F(AVOSConfigMgrTest, AdsManagerLoadsTheConfigurationWithoutRecursing) {
    // The load ends in AdsMgr::initAds, which asks for the manager again.
    AdsMgr* ads = AdsMgr::getInstance();
    ASSERT_NE(ads, nullptr);
    // The request made during the load must end in this same object, not in a second manager.
    EXPECT_EQ(AdsMgr::getInstance(), ads);
    // Three networks, not six: the nested load must not add the asset's entries again.
    EXPECT_EQ(AVOSConfigMgr::getInstance()->getAdsInfos().size(), 3u);
}

TEST_F(AVOSConfigMgrTest, NetworksThatAreAllNullEndTheLoadAllTheSame) {
    // No network is added, so every nested load finds the list empty again.
    writeFixture("json/ads_config.json", R"({"android_official": {"a": null, "b": null}})");
    AVOSConfigMgr::getInstance()->loadAdsConfig();
    // Getting here is part of the check, since a nested load that repeated for as long as the list
    // is empty would never return.
    EXPECT_TRUE(AVOSConfigMgr::getInstance()->getAdsInfos().empty());
    EXPECT_NE(AdsMgr::getInstance(), nullptr);
}

TEST_F(AVOSConfigMgrTest, PromotionSwitchedOffStaysOff) {
    auto* config = AVOSConfigMgr::getInstance();
    config->loadRedpackText("0");
    EXPECT_FALSE(config->getIsShowRedpack());
    // Asked a second time to show that the query itself does not switch the promotion back on.
    EXPECT_FALSE(config->getIsShowRedpack());
    // rfind with position 0 can match at the start of the text and nowhere else, so this is a
    // prefix test.
    EXPECT_EQ(config->getRedpackStr().rfind("快来领取支付宝跨年红包！", 0), 0u) << "the built-in text";
}

TEST_F(AVOSConfigMgrTest, PromotionTextsAreShuffledWithoutEmptyOnes) {
    auto* config = AVOSConfigMgr::getInstance();
    config->loadRedpackText(R"({"config": {"time": "30", "pkg_name": "com.example.wallet"},
                                "accounts": ["", "first code", "second code"]})");
    const auto& info = config->getRedPackInfo();
    // A copy, because the shuffled order differs from run to run; sorting it leaves the manager's
    // own list as it is.
    std::vector<std::string> accounts = info.accounts;
    std::sort(accounts.begin(), accounts.end());
    EXPECT_EQ(accounts, (std::vector<std::string>{"first code", "second code"}));
    EXPECT_EQ(info.time, 30);
    EXPECT_EQ(config->getRedPackPkgeName(), "com.example.wallet");
    EXPECT_TRUE(config->getIsShowRedpack());
    // Repeated draws, as a single one could miss an empty text left in the list.
    for (int i = 0; i < 20; ++i) {
        std::string text = config->getRedpackStr();
        EXPECT_TRUE(text == "first code" || text == "second code") << text;
    }
}

TEST_F(AVOSConfigMgrTest, ReleaseLogsHoldNoClaimCodeNorTheAdConfiguration) {
#ifndef NDEBUG
    GTEST_SKIP() << "debug builds log both in full";
#endif
    // The capture has to exist before the loads, or their log lines would be missed.
    eng::LogCapture log;
    auto* config = AVOSConfigMgr::getInstance();
    config->loadRedpackText(R"({"config": {"pkg_name": "com.example.wallet"}, "accounts": ["claim-7q2x"]})");
    config->loadAdsConfigText(R"({"android_official": {"net-9z": {"v_s": 2}}})");
    config->loadAdsConfig();
    // Shows that the code was really taken in, so its absence from the log means something. The
    // call also comes before the scan, which covers anything the getter logs.
    EXPECT_EQ(config->getRedpackStr(), "claim-7q2x");
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("claim-7q2x"), std::string::npos) << line;
        EXPECT_EQ(line.find("net-9z"), std::string::npos) << line;
    }
}

// Each case in a process of its own: the promotion is taken once per run of the app.
struct PromotionCase {
    const char* what;
    const char* text;
    // The expected time is 60 when the config object is there without a time, but 0 when there is
    // no config object at all.
    int time;
    const char* pkg;
    size_t accounts;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const PromotionCase& c, std::ostream* out) { *out << c.what; }

class PromotionFallbackTest : public testing_support::Harness,
                              public ::testing::WithParamInterface<PromotionCase> {};

TEST_P(PromotionFallbackTest, SettingsFallBackPieceByPiece) {
    const PromotionCase& c = GetParam();
    auto* config = AVOSConfigMgr::getInstance();
    config->loadRedpackText(c.text);
    EXPECT_EQ(config->getRedPackInfo().time, c.time);
    EXPECT_EQ(config->getRedPackPkgeName(), c.pkg);
    EXPECT_EQ(config->getRedPackInfo().accounts.size(), c.accounts);
    // Whether the promotion shows hangs on the accounts alone: without a time or package it still
    // shows, while a time of 5 without accounts does not.
    EXPECT_EQ(config->getIsShowRedpack(), c.accounts > 0);
}

// A bare string under "accounts" is not taken as a list of one. The names in the first field
// become part of the test names, so they must be unique and hold nothing but letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, PromotionFallbackTest,
    ::testing::Values(PromotionCase{"NoTime", R"({"config": {"pkg_name": "p"}, "accounts": ["a"]})", 60, "p", 1},
                      PromotionCase{"NoConfig", R"({"accounts": ["a", "b"]})", 0, "", 2},
                      PromotionCase{"NoAccounts", R"({"config": {"time": 5}})", 5, "", 0},
                      PromotionCase{"AccountsNotAList", R"({"config": {}, "accounts": "a"})", 60, "", 0},
                      PromotionCase{"Broken", "{ broken", 0, "", 0}),
    [](const ::testing::TestParamInfo<PromotionCase>& testCase) { return std::string(testCase.param.what); });

}  // namespace
