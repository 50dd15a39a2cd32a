/*
 * Turns a run's hit counts into score, grade and gold, and picks the one way the gold is paid out.
 * No state is kept: the random number, the video's readiness and the reward state are passed in by
 * the caller.
 */
#include "dialogs/GameOverReckoning.h"

namespace reckoning {

namespace {

constexpr int kNormalModel = 1;
// Below this the double-gold box is not worth a video: the gold is granted at once.
constexpr int kLeastDoubledGold = 50;

}  // namespace

int score(const RunTally& run) { return run.perfectCount * 100 + run.coolCount * 60; }

float gradePercent(const RunTally& run, uint64_t noteTotal) {
    const int64_t judged = int64_t{run.perfectCount} + run.coolCount + run.passCount + run.missCount;
    // A count of 0 or less must leave here, as a negative one would turn huge in the unsigned
    // product below. The division cuts off: 179 of 200 gives 89, an "ss", not 89.5.
    if (judged == 0 || noteTotal == 0 || run.perfectCount <= 0) return 0.0f;
    return static_cast<float>(static_cast<uint64_t>(run.perfectCount) * 100u / noteTotal);
}

const char* gradeFrame(float percent) {
    if (percent >= 90.0f) return "score_value_sss.png";
    if (percent >= 85.0f) return "score_value_ss.png";
    if (percent >= 80.0f) return "score_value_s.png";
    if (percent >= 75.0f) return "score_value_a.png";
    if (percent >= 70.0f) return "score_value_b.png";
    return "score_value_c.png";
}

int baseGold(const RunTally& run) { return run.perfectCount * 2 + run.coolCount; }

bool isFirstFullCompletion(const RunTally& run, bool rewardTaken, int playModel) {
    return run.progressPercent >= 100 && playModel != kNormalModel && !rewardTaken;
}

int runGold(const RunTally& run, bool rewardTaken, int playModel) {
    // Tripling requires a model other than 1, so it never meets the halving. A base of 231 becomes
    // 693 on the first full completion, or 115 in model 1.
    int gold = baseGold(run);
    if (isFirstFullCompletion(run, rewardTaken, playModel)) gold *= 3;
    return playModel == kNormalModel ? gold / 2 : gold;
}

bool drawsDoubleGoldOffer(int randomValue, int progressPercent) {
    return randomValue % 10 < 4 && progressPercent <= 99;
}

GoldPath goldPath(const RunTally& run, bool rewardTaken, int playModel, bool offerDrawn,
                  bool videoReady, int gold) {
    // Tests the base, not `gold`: a single cool in model 1 is halved to 0 yet still takes AtOnce.
    if (baseGold(run) == 0) return GoldPath::None;
    if (isFirstFullCompletion(run, rewardTaken, playModel)) return GoldPath::FinishReward;
    if (offerDrawn && videoReady && gold >= kLeastDoubledGold) return GoldPath::DoubleOffer;
    return GoldPath::AtOnce;
}

}  // namespace reckoning
