// The daily discount pack: two goods spread over gold amounts, level ids and role ids, and the
// discount label the dialog prices it by. A plain record copied by value between the save
// data, the daily draw and the discount-pack dialog.
#pragma once

#include <string>
#include <vector>

struct ConcessionsInfo {
    std::vector<int> coins;    // gold amounts offered
    std::vector<int> levelID;  // level ids offered
    std::vector<int> roleID;   // role ids offered
    std::string discount;      // one of "6.5", "7", "7.5", "8", "8.5", "9"

    ConcessionsInfo() = default;
    ConcessionsInfo(const ConcessionsInfo& other) = default;
    ConcessionsInfo& operator=(const ConcessionsInfo& other) = default;
};
