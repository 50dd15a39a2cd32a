/*
 * Pins down what UserData reads from a fresh, a saved and a damaged document, and when its changes
 * reach the file. Two large tables cover the defaults and the setters; the remaining tests follow
 * one document through saving, restarting and loading. The document lives in memory: some setters
 * write it out at once, others only change it and leave the writing to the next save. Reading has
 * a side effect that several tests depend on, since a getter can insert an empty parent member.
 * Unreadable saves are moved aside under numbered names before a new save takes their place.
 */
#include "tests/core/save/UserDataTest.h"

#include <cstdlib>
#include <functional>

#include "engine/base/Log.h"

namespace testing_support {

namespace {

using Getter = std::function<Json::Value(UserData*)>;

// Getters return int, bool, long or double; wrapping each result in a Json::Value lets one table
// and one comparison serve them all.
struct DefaultCase {
    const char* name;
    Getter get;
    Json::Value expected;
};

TEST_F(UserDataTest, EveryGetterAnswersItsDefaultOnAFreshDocument) {
    // All cases read the same document, one after another. Json::Value equality includes the type,
    // so times held as doubles expect 0.0 and whole numbers 0. The long results are cast to
    // Json::Int64 because a plain long makes the constructor ambiguous on platforms where the two
    // types differ.
    const DefaultCase cases[] = {
        {"hearts", [](UserData* d) { return Json::Value(d->getHeart()); }, 15},
        {"gold", [](UserData* d) { return Json::Value(d->getUserGoldNumber()); }, 888},
        {"diamonds", [](UserData* d) { return Json::Value(d->getUserDiamondNumber()); }, 8},
        {"tickets", [](UserData* d) { return Json::Value(d->getUserTicketNumber()); }, 12},
        {"raffle price type", [](UserData* d) { return Json::Value(d->getRafflePriceType()); }, 1},
        {"raffle energy", [](UserData* d) { return Json::Value(d->getRaffleEnergyNumber()); }, 0},
        {"lost heart time", [](UserData* d) { return Json::Value(d->lastHeartLostTime()); }, 0.0},
        {"role", [](UserData* d) { return Json::Value(d->getUserRoleID()); }, 1},
        {"level fragments", [](UserData* d) { return Json::Value(d->getMusicCollection(4)); }, 0},
        {"role fragments", [](UserData* d) { return Json::Value(d->getRoleCollection(4)); }, 0},
        {"level unlock flag", [](UserData* d) { return Json::Value(d->getLevelIsUnlock(4)); }, false},
        {"role unlock flag", [](UserData* d) { return Json::Value(d->getRoleIsUnlock(4)); }, false},
        {"best score", [](UserData* d) { return Json::Value(d->getSongHighSocore(4)); }, 0},
        {"level badge", [](UserData* d) { return Json::Value(d->getLevelIsNew(5)); }, true},
        {"role 1 badge", [](UserData* d) { return Json::Value(d->getRoleIsNew(1)); }, false},
        {"role 2 badge", [](UserData* d) { return Json::Value(d->getRoleIsNew(2)); }, true},
        {"level reward taken", [](UserData* d) { return Json::Value(d->getLevelIsReceive(5)); }, false},
        {"played level one", [](UserData* d) { return Json::Value(d->getIsPlayedLevelOne()); }, false},
        {"level gift taken", [](UserData* d) { return Json::Value(d->getUserIsReceiveLevel()); }, false},
        {"role gift taken", [](UserData* d) { return Json::Value(d->getUserIsReceiveRole()); }, false},
        {"can receive role", [](UserData* d) { return Json::Value(d->getIsCanReceiveRole()); }, false},
        {"level counter", [](UserData* d) { return Json::Value(d->getLevelDate(4, "perfect")); }, 0},
        {"role counter", [](UserData* d) { return Json::Value(d->getRoleTaskDate(2, 4, "jump")); }, 0},
        {"hard completion", [](UserData* d) { return Json::Value(d->getMusicCompletionOrModel(3, 2)); }, 0},
        {"difficulty", [](UserData* d) { return Json::Value(d->getUserMusicModel(3)); }, 2},
        {"free level run", [](UserData* d) { return Json::Value(d->getMusicIsCanFreeRun(3)); }, true},
        {"free role run", [](UserData* d) { return Json::Value(d->getRoleIsCanFreeRun(3)); }, true},
        {"judge perfect", [](UserData* d) { return Json::Value(d->getPerfectJudge()); }, 20},
        {"judge cool", [](UserData* d) { return Json::Value(d->getCoolJudge()); }, 40},
        {"judge pass", [](UserData* d) { return Json::Value(d->getPassJudge()); }, 60},
        {"pack day", [](UserData* d) { return Json::Value(d->getConcessionsDate()); }, 0},
        {"pack bought", [](UserData* d) { return Json::Value(d->getIsBuyConcessions()); }, false},
        {"video gifts", [](UserData* d) { return Json::Value(d->getFreeGiftTimes()); }, 3},
        {"shares", [](UserData* d) { return Json::Value(d->getUserShareTimes()); }, 1},
        {"free SOS", [](UserData* d) { return Json::Value(d->getFreeSosTimes()); }, 3},
        {"daily quest time", [](UserData* d) { return Json::Value(Json::Int64(d->getDailyQuestTime())); }, 0},
        {"run game day", [](UserData* d) { return Json::Value(d->getRunGameDate()); }, 0},
        {"coupon lottery", [](UserData* d) { return Json::Value(d->getCouponLotteryTime()); }, 0.0},
        {"resurgence", [](UserData* d) { return Json::Value(d->getResurgenceTime()); }, 0.0},
        {"starting up by key",
         [](UserData* d) { return Json::Value(Json::Int64(d->getStartingUpBykey("LOTTERY"))); }, 0},
        {"user starting up", [](UserData* d) { return Json::Value(Json::Int64(d->getUserStartingUpTime())); }, 0},
        {"handset run time", [](UserData* d) { return Json::Value(Json::Int64(d->getUserHandsetRunTime())); }, 0},
        {"share popup", [](UserData* d) { return Json::Value(d->getIsShowPopup("SHAREGIFTPOPUP")); }, true},
        {"recommend", [](UserData* d) { return Json::Value(d->getIsShowRecommend()); }, true},
        {"followed", [](UserData* d) { return Json::Value(d->getIsFollowed()); }, false},
        {"community red dot", [](UserData* d) { return Json::Value(d->getIsShowCommunityRedDot()); }, true},
        {"rate follow turn", [](UserData* d) { return Json::Value(d->getRateFollowTurn()); }, true},
        {"rate follow day", [](UserData* d) { return Json::Value(d->getRateFollowDay()); }, 0},
        {"vibration setting", [](UserData* d) { return Json::Value(d->getUserIsShake()); }, true},
        {"loading tips", [](UserData* d) { return Json::Value(d->getIsShowLoadingTips()); }, true},
        // Read last: every read above that touched "user" turns this one from 1 to 0.
        {"selected level", [](UserData* d) { return Json::Value(d->getUserMusicID()); }, 0},
    };
    // Has to run before the loop, whose gold read already inserts "user". The same getter then
    // answers 0, as the last case expects.
    EXPECT_EQ(data()->getUserMusicID(), 1) << "no \"user\" member yet";
    for (const DefaultCase& c : cases) EXPECT_EQ(c.get(data()), c.expected) << c.name;
    // The reads did change the document in memory, so this check is about the file alone.
    EXPECT_FALSE(saveExists()) << "reading never writes the file";
}

// One setter call and the place where its value must turn up in the save.
struct SetterCase {
    const char* name;
    std::function<void(UserData*)> set;
    // The member names from the root of the document down to the value.
    std::vector<std::string> path;
    // The value as the file holds it, which can differ from what was passed in: a time set as the
    // number 8 is stored as the text "8".
    Json::Value stored;
    // False for setters that change memory and leave the file to a later save.
    bool savesAtOnce;
};

TEST_F(UserDataTest, SettersSaveAtOnceOrChangeOnlyMemory) {
    // The paths are the save format, spelling included. "musci", "modle" and
    // "isShowCommunitRedDot" must stay as they are, or values in existing saves would no longer be
    // found. The same goes for "user" beside "User" and for the three ways a level number is
    // written: "4", "_4_" and "free4".
    const SetterCase cases[] = {
        {"hearts", [](UserData* d) { d->setHeart(4); }, {"heart"}, 4, true},
        {"gold", [](UserData* d) { d->setUserGoldNumber(10); }, {"user", "goldNumber"}, 10, true},
        {"diamonds", [](UserData* d) { d->setUserDiamondNumber(1); }, {"user", "diamondNumber"}, 1, true},
        {"tickets", [](UserData* d) { d->setUserTicketNumber(2); }, {"user", "ticketNumber"}, 2, true},
        {"raffle type", [](UserData* d) { d->setRafflePriceType(3); }, {"raffle", "priceType"}, 3, true},
        {"raffle energy", [](UserData* d) { d->setRaffleEnergyNumber(7); }, {"raffle", "energyNumber"}, 7, true},
        {"selected level", [](UserData* d) { d->setUserMusicID(6); }, {"user", "musicID"}, 6, true},
        {"role", [](UserData* d) { d->setUserRoleID(5); }, {"user", "roleID"}, 5, true},
        {"level gift", [](UserData* d) { d->setUsreIsReceiveLevel(true); }, {"user", "isReceiveLevel"}, true, true},
        {"role gift", [](UserData* d) { d->setUsreIsReceiveRole(true); }, {"user", "isReceiveRole"}, true, true},
        {"level fragments", [](UserData* d) { d->setMusicCollection(4, 9); }, {"music", "4", "collection"}, 9, true},
        {"role fragments", [](UserData* d) { d->setRoleCollection(-2, 9); }, {"role", "-2", "collection"}, 9, true},
        {"role unlock", [](UserData* d) { d->setRoleIsUnlock(true, 3, false, false); }, {"roleIsUnlock", "3"}, true,
         true},
        {"best score", [](UserData* d) { d->setSongHighSocore(4, 900); }, {"song", "4", "high_score"}, 900, true},
        {"level reward", [](UserData* d) { d->setLevelIsReceive(4, true); }, {"Level", "IsReceive", "4"}, true, true},
        {"played level one", [](UserData* d) { d->setIsPlayedLevelOne(true); }, {"Level", "IsPlayedLevelOne"}, true,
         true},
        {"can receive role", [](UserData* d) { d->setIsCanReceiveRole(true); }, {"Role", "isCanReceive"}, true, true},
        {"completion, saved", [](UserData* d) { d->setMusicCompletionOrModel(4, 2, 70, true); },
         {"User", "_4_", "Hard", "completion"}, 70, true},
        {"completion, not saved", [](UserData* d) { d->setMusicCompletionOrModel(4, 1, 30, false); },
         {"User", "_4_", "Normal", "completion"}, 30, false},
        {"difficulty", [](UserData* d) { d->setUserMusicModel(4, 1); }, {"player", "_4_", "modle"}, 1, true},
        {"level badge", [](UserData* d) { d->setLevelIsNew(4, false); }, {"Level", "IsNew", "4"}, false, false},
        {"role badge", [](UserData* d) { d->setRoleIsNew(4, false); }, {"Role", "IsNew", "4"}, false, false},
        {"level counter", [](UserData* d) { d->setLevelDate(4, "jump", 3); }, {"levelDate", "4", "jump"}, 3, false},
        {"role counter", [](UserData* d) { d->setRoleLevelDate(2, 4, "glide", 3); },
         {"roleLevelDate", "2", "4", "glide"}, 3, false},
        {"free level run", [](UserData* d) { d->setMusicIsCanFreeRun(4, false); }, {"musci", "free4"}, false, false},
        {"free role run", [](UserData* d) { d->setRoleIsCanFreeRun(4, false); }, {"role", "free4"}, false, false},
        {"judge perfect", [](UserData* d) { d->setPerfectJudge(21); }, {"perfectJudge"}, 21, true},
        {"judge cool", [](UserData* d) { d->setCoolJudge(41); }, {"CoolJudge"}, 41, true},
        {"judge pass", [](UserData* d) { d->setPassJudge(61); }, {"PassJudge"}, 61, true},
        {"coupon lottery", [](UserData* d) { d->setCouponLotteryTime(1234.5); }, {"couponLottery"}, 1234.5, false},
        {"resurgence", [](UserData* d) { d->setResurgenceTime(99); }, {"resurgence"}, 99.0, false},
        {"daily quest", [](UserData* d) { d->setDailyQuestTime(1773482400L); }, {"dailyQuestTime"}, "1773482400",
         true},
        {"run game day", [](UserData* d) { d->setRunGameDate(14); }, {"runGameDate"}, 14, true},
        {"popup", [](UserData* d) { d->setIsShowPopup("FOLLOWWECHATGIFT", false); },
         {"showPopup", "FOLLOWWECHATGIFT"}, false, true},
        {"pack day", [](UserData* d) { d->setConcessionsDate(14); }, {"Concessions", "Date"}, 14, true},
        {"pack bought", [](UserData* d) { d->setIsBuyConcessions(true); }, {"Concessions", "isBuy"}, true, true},
        {"video gifts", [](UserData* d) { d->setFreeGiftTimes(2); }, {"FreeGift", "Times"}, 2, true},
        {"starting up by key", [](UserData* d) { d->setStartingUpBykey(-5, "LOTTERY"); },
         {"StartingUpTime", "LOTTERY"}, "-5", true},
        {"user starting up", [](UserData* d) { d->setUserStartingUpTime(8); }, {"User", "StartingUpTime"}, "8", true},
        {"handset run time", [](UserData* d) { d->setUserHandsetRunTime(9); }, {"User", "HandsetRunTime"}, "9", true},
        {"shares", [](UserData* d) { d->setUserShareTimes(0); }, {"User", "shareTimes"}, 0, true},
        {"free SOS", [](UserData* d) { d->setFreeSosTimes(2); }, {"User", "FreeSosTimes"}, 2, true},
        {"recommend", [](UserData* d) { d->setIsShowRecommend(false); }, {"User", "isShowRecommend"}, false, true},
        {"red paper", [](UserData* d) { d->setIsCanShowTovaskRedPaper(false); }, {"User", "isCanShowTovaskRedPaper"},
         false, true},
        {"followed", [](UserData* d) { d->setIsFollowed(true); }, {"User", "isFollowed"}, true, true},
        {"community red dot", [](UserData* d) { d->setIsShowCommunityRedDot(false); },
         {"User", "isShowCommunitRedDot"}, false, true},
        {"rate follow turn", [](UserData* d) { d->setRateFollowTurn(false); }, {"User", "rateFollowTurn"}, false, true},
        {"rate follow day", [](UserData* d) { d->setRateFollowDay(3); }, {"User", "rateFollowDay"}, 3, true},
        {"vibration", [](UserData* d) { d->setUserIsShake(false); }, {"player", "isShake"}, false, true},
        {"loading tips", [](UserData* d) { d->setIsShowLoadingTips(false); }, {"isShowLoadingTips"}, false, true},
    };
    for (const SetterCase& c : cases) {
        // Taken again for each case, because the cases share one document and the file changes as
        // the table goes on.
        const std::string before = rawSave();
        c.set(data());
        if (c.savesAtOnce) {
            // Looks in the file and not through a getter, which would answer from memory even if
            // nothing had been written.
            EXPECT_EQ(at(savedDocument(), c.path), c.stored) << c.name << " is saved at once";
        } else {
            // The raw bytes are compared before record() is called; afterwards the file would
            // differ in either case.
            EXPECT_EQ(rawSave(), before) << c.name << " changes memory only";
            // Writes the whole document, so it carries the change out. Looking the path up
            // afterwards proves that the setter did alter memory and was not simply ignored.
            data()->record();
            EXPECT_EQ(at(savedDocument(), c.path), c.stored) << c.name << " reaches the file with the next save";
        }
    }
}

TEST_F(UserDataTest, AFreshProcessReadsBackWhatWasSavedByteForByte) {
    data()->setUserGoldNumber(1234);
    data()->setMusicCollection(7, 3);
    data()->setLevelDate(7, "perfect", 40);
    data()->setIsShowPopup("SHAREGIFTPOPUP", false);
    data()->setDailyQuestTime(1773482400L);
    data()->setCouponLotteryTime(1773482400.5);
    // The level counter and the coupon time are changed in memory only. The coupon time comes
    // after the last saving setter, so without this call it would be missing after the restart.
    data()->record();
    const std::string saved = rawSave();
    // An empty file would pass the search below without proving anything, so the test stops here
    // in that case.
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.find("goldNumber"), std::string::npos) << "the file is enciphered";

