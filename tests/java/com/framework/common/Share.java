package com.framework.common;

import blenvik.testing.Recorder;

public class Share {
    public static void systemShare(String title, String text, String link, String image) {
        Recorder.voidCall(title, text, link, image);
    }
    public static void shareToWXWithWebpage(String title, String text, String link, String image) {
        Recorder.voidCall(title, text, link, image);
    }
    public static void wechatImage(String title, String text, String link, String image) {
        Recorder.voidCall(title, text, link, image);
    }
    public static void copyMgr(String text) { Recorder.voidCall(text); }
    public static boolean openWechat() { return Recorder.boolCall(); }
    public static boolean openQQ() { return Recorder.boolCall(); }

    public static native void nativeShareSuccessNotification();
    public static native String nativeGetWritablePath();
}
