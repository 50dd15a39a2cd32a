// Static helpers shared by every screen. The daily discount pack: the main menu draws a new
// one when the day changes and it is stored in the save data. Stateless; GL thread only.
#pragma once

#include <string>
#include <vector>

#include "core/ConcessionsInfo.h"

class GameHelper {
public:
    // Draws today's pack and stores it in the save data (which saves the document).
    static void randConcessionsInfo();
    // A locked level (role) to offer, not the first one of the stored pack when another exists.
    static int randConcessionsLevelID();
    static int randConcessionsRoleID();
    static int randConcessionsGoldNumber();        // 4000, 22000, 50000 or 170000
    static std::string randConcessionsDiscount();  // "6.5" … "9"

    // The draw itself, apart from the save data: two goods from the locked levels and roles
    // (gold when none is left) and a label. `stored` is the pack being replaced.
    static ConcessionsInfo drawConcessionsInfo(const std::vector<int>& lockedLevels,
                                               const std::vector<int>& lockedRoles,
                                               const ConcessionsInfo& stored);
    // A random entry of `candidates`, drawn again (a bounded number of times) while it equals
    // the first entry of `stored`, the stored pack's list of the same kind; -1 without candidates.
    static int drawConcessionsId(const std::vector<int>& candidates, const std::vector<int>& stored);
};
