/*
 * Checks the shop catalogue, which PurchaseMgr reads from an enciphered CSV file and filters down
 * to one sales channel. Tests with rows of their own write them through writeCatalogue before they
 * first ask for the instance, and then query by exact name or walk the product list. The last test
 * reads the sample catalogue instead and holds it to the names, labels and gold amounts that the
 * shops depend on.
 */
#include "core/tables/PurchaseMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/EncryptUtil.h"
#include "core/tables/TextMgr.h"
#include "engine/base/Data.h"
#include "engine/platform/FileUtils.h"
#include "tests/core/FixtureAssetsOnly.h"
#include "tests/support/Harness.h"

namespace {

class PurchaseMgrTest : public testing_support::Harness {
protected:
    // The catalogue is stored enciphered, as the build ships it.
    void writeCatalogue(const std::vector<std::string>& rows) {
        std::string text;
        for (const auto& row : rows) text += row + "\r\n";
        // The empty write is there for the path it returns. The enciphered bytes then replace the
        // file at that path, so the plain rows are not what the catalogue reads.
        std::string path = writeFixture("csv/purchase.csv", "");
        EncryptUtil::writeToFile(eng::Data::fromString(text), path, true);
    }
    // PriceTID stands last, and the catalogue must also load from a header that ends before it.
    static constexpr const char* kHeader =
        "Name,Channel,ValType,RealVal,GiftVal,NeedDiamod,NeedGold,Discount,RewardRes,PriceTID";
};

TEST_F(PurchaseMgrTest, OnlyTheBuildsChannelIsOfferedAndTheFirstRowWins) {
    // Channels 5, 7 and 12 are mixed on purpose, with only the channel 7 rows expected back. The
    // second "Video" row of channel 7 tells "first row wins" apart from "last row wins": 300
    // against 999.
    writeCatalogue({kHeader,
                    "Video,5,video,500,0,0,0,0,v5.png,TID_A",
                    "Gold1,7,gold,4000,0,20,0,0,g1.png,TID_G1",
                    "Video,7,video,300,0,0,0,0,v7.png,TID_V",
                    "Video,7,video,999,0,0,0,0,late.png,TID_LATE",
                    "HpByGold,7,hp,5,0,0,2000,20,hg.png,TID_HG",
                    "Gold2,12,gold,22000,0,90,0,0,g2.png,TID_G2"});
    auto* catalogue = PurchaseMgr::getInstance();

    auto* video = catalogue->getProduct("Video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->RealVal, 300) << "the channel-5 row comes first but is not offered";
    EXPECT_EQ(video->RewardRes, "v7.png");

    auto* hearts = catalogue->getProduct("HpByGold");
    ASSERT_NE(hearts, nullptr);
    EXPECT_EQ(hearts->NeedGold, 2000);
    EXPECT_EQ(hearts->Discount, 20);
    EXPECT_EQ(hearts->PriceTID, "TID_HG");

    EXPECT_EQ(catalogue->getProduct("Gold2"), nullptr);
    EXPECT_EQ(catalogue->getProduct("video"), nullptr) << "names compare exactly";

    // The list keeps table order and both channel 7 "Video" rows, although a lookup by name
    // reaches only the first. The image name is appended because the product name alone could not
    // tell the two apart.
    std::vector<std::string> names;
    for (auto* product : catalogue->getProducts()) names.push_back(product->Name + "/" + product->RewardRes);
    EXPECT_EQ(names, (std::vector<std::string>{"Gold1/g1.png", "Video/v7.png", "Video/late.png", "HpByGold/hg.png"}));
}

TEST_F(PurchaseMgrTest, ACatalogueWithoutPriceLabelsStillSells) {
    writeCatalogue({"Name,Channel,ValType,RealVal,GiftVal,NeedDiamod,NeedGold,Discount,RewardRes",
                    "Gold1,7,gold,4000,500,20,0,0,g1.png"});
    auto* gold = PurchaseMgr::getInstance()->getProduct("Gold1");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->GiftVal, 500);
    // A column missing from the header leaves the field empty here and does not cost the row.
    EXPECT_EQ(gold->PriceTID, "");
}

TEST_F(PurchaseMgrTest, MissingCatalogueIsEmpty) {
    testing_support::useFixtureAssetsOnly(fixtureDir(), writableDir());
    EXPECT_EQ(PurchaseMgr::getInstance()->getProduct("Video"), nullptr);
    EXPECT_TRUE(PurchaseMgr::getInstance()->getProducts().empty());
}

TEST_F(PurchaseMgrTest, ShippedCatalogueHoldsWhatTheShopsLookUp) {
    auto* catalogue = PurchaseMgr::getInstance();
    for (const char* name : {"Video", "HpByVideo", "HpByGold"}) {
        auto* product = catalogue->getProduct(name);
        ASSERT_NE(product, nullptr) << name;
        EXPECT_EQ(product->Channel, 7) << name;
        // An unknown text id reads as an empty string, so this also fails when the label id is set
        // but has no text behind it.
        EXPECT_NE(TextMgr::VALUE(product->PriceTID), "") << name;
    }
    // The discount pack prices each of its gold amounts by the pack of that amount.
    for (int amount : {4000, 22000, 50000, 170000}) {
        // One matching row is enough. The diamond price must be above 0, because a gold row that
        // costs no diamonds would give the discount pack nothing to calculate from.
        bool found = false;
        for (auto* product : catalogue->getProducts()) {
            found = found || (product->ValType == "gold" && product->RealVal == amount && product->NeedDiamod > 0);
        }
        EXPECT_TRUE(found) << amount;
    }
}

}  // namespace
