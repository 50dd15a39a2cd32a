package com.tovask.download;

import blenvik.testing.Recorder;

public class DownloadManger {
    public static void downloadApk(String url, int mode) { Recorder.voidCall(url, mode); }
    public static void downloadTovaskGameApk(String url, String name, boolean install) {
        Recorder.voidCall(url, name, install);
    }
    public static void installApk(String file) { Recorder.voidCall(file); }

    /** Progress of an app download: bytes so far, total bytes, a status text. */
    public static native void nativeUpdateProgress(long downloadedBytes, long totalBytes, String text);
}
