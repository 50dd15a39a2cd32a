package com.framework.common;

import blenvik.testing.Recorder;

public class ReplayVideo {
    public static void discardRecording() { Recorder.voidCall(); }
    public static void startScreen() { Recorder.voidCall(); }
    public static void stopScreen() { Recorder.voidCall(); }
    public static void startPlay() { Recorder.voidCall(); }

    public static native void nativegetStartScreenCallback(boolean started);
}
