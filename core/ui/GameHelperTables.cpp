// GameHelper: the fixed level and role tables, unlock queries and the small pure helpers.
#include <cstdlib>
#include <cstring>

#include "core/ui/GameHelper.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace {

// Level ids in menu order, read by a 0-based index. Level 7 comes first, so indexes 1 to 6 equal
// their level id and from index 7 on the id is the index plus one.
constexpr int kLevelOrder[GameHelper::kLevelCount] = {7,  1,  2,  3,  4,  5,  6,  8,  9,
                                                       10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                       19, 20, 21, 22, 23, 24, 25};
// Pet id of each role, role 1 first: role 3 has pet 10.
constexpr int kRolePetOrder[GameHelper::kRoleCount] = {1, 2, 10, 12, 5, 6, 7, 8, 17, 18};

constexpr eng::Color3B kLevelBgColors[GameHelper::kLevelCount] = {
    {124, 99, 255}, {255, 145, 0},  {173, 255, 0},  {192, 7, 247},  {255, 2, 15},
    {3, 199, 253},  {2, 186, 255},  {255, 52, 0},   {255, 1, 204},  {255, 67, 0},
    {255, 0, 108},  {0, 106, 255},  {252, 1, 4},    {252, 0, 116},  {81, 196, 239},
    {255, 62, 0},   {253, 5, 146},  {34, 36, 255},  {252, 13, 99},  {193, 5, 255},
    {254, 31, 107}, {3, 247, 250},  {254, 58, 92},  {123, 4, 255},  {0, 65, 255},
};

// In role id order, one entry for each role; the paths carry no extension.
const char* const kRunSkeletons[GameHelper::kRoleCount] = {
    "animationRun/Phyllis/phyllis", "animationRun/Eva/eva",       "animationRun/Yulia/yulia",
    "animationRun/Dorothy/Dorothy", "animationRun/Una/una",       "animationRun/Kuraki/kuraki",
    "animationRun/Mirana/Mirana",   "animationRun/Bambi/Bambi",   "animationRun/Ellie/Ellie",
    "animationRun/emily/emily",
};

// Not in role id order throughout: number 7 here is BAMBI, while role 7 runs as Mirana.
const char* const kMusicNames[] = {"PHYLLIS", "EVA",    "YULIA", "DOROTHY",    "UNA",
                                   "KURAKI",  "BAMBI",  "ELLIE", "COMING SOON"};
// An order of its own, with ellie first.
const char* const kCdFiles[] = {"cover_ellie", "cover_eva",    "cover_yulia",
                                "cover_dorothy", "cover_una", "cover_kuraki"};
const char* const kChannelNames[] = {"HUAWEI", "4399", "XIAOMI", "VIVO", "OPPO", "UC", "MEIZU"};

// Entry n (from 1) of a name table, "" outside it.
template <size_t N>
std::string nameAt(const char* const (&table)[N], int n, int first = 1) {
    // For a table that starts at 11, n = 17 gives i = 6. N comes from the array itself, so a table
    // can grow without a change here.
    int i = n - first;
    return i >= 0 && i < static_cast<int>(N) ? table[i] : "";
}

}  // namespace

std::vector<int> GameHelper::getLevelIdSort() {
    return std::vector<int>(std::begin(kLevelOrder), std::end(kLevelOrder));
}

// A wrong index is logged and answered with level 7, so callers get a real level id in either
// case.
int GameHelper::getLevelIdAt(int index) {
    if (index < 0 || index >= kLevelCount) {
        eng::log("GameHelper: level order index %d is outside 0..%d; using the first level",
                 index, kLevelCount - 1);
        return kLevelOrder[0];
    }
    return kLevelOrder[index];
}

std::vector<int> GameHelper::getRolePetIdSort() {
    return std::vector<int>(std::begin(kRolePetOrder), std::end(kRolePetOrder));
}

