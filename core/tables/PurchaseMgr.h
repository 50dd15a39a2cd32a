// The product catalogue: gold packs for diamonds, gold and hearts for a rewarded video, hearts
// for gold, read once from the enciphered "purchase.csv". Only the build's channel (7) counts.
// Singleton that owns its products for the life of the process; GL thread only.
#pragma once

#include <string>
#include <vector>

class PurchaseMgr {
public:
    static constexpr int kChannel = 7;

    struct Product {
        std::string Name;       // the lookup key: "Video", "HpByVideo", "HpByGold", …
        std::string ValType;    // "gold" (a pack for diamonds), "video" (gold for a video), …
        std::string RewardRes;  // sprite frame of the product's icon
        std::string PriceTID;   // text id of the price label
        int RealVal = 0;        // gold or hearts given
        int GiftVal = 0;        // bonus amount
        int Channel = 0;
        int NeedDiamod = 0;     // price in diamonds
        int NeedGold = 0;       // price in gold
        int Discount = 0;       // figure shown on the product; 0 = none
    };

    static PurchaseMgr* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();

    // The first channel-7 product of that name, or null.
    Product* getProduct(const std::string& name) const;
    // The channel-7 products in file order; they stay owned by the catalogue.
    std::vector<Product*> getProducts() const;

    // The Android side's exit dialog and more-games page.
    static void exitGame();
    static void moreGame();

    PurchaseMgr(const PurchaseMgr&) = delete;
    PurchaseMgr& operator=(const PurchaseMgr&) = delete;

private:
    PurchaseMgr();
    ~PurchaseMgr();
    std::vector<Product> products_;  // every row
};
