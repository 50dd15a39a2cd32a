// The enciphered-file format: the input as an enciphered file's text, deciphered and read as
// JSON and as a table.
#include <json/json.h>

#include "core/data/EncryptUtil.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(enciphered) {
    StringUtil::dataToString(EncryptUtil::decipher(input));
    fuzz::writeWritable("fuzz.dt", input);
    EncryptUtil::loadJson("fuzz.dt", false, true);
    Csv table = EncryptUtil::loadCsv("fuzz.dt", false, true);
    for (unsigned i = 1; i < table.size() && i < 8; ++i) {
        for (const std::string& column : table.header) {
            if (table.isExistForKey(column)) {
                try {
                    (void)table[i][column];
                } catch (const char*) {
                    // a short row: the documented answer for a cell it does not reach
                }
            }
        }
    }
}