    // From here on the values can only come from the file, because the document in memory is gone.
    restart();
    EXPECT_EQ(data()->getUserGoldNumber(), 1234);
    EXPECT_EQ(data()->getMusicCollection(7), 3);
    EXPECT_EQ(data()->getLevelDate(7, "perfect"), 40);
    EXPECT_FALSE(data()->getIsShowPopup("SHAREGIFTPOPUP"));
    EXPECT_EQ(data()->getDailyQuestTime(), 1773482400L);
    // The half second shows that the fraction survives being written as text and parsed again.
    EXPECT_DOUBLE_EQ(data()->getCouponLotteryTime(), 1773482400.5);

    // Loads and saves again with no reads or changes in between, so the bytes must match: neither
    // the JSON layout nor the enciphering varies from one save to the next.
    restart();
    data()->record();
    EXPECT_EQ(rawSave(), saved);
}

TEST_F(UserDataTest, AMemoryOnlyChangeIsLostWithoutASaveAndKeptWithTheNext) {
    data()->setLevelIsNew(3, false);
    // Discards the document before anything has saved it, so the badge goes back to its default,
    // true.
    restart();
    EXPECT_TRUE(data()->getLevelIsNew(3));

    data()->setLevelIsNew(3, false);
    // A saving setter writes the whole document and not just its own member, so the badge changed
    // on the line before goes out with the role.
    data()->setUserRoleID(2);  // any saving setter
    restart();
    EXPECT_FALSE(data()->getLevelIsNew(3));
}

struct BadSaveCase {
    const char* name;
    // Puts the damaged file in place. It receives the fixture because it uses the fixture's file
    // helpers.
    std::function<void(UserDataTest&)> write;
};

TEST_F(UserDataTest, AnUnreadableSaveStartsEmptyAndIsKeptAsideBeforeTheNextSave) {
    // The cases fail at different stages: some files can't be deciphered, one deciphers to text
    // that is not JSON, and two are valid JSON but not an object. All of them must end the same
    // way, with defaults and a kept copy.
    const BadSaveCase cases[] = {
        {"empty file", [](UserDataTest& t) { t.writeRawSave(""); }},
        {"truncated",
         [](UserDataTest& t) {
             // Writes a good save first, so that the cut below leaves the beginning of a genuine
             // enciphered file.
             t.writeSave("{\n   \"user\" : {\n      \"goldNumber\" : 5000\n   },\n   \"heart\" : 15\n}\n");
             // Reads the bytes as they lie on disk, since the cut must fall in the enciphered form
             // and not in the JSON text.
             const std::string whole = t.rawSave();
             t.writeRawSave(whole.substr(0, whole.size() / 2));
         }},
        {"plain text, not enciphered",
         [](UserDataTest& t) { t.writeRawSave("{\"user\":{\"goldNumber\":5000}}"); }},
        {"deciphers to something that is not JSON", [](UserDataTest& t) { t.writeSave("gold=5000;hearts=15"); }},
        {"a list, not an object", [](UserDataTest& t) { t.writeSave("[5000, 15]"); }},
        {"a number, not an object", [](UserDataTest& t) { t.writeSave("5000"); }},
    };
    for (const BadSaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind. With restart() alone the kept files would
        // gather and be numbered on, and badSavePath() would no longer name this case's copy.
        freshCase();
        c.write(*this);
        // Has to be read before the first data() call below, which loads the save and moves it
        // aside.
        const std::string original = rawSave();

        // Starts before the load, so the message about the kept file is caught.
        eng::LogCapture log;
        // The first read triggers the load. It answers the default for a new player, 888, even for
        // the damaged files that mention 5000 gold.
        EXPECT_EQ(data()->getUserGoldNumber(), 888);
        EXPECT_TRUE(log.contains(UserData::kBadSaveFileName));
        EXPECT_EQ(readFile(badSavePath()), original) << "the unreadable file is kept as it was";

        // The first save after the damage writes a new file. The copy set aside must not be
        // touched by it, which the second comparison of its bytes checks.
        data()->setUserDiamondNumber(20);
        EXPECT_EQ(at(savedDocument(), {"user", "diamondNumber"}), 20);
        EXPECT_EQ(readFile(badSavePath()), original);
    }
}

TEST_F(UserDataTest, EachUnreadableSaveIsKeptUnderItsOwnNameTheOldestRemovedFirst) {
    for (int start = 1; start <= 5; ++start) {
        // Drops the loaded document but leaves the files on disk, so copies from earlier rounds
        // stay and the next one needs a new number.
        restart();
        writeRawSave("damaged " + std::to_string(start));
        eng::LogCapture log;
        EXPECT_EQ(data()->getUserGoldNumber(), 888);
        // The numbers run on from 1 to 5 and are not reused when the oldest copy is removed, so a
        // higher number means a later copy.
        EXPECT_TRUE(log.contains("kept as " + std::string(UserData::kBadSaveFileName) + "-" + std::to_string(start)));
        data()->setUserGoldNumber(100 + start);  // the fresh save the next damage replaces
    }
    for (int n = 1; n <= 5; ++n) {
        // The newest kKeptAside copies survive. If the limit were 3, for example, n > 2 would hold
        // for 3, 4 and 5, and copies 1 and 2 would be gone.
        const bool kept = n > 5 - eng::FileUtils::kKeptAside;
        EXPECT_EQ(eng::FileUtils::getInstance()->isFileExist(badSavePath(n)), kept) << n;
        if (kept) {
            // Matching the content to the number shows that the surviving copies were not renamed
            // or overwritten when older ones went.
            EXPECT_EQ(readFile(badSavePath(n)), "damaged " + std::to_string(n));
        }
    }
}

TEST_F(UserDataTest, AFailedSaveIsLoggedAndTheChangeReachesTheFileWithTheNextSave) {
    // Succeeds and leaves a regular file, which is removed next because a folder can't be created
    // where a file of that name exists.
    data()->setUserGoldNumber(100);
    // A folder in the save's place: the write cannot replace it.
    eng::FileUtils::getInstance()->removeFile(savePath());
    // Creating the child "x" makes the save path a folder that is not empty, so a file can't be
    // moved over it.
    eng::FileUtils::getInstance()->createDirectory(savePath() + "/x");

    eng::LogCapture log;
    data()->setUserGoldNumber(200);
    EXPECT_TRUE(log.contains("could not be written"));
    // A failed write does not roll the change back: memory stays ahead of the file.
    EXPECT_EQ(data()->getUserGoldNumber(), 200);

    // The folder has to be gone before the next save, or that save would fail as well and the last
    // check would say nothing about recovery.
    ASSERT_EQ(std::system(("rm -rf '" + savePath() + "'").c_str()), 0);
    // Sets a different value on purpose: gold reaches the file because the whole document is
    // written, not because its setter is called again.
    data()->setUserRoleID(3);
    EXPECT_EQ(at(savedDocument(), {"user", "goldNumber"}), 200);
}

TEST_F(UserDataTest, ADocumentSavedBeforeAnythingWasStoredIsNotKeptAside) {
    // JSON null is how a document with nothing in it is saved. It counts as an empty document,
    // unlike the list and the plain number among the unreadable cases, so no copy is made.
    writeSave("null\n");
    EXPECT_EQ(data()->getUserGoldNumber(), 888);
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(badSavePath()));
}

