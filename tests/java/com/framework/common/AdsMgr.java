package com.framework.common;

import blenvik.testing.Recorder;

public class AdsMgr {
    public static String getAVOSConfig(String key) { return Recorder.stringCall(key); }
    public static void showBanner(boolean top, String network) { Recorder.voidCall(top, network); }
    public static void hideBanner(String network) { Recorder.voidCall(network); }
    public static boolean interstitialReady(String network) { return Recorder.boolCall(network); }
    public static void showInterstitial(String network) { Recorder.voidCall(network); }
    public static boolean isVideoReady(String network) { return Recorder.boolCall(network); }
    public static void showVideo(String network, boolean rewarded) { Recorder.voidCall(network, rewarded); }
    public static void showSplash(String network) { Recorder.voidCall(network); }
    public static boolean isSplashReady(String network) { return Recorder.boolCall(network); }
    public static boolean isVungleReady() { return Recorder.boolCall(); }
    public static boolean isUnityReady() { return Recorder.boolCall(); }
    public static boolean isYeziVideoReady() { return Recorder.boolCall(); }
    public static boolean isMidieVideoReady() { return Recorder.boolCall(); }
    public static void playVungle() { Recorder.voidCall(); }
    public static void playUnity() { Recorder.voidCall(); }
    public static void playYeziVideo() { Recorder.voidCall(); }
    public static void playMidieVideo() { Recorder.voidCall(); }

    public static native void nativeVideoCompleted(boolean completed);
    public static native void nativeOnADClosed();
}
