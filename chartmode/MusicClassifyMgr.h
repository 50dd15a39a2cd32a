// The song catalogue of the world-level chart mode ("csv/MusicClassify.csv") and the player's
// loved songs (the stored setting "LOVE_DIS": MusicIDs joined by ","). A song is known by its
// MusicID, which names its folder "res/Levels/Level%d/". A read-only singleton filled on first
// use; it owns its records for the life of the process and hands out pointers into them (null
// when none matches). GL thread only.
#pragma once

#include <string>
#include <vector>

class MusicClassifyMgr {
public:
    // One row of the catalogue.
    struct MusicClassifyMgrInfo {
        int ID = 0;
        int MusicID = 0;
        int BackgroundID = 0;  // "-1" in the table: drawn once from 1..51 when it is read
        std::string RoleName;
        std::string SpineName;
        std::string MusicNameEx;
        std::string MusicNameEx_CN;  // the second ":"-token of the cell
        std::string NameExpand;      // the second ":"-token of MusicNameEx
        std::string GirlImageName;
        int MusicType = 0;
        int Type = 0;
        std::string Sound;  // the music file inside the song's folder
        int LevelID = -1;
        float Star = 0;
        int Consume = 99999;  // an empty cell
        std::string Author;
        std::string AuthorHead;
    };

    static constexpr const char* kTable = "csv/MusicClassify.csv";
    static constexpr const char* kLovedKey = "LOVE_DIS";

    static MusicClassifyMgr* getInstance();
    // Frees the instance; the next getInstance reads the table again (tests; the game never does).
    static void destroyInstance();

    MusicClassifyMgrInfo* getMusicInfo(int musicId) const;

    // ---- Loved songs
    std::string getLoveSongIDs() const;
    bool isSongLoved(int musicId) const;
    // love: appends the id (also when it is there already); else removes its first occurrence.
    // The list is stored back joined by single commas. The third argument is not used.
    void setIsLoveByID(int musicId, bool love, bool unused = false);
    // Stores the text as it is; the second argument is not used.
    void setLoveSongIDs(const std::string& text, bool unused = false);

    // ---- Texts
    // The second ":"-separated token of text, or "".
    static std::string getNameExpand(const std::string& text);
    // The tokens of text cut at any of the delimiter characters; empty tokens are dropped.
    static std::vector<std::string> getPartitionString(const std::string& text, const std::string& delimiters);
    // The name a song is shown by: the Chinese name on a Chinese device, else NameExpand, or
    // RoleName when that is empty.
    static std::string displayName(const MusicClassifyMgrInfo& info);

    // ---- Lookups by MusicID: the field of the first match, "" or 0 when none
    std::string getSpineName(int musicId) const;
    std::string getMusicNameEx(int musicId) const;
    std::string getNameExpand(int musicId) const;
    std::string getNameExpandCN(int musicId) const;
    std::string getGirlImageName(int musicId) const;
    int getBackgroundID(int musicId) const;
    int getMusicType(int musicId) const;

    // ---- The whole catalogue
    std::vector<MusicClassifyMgrInfo> getMusicClassify() const { return records_; }
    int getMusicNumber() const { return static_cast<int>(records_.size()); }
    // The MusicIDs of the songs of music type 4, in table order.
    std::vector<int> getIntegralMusicList() const;
    std::vector<MusicClassifyMgrInfo*> getMusicListByLevelID(int levelId) const;
    bool getIsNeedUnlock(int) const { return false; }
    // The decimal text of the record's Type holds the digit 9.
    static bool isExclusive(const MusicClassifyMgrInfo& info);

    MusicClassifyMgr(const MusicClassifyMgr&) = delete;
    MusicClassifyMgr& operator=(const MusicClassifyMgr&) = delete;

private:
    MusicClassifyMgr();
    ~MusicClassifyMgr() = default;
    // The loved list's items as their texts were stored, empty ones dropped.
    std::vector<std::string> lovedItems() const;
    // The field of the first record of that MusicID, or `none`.
    template <typename Field>
    Field fieldOf(int musicId, Field MusicClassifyMgrInfo::*field, Field none) const;

    std::vector<MusicClassifyMgrInfo> records_;
};