TEST_F(UserDataTest, MistypedMembersReadAsDefaultsAndSettersReplaceThem) {
    // The file is a valid object, so it is loaded and not set aside; the damage is confined to
    // single members. Each one has a wrong type, apart from diamondNumber, whose real value is
    // whole.
    writeSave(R"({"user": {"goldNumber": "lots", "roleID": 2.5, "diamondNumber": 9.0},
                  "music": 7, "heart": true, "dailyQuestTime": 1773482400,
                  "User": {"isFollowed": 1}, "TASK_KEY": {"TASK_ID": "t1"},
                  "couponLottery": "soon"})");
    EXPECT_EQ(data()->getUserGoldNumber(), 888);
    // 2.5 is not whole, so it is rejected rather than cut down to 2, and role 1 is the default.
    EXPECT_EQ(data()->getUserRoleID(), 1);
    EXPECT_EQ(data()->getUserDiamondNumber(), 9) << "a whole number stored as a real is still an integer";
    // The parent "music" is a number and has no members to search, so the lookup gives the default
    // instead of failing.
    EXPECT_EQ(data()->getMusicCollection(3), 0);
    EXPECT_EQ(data()->getDailyQuestTime(), 0) << "the time is kept as text";
    // A stored 1 is not taken as true; the flag must be a real boolean.
    EXPECT_FALSE(data()->getIsFollowed());
    // The tasks have to be a list. An object with a TASK_ID of its own does not count as one task.
    EXPECT_TRUE(data()->getCurTaskDate().empty());
    EXPECT_EQ(data()->getCouponLotteryTime(), 0.0);

    eng::LogCapture log;
    // Replaces the number 7 under "music" with an object that holds level 3. The old value is
    // lost, which is why it is logged. The reads above left it in place.
    data()->setMusicCollection(3, 4);
    EXPECT_EQ(data()->getMusicCollection(3), 4);
    EXPECT_TRUE(log.contains("not an object"));
    EXPECT_EQ(at(savedDocument(), {"music", "3", "collection"}), 4);
}

