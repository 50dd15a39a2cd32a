package com.framework.common;

import blenvik.testing.Recorder;

public class NotificationUtil {
    public static void localNotification(String text, int seconds) { Recorder.voidCall(text, seconds); }
}
