package com.framework.common;

import android.content.res.AssetManager;
import blenvik.testing.Recorder;
import java.util.List;

public class PackageUtil {
    public static String versionName() { return Recorder.stringCall(); }
    public static String packageName() { return Recorder.stringCall(); }
    public static int versionCode() { return Recorder.intCall(); }
    public static boolean installed(String pkg) { return Recorder.boolCall(pkg); }
    public static boolean isExistApk(String file) { return Recorder.boolCall(file); }
    public static void openThirdApp(String pkg) { Recorder.voidCall(pkg); }
    public static String getGamePackageName() { return Recorder.stringCall(); }
    public static void clearupDownloadCache(String name) { Recorder.voidCall(name); }
    public static List<String> getAssetsFileList(AssetManager assets, String folder) {
        return Recorder.listCall(assets, folder);
    }
}
