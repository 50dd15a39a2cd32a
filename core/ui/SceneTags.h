// The tags of the run scene and of what it holds: the play layer (a song level's or a chart
// run's, see PlayLayerControl), the pause screen and the results screen. The screens that make
// them set the tags; the lifecycle, the JNI entries and the pause query look for them.
#pragma once

inline constexpr int kRunSceneTag = 126;
inline constexpr int kPlayLayerTag = 125;
inline constexpr int kStopUITag = 127;
inline constexpr int kGameOverUITag = 128;
