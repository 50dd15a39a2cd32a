// The stored settings "UserDefault.json" in the writable directory: read, queried, changed.
#include "engine/platform/UserDefault.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(settings) {
    fuzz::writeWritable("UserDefault.json", input);
    auto* settings = eng::UserDefault::getInstance();
    // The list mixes ordinary names with a one-letter key and the empty string, and each key is
    // read as five types, so a value stored as one type is also asked for as the others.
    for (const char* key : {"IS_INGAME", "a", "", "sound"}) {
        settings->getBoolForKey(key, false);
        settings->getIntegerForKey(key, 0);
        settings->getFloatForKey(key, 0);
        settings->getDoubleForKey(key, 0);
        settings->getStringForKey(key, "");
    }
    settings->setIntegerForKey("IS_INGAME", 1);
}
