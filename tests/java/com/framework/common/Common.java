package com.framework.common;

import blenvik.testing.Recorder;

public class Common {
    public static void openUrl(String url) { Recorder.voidCall(url); }
    public static long getHandsetStartingUpRunTime() { return Recorder.longCall(); }
    public static void shake() { Recorder.voidCall(); }

    public static native boolean isNativeAdEnable();
}
