// The arithmetic of the results screen: score, grade, the run's gold and which single path
// grants it. Pure functions of the run's tally and the level's reward state, so the screen
// only calls them and shows the result. Amounts are gold.
#pragma once

#include <cstdint>

#include "run/RunRecords.h"

namespace reckoning {

// Perfect 100, cool 60; pass and miss give nothing.
int score(const RunTally& run);
// Perfect hits in whole percent of the note total (integer division); 0 when nothing was
// judged or the total is 0.
float gradePercent(const RunTally& run, uint64_t noteTotal);
// The grade image: "score_value_sss.png" at 90 and above, then ss 85, s 80, a 75, b 70, else c.
const char* gradeFrame(float percent);
// 2 per perfect, 1 per cool, before any tripling.
int baseGold(const RunTally& run);
// The first full completion of a level (play model not 1, its reward not yet taken).
bool isFirstFullCompletion(const RunTally& run, bool rewardTaken, int playModel);
// The gold the run earns: tripled on the first full completion, halved in play model 1.
int runGold(const RunTally& run, bool rewardTaken, int playModel);
// The double-gold draw from one random number: 4 in 10, never at 100 %.
bool drawsDoubleGoldOffer(int randomValue, int progressPercent);

// How the run's gold is granted when the "in" animation reaches its grant point.
enum class GoldPath {
    None,          // no perfect and no cool: nothing is granted
    AtOnce,        // runGold now
    DoubleOffer,   // the double-gold box offers 2 x runGold for a video
    FinishReward,  // the finish popup, then runGold (already tripled) by the "X3" animation
};
GoldPath goldPath(const RunTally& run, bool rewardTaken, int playModel, bool offerDrawn,
                  bool videoReady, int runGold);

}  // namespace reckoning
