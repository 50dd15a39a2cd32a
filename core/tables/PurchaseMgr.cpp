/*
 * Joins a product catalogue, read once by the constructor, with two static calls into the Java
 * class Purchase that need no catalogue. Rows of all channels are stored, and the channel filter
 * is applied at each lookup. The product pointers lead into products_, so they are valid until
 * destroyInstance.
 */
#include "core/tables/PurchaseMgr.h"

#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
#include "engine/base/Singleton.h"
#include "engine/platform/JniHelper.h"

using table_rows::column;

PurchaseMgr* PurchaseMgr::getInstance() {
    return eng::Singleton<PurchaseMgr>::get([] { return new PurchaseMgr(); });
}

void PurchaseMgr::destroyInstance() { delete eng::Singleton<PurchaseMgr>::take(); }

PurchaseMgr::PurchaseMgr() {
    static const table_rows::Columns<Product> kColumns = {
        column("Name", &Product::Name),
        column("Channel", &Product::Channel),
        column("ValType", &Product::ValType),
        column("RealVal", &Product::RealVal),
        column("GiftVal", &Product::GiftVal),
        column("NeedDiamod", &Product::NeedDiamod),
        column("NeedGold", &Product::NeedGold),
        column("Discount", &Product::Discount),
        column("RewardRes", &Product::RewardRes),
        // Older catalogues have no price label column; their labels stay empty.
        table_rows::optionalColumn("PriceTID", &Product::PriceTID),
    };
    Csv csv = EncryptUtil::loadCsv("purchase.csv", true, true);
    products_ = table_rows::readTable(csv, "purchase.csv", kColumns);
}

PurchaseMgr::~PurchaseMgr() = default;

// The catalogue never changes its products after loading; callers get them writable.
PurchaseMgr::Product* PurchaseMgr::getProduct(const std::string& name) const {
    for (const Product& product : products_) {
        // Both fields must match, since a Name may occur once per channel: a "Video" row of
        // channel 3 is passed over until one of channel 7 comes.
        if (product.Channel == kChannel && product.Name == name) return const_cast<Product*>(&product);
    }
    return nullptr;
}

std::vector<PurchaseMgr::Product*> PurchaseMgr::getProducts() const {
    // A new vector on each call, empty when the file has no row for the channel.
    std::vector<Product*> offered;
    for (const Product& product : products_) {
        if (product.Channel == kChannel) offered.push_back(const_cast<Product*>(&product));
    }
    return offered;
}

void PurchaseMgr::exitGame() {
    // "()V" is the JNI signature for no arguments and no result. Class and method are found by
    // these strings at run time, so a rename on the Java side must be repeated here.
    eng::JniHelper::callStaticVoidMethod("com/framework/common/Purchase", "exitGame", "()V");
}

void PurchaseMgr::moreGame() {
    eng::JniHelper::callStaticVoidMethod("com/framework/common/Purchase", "moreGame", "()V");
}
