// The score of a run and the tilt of its judgement sprite, as both play layers show them
// them: plain numbers, kept apart from the sprites so that they can be checked on their own.
#pragma once

// (perfect × 10 + cool × 6) × 5 on a level of music model 1, × 10 otherwise; pass hits count
// nothing.
int judgementScore(int perfectCount, int coolCount, int musicModel);

// Degrees of the judgement sprite for the draw d (0..149): −120 × atan(√(22500 − d²) / d) / π,
// from −60 at d = 0 to about −4.4 at d = 149.
float judgementTilt(int d);
