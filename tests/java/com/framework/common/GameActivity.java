package com.framework.common;

import android.content.res.AssetManager;
import blenvik.testing.Recorder;

/** The app's activity. Tests hand an instance to the native side as the running activity. */
public class GameActivity {
    private final AssetManager assets;

    public GameActivity(boolean withAssets) { assets = withAssets ? new AssetManager() : null; }

    public AssetManager getAssets() { return assets; }

    public static void end() { Recorder.voidCall(); }
    public static boolean getAPNType() { return Recorder.boolCall(); }

    public static native void nativeExitGame();
}
