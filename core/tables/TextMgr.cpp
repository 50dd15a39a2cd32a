/*
 * Chooses one language column while the manager is built, loads it into a map and answers lookups
 * from there. A later change of the device language has no effect until destroyInstance and a new
 * getInstance. A missing table or column leaves the map empty.
 */
#include "core/tables/TextMgr.h"

#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/Device.h"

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
    struct Text {
        std::string id;
        std::string value;
    };
    // Not static, because the second column depends on the language of this load; a static map
    // would keep the first choice even after destroyInstance.
    const table_rows::Columns<Text> columns = {table_rows::column("TID", &Text::id),
                                               table_rows::column(column, &Text::value)};
    for (Text& text : table_rows::readTable(table, "texts.csv", columns)) {
        texts_.emplace(std::move(text.id), std::move(text.value));  // the first row of an id wins
    }
}

std::string TextMgr::getValue(std::string textId) {
    auto it = texts_.find(textId);
    if (it == texts_.end()) return "";
    std::string text = it->second;
    // The cell holds a backslash and an n as two characters, so a\nb shrinks from four characters
    // to three. The work is done on a copy, and texts_ keeps the raw form.
    StringUtil::stringReplace(text, "\\n", "\n");
    return text;
}
