#include "core/tables/PurchaseMgr.h"

#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
#include "engine/platform/JniHelper.h"
#include "engine/base/Singleton.h"

using table_rows::toInt;
using table_rows::toText;

PurchaseMgr* PurchaseMgr::getInstance() {
    return eng::Singleton<PurchaseMgr>::get([] { return new PurchaseMgr(); });
}

void PurchaseMgr::destroyInstance() { delete eng::Singleton<PurchaseMgr>::take(); }

PurchaseMgr::PurchaseMgr() {
    Csv csv = EncryptUtil::loadCsv("purchase.csv", true, true);
    // Older catalogues have no price label column; their labels stay empty.
    const bool hasPriceTid = csv.isExistForKey("PriceTID");
    table_rows::forEachRecord(csv, "purchase.csv",
                              {"Name", "Channel", "ValType", "RealVal", "GiftVal", "NeedDiamod", "NeedGold",
                               "Discount", "RewardRes"},
                              [&](Row& row) {
                                  Product product;
                                  product.Name = toText(row["Name"]);
                                  product.ValType = toText(row["ValType"]);
                                  product.RewardRes = toText(row["RewardRes"]);
                                  if (hasPriceTid) product.PriceTID = toText(row["PriceTID"]);
                                  product.RealVal = toInt(row["RealVal"]);
                                  product.GiftVal = toInt(row["GiftVal"]);
                                  product.Channel = toInt(row["Channel"]);
                                  product.NeedDiamod = toInt(row["NeedDiamod"]);
                                  product.NeedGold = toInt(row["NeedGold"]);
                                  product.Discount = toInt(row["Discount"]);
                                  products_.push_back(new Product(product));
                              });
}

PurchaseMgr::~PurchaseMgr() {
    for (Product* product : products_) delete product;
}

PurchaseMgr::Product* PurchaseMgr::getProduct(const std::string& name) const {
    for (Product* product : products_) {
        if (product->Channel == kChannel && product->Name == name) return product;
    }
    return nullptr;
}

std::vector<PurchaseMgr::Product*> PurchaseMgr::getProducts() const {
    std::vector<Product*> offered;
    for (Product* product : products_) {
        if (product->Channel == kChannel) offered.push_back(product);
    }
    return offered;
}

void PurchaseMgr::exitGame() {
    eng::JniHelper::callStaticVoidMethod("com/framework/common/Purchase", "exitGame", "()V");
}

void PurchaseMgr::moreGame() {
    eng::JniHelper::callStaticVoidMethod("com/framework/common/Purchase", "moreGame", "()V");
}
