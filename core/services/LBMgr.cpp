/*
 * Reads the leaderboard table when the instance is made and translates a board's name into the
 * community id that KTPlayMgr takes. Score and ranking requests look the board up first and do
 * nothing when the name is unknown. The rank last seen is kept per board name in the stored
 * settings, where isRankUp compares it with the current one.
 */
#include "core/services/LBMgr.h"

#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
#include "core/services/KTPlayMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Singleton.h"
#include "engine/platform/UserDefault.h"

namespace {
const char kLastRankKey[] = "KEY_LAST_MY_RANK";
}

LBMgr* LBMgr::getInstance() {
    return eng::Singleton<LBMgr>::get([] { return new LBMgr(); });
}

void LBMgr::destroyInstance() { delete eng::Singleton<LBMgr>::take(); }

LBMgr::LBMgr() {
    using table_rows::column;
    // Ties each column heading to its field. Ranking fields have no column here, so they start
    // from the defaults in Leaderboard.
    static const table_rows::Columns<Leaderboard> kColumns = {
        column("ID", &Leaderboard::ID),     column("NAME", &Leaderboard::NAME),
        column("KTID", &Leaderboard::KTID), column("GPID", &Leaderboard::GPID),
        column("NameTID", &Leaderboard::NameTID), column("SCOREID", &Leaderboard::SCOREID)};
    Csv csv = EncryptUtil::loadCsv("csv/lb.csv", true, false);
    boards_ = table_rows::readTable(csv, "csv/lb.csv", kColumns);
}

std::vector<LBMgr::Leaderboard> LBMgr::getLeaderboards() const { return boards_; }

LBMgr::Leaderboard* LBMgr::getLB(const std::string& name) {
    // Iterates by reference because the address of the element itself is returned. It stays valid
    // until destroyInstance, as boards_ is filled just once, in the constructor.
    for (auto& board : boards_) {
        if (board.NAME == name) return &board;
    }
    return nullptr;
}

LBMgr::Leaderboard* LBMgr::getLB(int id) {
    for (auto& board : boards_) {
        if (board.ID == id) return &board;
    }
    return nullptr;
}

LBMgr::Leaderboard* LBMgr::getLBWithPid(const std::string& ktId) {
    for (auto& board : boards_) {
        if (board.KTID == ktId) return &board;
    }
    return nullptr;
}

LBMgr::Leaderboard* LBMgr::getUnDataLB() {
    // Null when every board has its data, and also when the table is empty.
    for (auto& board : boards_) {
        if (!board.isHaveData) return &board;
    }
    return nullptr;
}

// The board of a level carries the level's name.
void LBMgr::reportScore(int score, int level) {
    reportScore(static_cast<int64_t>(score), GameHelper::getLevelName(level));
}

void LBMgr::reportScore(int64_t score, const std::string& name) {
    if (Leaderboard* board = getLB(name)) KTPlayMgr::reportScore(score, board->KTID);
}

void LBMgr::retrieveGlobalLeaderboard(const std::string& name) {
    if (Leaderboard* board = getLB(name)) KTPlayMgr::retrieveGlobalLeaderboard(board->KTID);
}

void LBMgr::retrieveAllGlobalLeaderboard() {
    if (boards_.empty()) return;
    // All flags are cleared before the request, so getUnDataLB does not pass over a board because
    // of an earlier round.
    for (auto& board : boards_) board.isHaveData = false;
    // The rest follow one by one as each answer arrives.
    retrieveGlobalLeaderboard(boards_.front().NAME);
}

void LBMgr::retrieveBehindMeRank(const std::string& name) {
    // Starts one place below the player: rank 5 asks from 6. Without a rank, -1 gives 0.
    if (Leaderboard* board = getLB(name)) KTPlayMgr::retrieveBehindMeRank(board->KTID, board->myRank + 1);
}

bool LBMgr::isRankUp(const std::string& name) {
    Leaderboard* board = getLB(name);
    // An unranked player leaves the stored rank untouched.
    if (!board || board->myRank <= 0) return false;
    // Must be read before setMyRank overwrites it. A smaller rank is better: stored 8 and now 5
    // gives true, and asking again gives false because 5 is now stored. When nothing is stored,
    // lastRank stands in; at its default 0 the answer is false.
    int last = eng::UserDefault::getInstance()->getIntegerForKey((kLastRankKey + name).c_str(), board->lastRank);
    setMyRank(name, static_cast<int>(board->myRank));
    return board->myRank < last;
}

void LBMgr::setMyRank(const std::string& name, int rank) {
    // The name is not checked against the boards; it simply becomes part of the key.
    auto* settings = eng::UserDefault::getInstance();
    settings->setIntegerForKey((kLastRankKey + name).c_str(), rank);
    settings->flush();
}

int LBMgr::getSid(const std::string& name) {
    Leaderboard* board = getLB(name);
    return board ? board->SCOREID : 0;
}

void LBMgr::showSpecificLeaderboard(const std::string&) {}
void LBMgr::showSpecificLeaderboard(int) {}
void LBMgr::retrieveMyRank(const std::string&) {}
void LBMgr::getMyRanking() {}
