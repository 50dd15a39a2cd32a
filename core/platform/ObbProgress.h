// The expansion-file download's progress as the Java side last reported it: the JNI entries
// write it, the download screen (core/app/DownloadObbUI) shows it. Process-wide values that
// keep the last reported numbers; GL thread only.
#pragma once

struct ObbProgress {
    static inline float mSpeed = 0;         // download speed, KB/s as reported
    static inline float mObbSize = 0;       // total size, MB
    static inline float mCurDownSize = 0;   // downloaded size, MB
    static inline float mUnzipPercent = 0;  // unpack progress, 0 to 100 as reported
};
