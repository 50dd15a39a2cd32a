package com.framework.common;

import blenvik.testing.Recorder;

public class Purchase {
    public static void exitGame() { Recorder.voidCall(); }
    public static void moreGame() { Recorder.voidCall(); }
}
