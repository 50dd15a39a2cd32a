/*
 * Checks the text table, where TextMgr::VALUE turns a text id into the wording for the device's
 * language. The language is settled when the table is first used, so a test sets its fixture file,
 * and where needed its language, before the first VALUE call. The last two tests read the sample
 * table, one through VALUE and one as raw text.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "core/data/FormatString.h"
#include "core/tables/TextMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

class TextMgrTest : public Harness {
protected:
    // Must run before the first VALUE call of a test. The doubled backslash puts the two
    // characters \n into the file, not a line break, so the conversion to real line breaks is left
    // to VALUE.
    void useTable() {
        writeFixture("csv/texts.csv",
                     "TID,CN,EN\r\n"
                     "TID_GOLD,金币,Gold\r\n"
                     "TID_GOLD,重复,Duplicate\r\n"
                     "TID_TWO_LINES,一\\n二\\n三,one\\ntwo\\nthree\r\n"
                     "TID_EMPTY,,\r\n");
    }
};

TEST_F(TextMgrTest, EnglishDeviceReadsTheEnglishColumnAndTheFirstRowWins) {
    useTable();
    EXPECT_EQ(TextMgr::VALUE("TID_GOLD"), "Gold");
    EXPECT_EQ(TextMgr::VALUE("TID_TWO_LINES"), "one\ntwo\nthree");
    EXPECT_EQ(TextMgr::VALUE("TID_TWO_LINES"), "one\ntwo\nthree");  // the stored text is untouched
    EXPECT_EQ(TextMgr::VALUE("TID_EMPTY"), "");
    EXPECT_EQ(TextMgr::VALUE("TID_UNKNOWN"), "");
}

TEST_F(TextMgrTest, ChineseDeviceReadsTheChineseColumnForTheWholeRun) {
    useTable();
    // Set before the first VALUE call, which picks the column. The switch back to English further
    // down must then change nothing.
    eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
    EXPECT_EQ(TextMgr::VALUE("TID_GOLD"), "金币");
    eng::Device::setCurrentLanguage(eng::LanguageType::English);  // fixed at creation
    EXPECT_EQ(TextMgr::VALUE("TID_TWO_LINES"), "一\n二\n三");
}

TEST_F(TextMgrTest, TableWithoutTheLanguageColumnLeavesTextsEmpty) {
    writeFixture("csv/texts.csv", "TID,CN\r\nTID_GOLD,金币\r\n");
    eng::LogCapture log;
    // The id has a Chinese text, but there is no fallback to another language: the result is empty
    // and the log names the missing column.
    EXPECT_EQ(TextMgr::VALUE("TID_GOLD"), "");
    EXPECT_TRUE(log.contains("no column EN"));
}

TEST_F(TextMgrTest, SampleTableHoldsTheCoreTexts) {
    for (const char* id : {"TID_GOLD", "TID_MESSAGE_BUY_GOLD_OK_BUTTON", "TID_ADS_0", "TID_ADS_4",
                           "TID_TUTORIAL_TIPS_6", "TID_UI_LOADING_TIPS9"}) {
        EXPECT_NE(TextMgr::VALUE(id), "") << id;
    }
    // The reward toasts format the amount into this text.
    EXPECT_EQ(formatString(TextMgr::VALUE("TID_GOLD"), 800), "+800 gold");
}

// The first row of an id wins, so a second row (each screen appends its own) would be dead text.
TEST_F(TextMgrTest, SampleTableHoldsEachIdOnce) {
    // Reads the raw file because a lookup returns the first row of an id and would hide the
    // second.
    const std::string table = eng::FileUtils::getInstance()->getStringFromFile("csv/texts.csv");
    ASSERT_FALSE(table.empty());
    std::set<std::string> ids;
    std::istringstream rows(table);
    for (std::string row; std::getline(rows, row);) {
        // The id is the text before the first comma. The lines keep their CR, but it sits after
        // the last cell and does not touch the id.
        const std::string id = row.substr(0, row.find(','));
        if (id.empty()) continue;
        EXPECT_TRUE(ids.insert(id).second) << id << " stands twice";
    }
}

}  // namespace
