// The text table "texts.csv" and its lookups in each language.
#include "core/tables/TextMgr.h"
#include "engine/platform/Device.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(texts) {
    fuzz::writeFixture("csv/texts.csv", input);
    for (eng::LanguageType language : {eng::LanguageType::English, eng::LanguageType::Chinese}) {
        eng::Device::setCurrentLanguage(language);
        TextMgr::destroyInstance();
        for (const char* id : {"", "0", "1", "2", "10", "100", "tip_1", "ID"}) TextMgr::getInstance()->getValue(id);
    }
}
