// The leaderboards, one per song level, from "csv/lb.csv": the level's name, the board's ids at
// the game community and at Google Play Games, its title's text id. The community service is
// switched off, so the ranking part of every board keeps its empty start. Singleton owning its
// boards for the life of the process; GL thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LBMgr {
public:
    struct Player {
        std::string name;
        std::string score;  // as the community formats it
        int64_t rank = 0;
    };

    struct Leaderboard {
        int ID = 0;
        std::string NAME;  // the level's name; the lookup key
        std::string KTID;  // the board at the game community
        std::string GPID;  // the board at Google Play Games
        std::string NameTID;
        int SCOREID = 0;

        // Filled only by the community service's answers.
        std::string myNickname;
        std::string myScore;
        int64_t myRank = -1;  // negative: the player has no rank
        std::string periodicalSummaryId;
        std::string nextCursor;
        int64_t playerCount = 0;
        std::vector<Player> players;         // the main list
        std::vector<Player> topPlayers;      // the best three
        std::vector<Player> aboveMePlayers;  // shown above the all-players line
        int lastRank = 0;
        bool isHaveData = false;
    };

    static LBMgr* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();

    std::vector<Leaderboard> getLeaderboards() const;  // a copy, in file order
    // The same boards without the copy, for screens that read one per row: null out of range.
    size_t getLeaderboardCount() const { return boards_.size(); }
    const Leaderboard* getLeaderboardAt(int64_t index) const {
        return index >= 0 && static_cast<size_t>(index) < boards_.size() ? &boards_[static_cast<size_t>(index)] : nullptr;
    }
    // First match in file order, or null. Names compare exactly.
    Leaderboard* getLB(const std::string& name);
    Leaderboard* getLB(int id);
    Leaderboard* getLBWithPid(const std::string& ktId);
    Leaderboard* getUnDataLB();  // the first board without ranking data

    // To the board named after the level (nothing when the level has none).
    void reportScore(int score, int level);
    void reportScore(int64_t score, const std::string& name);
    void retrieveGlobalLeaderboard(const std::string& name);
    // Marks every board as without data and asks for the first board's ranking.
    void retrieveAllGlobalLeaderboard();
    void retrieveBehindMeRank(const std::string& name);
    // Whether the player stands better on the board than when last asked; remembers the rank.
    bool isRankUp(const std::string& name);
    // Kept in the stored settings as "KEY_LAST_MY_RANK" + name.
    void setMyRank(const std::string& name, int rank);
    int getSid(const std::string& name);  // the board's SCOREID, 0 without a board

    void showSpecificLeaderboard(const std::string& name);
    void showSpecificLeaderboard(int id);
    void retrieveMyRank(const std::string& name);
    void getMyRanking();

    LBMgr(const LBMgr&) = delete;
    LBMgr& operator=(const LBMgr&) = delete;

private:
    LBMgr();
    std::vector<Leaderboard> boards_;
};
