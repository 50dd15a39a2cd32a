// The jump solver's apex search: the gravity and start speed of a jump that rises to an apex
// above the higher of its start and target and comes down on the target after a given number
// of frames. searchApex is pure; pixels and frames (1/60 s). The song-level play layer's jump
// toward the next note (GameMapsLayer::roleJumpData) and both play layers' getStartSpeed use it.
#pragma once

// The standard jump: speed 21, gravity -1.2, rising 183.75 px in 17.5 frames.
inline constexpr float kStandardJumpSpeed = 21;
inline constexpr float kStandardGravity = -1.2f;
inline constexpr float kGravityCap = 1.5f;

struct ApexJump {
    float gravity = kStandardGravity;  // negative, at most 1.5 in magnitude
    float speed = kStandardJumpSpeed;  // upward, px per frame
    bool finite = true;  // false: the figures were not numbers; the caller takes the standard jump
};

// g: the height difference's size; frames: the flight time a; targetBelow: the target lies
// below the start (the rise is then the apex height h, else h + lowRise). Starts at h = 60 with
// a step of 0.5 that halves at each change of direction, and stops once it has gone both ways,
// above h = 100, or (target not below) under h = 5.
ApexJump searchApex(float g, float frames, bool targetBelow, float lowRise);

// getStartSpeed of either play layer: the search on |distance| (the apex h + distance when not
// `rising`); figures that are no numbers give the standard jump, with a log line naming `who`.
ApexJump startJump(float distance, float frames, bool rising, const char* who);
