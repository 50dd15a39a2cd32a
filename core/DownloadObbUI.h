// The expansion-file download screen: download and unpack progress reported by the Java side.
// The progress values are process-wide statics that the JNI entries write and the screen
// reads; they keep the last reported numbers.
#pragma once

class DownloadObbUI {
public:
    static inline float mSpeed = 0;         // download speed, KB/s as reported
    static inline float mObbSize = 0;       // total size, MB
    static inline float mCurDownSize = 0;   // downloaded size, MB
    static inline float mUnzipPercent = 0;  // unpack progress, 0 to 100 as reported
};
