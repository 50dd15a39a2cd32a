#include "core/tables/TextMgr.h"

#include "core/data/EncryptUtil.h"
#include "engine/platform/Device.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

TextMgr* TextMgr::getInstance() {
    return eng::Singleton<TextMgr>::get([] { return new TextMgr(); });
}

void TextMgr::destroyInstance() { delete eng::Singleton<TextMgr>::take(); }

std::string TextMgr::VALUE(std::string textId) { return getInstance()->getValue(std::move(textId)); }

TextMgr::TextMgr() { load(); }

void TextMgr::load() {
    Csv table = EncryptUtil::loadCsv("texts.csv", true, false);
    if (table.rows.empty()) {
        eng::log("texts.csv is missing or empty: every text reads as \"\"");
        return;
    }
    const char* column = eng::Device::getCurrentLanguage() == eng::LanguageType::Chinese ? "CN" : "EN";
    for (const char* needed : {"TID", column}) {
        if (!table.isExistForKey(needed)) {
            // A broken asset: keep the game running with empty texts rather than stop at start-up.
            eng::log("texts.csv has no column %s: every text reads as \"\"", needed);
            return;
        }
    }
    for (size_t i = 1; i < table.rows.size(); ++i) {
        try {
            texts_.emplace(table[i]["TID"], table[i][column]);  // the first row of an id wins
        } catch (const char* message) {
            eng::log("texts.csv row %zu is short (%s): skipped", i, message);
        }
    }
}

std::string TextMgr::getValue(std::string textId) {
    auto it = texts_.find(textId);
    if (it == texts_.end()) return "";
    std::string text = it->second;
    StringUtil::stringReplace(text, "\\n", "\n");
    return text;
}
