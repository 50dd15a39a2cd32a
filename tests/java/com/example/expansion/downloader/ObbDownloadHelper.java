package com.example.expansion.downloader;

import blenvik.testing.Recorder;

public class ObbDownloadHelper {
    public static void doDownload() { Recorder.voidCall(); }
    public static boolean Pausedonwload() { return Recorder.boolCall(); }
    public static boolean checkUnzipResState() { return Recorder.boolCall(); }
    public static boolean checkResState(int pack) { return Recorder.boolCall(pack); }
    public static void checkAssetState(int pack) { Recorder.voidCall(pack); }
    public static String getAssetPathFromOnDemand(int pack) { return Recorder.stringCall(pack); }
}
