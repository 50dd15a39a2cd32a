package com.example.expansion.downloader;

public class ObbNativeHelper {
    public static native void refreshDownloadPercent(long totalBytes, long downloadedBytes, float speed);
    public static native void downFailed();
    public static native void initUnzipUI();
    public static native void refreshUnzipPercent(float percent);
    public static native void unzipCompleted();
}