// Role ids count from 1, hence the shift by one. A wrong id is logged and gets pet 1.
int GameHelper::getRolePetId(int roleId) {
    if (roleId < 1 || roleId > kRoleCount) {
        eng::log("GameHelper: role id %d is outside 1..%d; using the first role's pet", roleId,
                 kRoleCount);
        return kRolePetOrder[0];
    }
    return kRolePetOrder[roleId - 1];
}

std::string GameHelper::getMusicName(int n) { return nameAt(kMusicNames, n); }
std::string GameHelper::getCdFileName(int n) { return nameAt(kCdFiles, n); }
// Any mode but 2 reads as Normal.
std::string GameHelper::getModelString(int mode) { return mode == 2 ? "Hard" : "Normal"; }
// Channel numbers start at 11, so 11 to 17 have a name and the others give an empty string.
std::string GameHelper::getChannelName(int n) { return nameAt(kChannelNames, n, 11); }

// Takes one number from the shared random source, so each call moves a seeded sequence on by one.
eng::Color3B GameHelper::getColor() {
    static constexpr eng::Color3B kColors[3] = {{63, 239, 255}, {63, 255, 199}, {179, 133, 255}};
    return kColors[eng::Random::nextU32() % 3];
}

eng::Color3B GameHelper::getLevelBgColor(int index) {
    // White stands in for an index outside the table, without a log line.
    if (index < 0 || index >= kLevelCount) return eng::Color3B::WHITE;
    return kLevelBgColors[index];
}

std::string GameHelper::getAnimationFileName(int roleId) {
    return nameAt(kRunSkeletons, roleId);
}

// These three answer true for any id, so the two lists of locked ids below come out empty.
bool GameHelper::levelIsUnlock(int) { return true; }
bool GameHelper::roleIsUnlock(int) { return true; }
bool GameHelper::isAllUnlock() { return true; }

std::vector<int> GameHelper::getNotUnlockLevelID() {
    std::vector<int> locked;
    // The world level (last entry) is never offered.
    for (int i = 0; i < kLevelCount - 1; ++i) {
        if (!levelIsUnlock(kLevelOrder[i])) locked.push_back(kLevelOrder[i]);
    }
    return locked;
}

std::vector<int> GameHelper::getNotUnlockRoleID() {
    std::vector<int> locked;
    // Role ids start at 1, unlike the level indexes.
    for (int role = 1; role <= kRoleCount; ++role) {
        if (!roleIsUnlock(role)) locked.push_back(role);
    }
    return locked;
}

int GameHelper::chgTimeToDay(long t) { return eng::Clock::localDate(t).day; }

// Seconds left until midnight by the local clock: 86400 at 00:00:00, 30 at 23:59:30.
int GameHelper::nowTimeTo24Difference() {
    eng::CalendarDate d = eng::Clock::today();
    return 86400 - (d.hour * 3600 + d.minute * 60 + d.second);
}

bool GameHelper::isSetSystemTime(long, std::string) { return false; }
void GameHelper::updateUserHandsetRunTime() {}

// Reads the numbers between delimiters, where each character of delimiters separates by itself.
// "3,,14;x" with ",;" gives 3, 14, 0: empty pieces are skipped and atoi turns a piece without
// digits into 0.
std::vector<int> GameHelper::getPartitionString(std::string text, const char* delimiters) {
    std::vector<int> numbers;
    // With no delimiters the whole text is one piece.
    if (!delimiters) delimiters = "";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = text.find_first_not_of(delimiters, pos);
        if (start == std::string::npos) break;
        size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) end = text.size();
        numbers.push_back(std::atoi(text.substr(start, end - start).c_str()));
        // end lies beyond start, so each round moves on and the loop finishes.
        pos = end;
    }
    return numbers;
}

float GameHelper::twoPointDist(eng::Vec2 a, eng::Vec2 b) { return a.distance(b); }

// The tolerance is absolute and includes its ends. Around 1000 neighbouring floats lie further
// apart than this, so there only equal values pass.
bool GameHelper::Approximately(float a, float b) {
    float d = a - b;
    return d >= -0.00001f && d <= 0.00001f;
}

void GameHelper::addPetNode(int, eng::ui::Layout*, int) {}
void GameHelper::doShare() {}