TEST_F(UserDataTest, ParentsThatWereOnlyReadAreSavedAsNullAndReadBackAsDefaults) {
    EXPECT_EQ(data()->getUserMusicID(), 1);
    // The result is dropped because the call is made for its side effect: looking for goldNumber
    // inserts an empty "user".
    data()->getUserGoldNumber();
    // Does the same one level deeper, leaving "song" as an object whose member "4" is null.
    data()->getSongHighSocore(4);
    EXPECT_EQ(data()->getUserMusicID(), 0) << "reading a \"user\" value inserted the member";
    data()->record();

    const Json::Value saved = savedDocument();
    // Checked before the value, since indexing a missing member also gives null and would hide the
    // difference between absent and empty.
    EXPECT_TRUE(saved.isMember("user"));
    EXPECT_TRUE(saved["user"].isNull());
    EXPECT_TRUE(saved["song"]["4"].isNull());

    restart();
    EXPECT_EQ(data()->getUserGoldNumber(), 888);
    EXPECT_EQ(data()->getSongHighSocore(4), 0);
    // A null "user" still counts as present after loading, so the answer stays 0 and does not go
    // back to 1. One read followed by a save therefore changes this default for later runs.
    EXPECT_EQ(data()->getUserMusicID(), 0);
}

TEST_F(UserDataTest, UserAndCapitalUserAreSeparateMembers) {
    // Writes under "User". The lower-case "user" stays absent, so the selected level below still
    // answers 1.
    data()->setUserShareTimes(0);
    EXPECT_FALSE(savedDocument().isMember("user"));
    EXPECT_EQ(data()->getUserMusicID(), 1);
    // Creates "user" beside "User". Both are in use in the same save, so joining them or ignoring
    // case would mix up the values of two groups.
    data()->setUserGoldNumber(5);
    EXPECT_EQ(data()->getUserShareTimes(), 0);
    EXPECT_EQ(at(savedDocument(), {"User", "shareTimes"}), 0);
    EXPECT_EQ(at(savedDocument(), {"user", "goldNumber"}), 5);
}

}  // namespace
}  // namespace testing_support
