package com.framework.common;

import blenvik.testing.Recorder;

public class UmengOnlineConfig {
    public static void updateOnlineConfigWithAppkey(String key) { Recorder.voidCall(key); }
    public static String getConfigParams(String key) { return Recorder.stringCall(key); }
}
