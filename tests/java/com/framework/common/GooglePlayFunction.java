package com.framework.common;

import blenvik.testing.Recorder;

public class GooglePlayFunction {
    public static void showLeaderboard(String id) { Recorder.voidCall(id); }
    public static void refreshLeaderboardScore(String id, long score) { Recorder.voidCall(id, score); }
    public static void unlockAchievement(String id, float percent) { Recorder.voidCall(id, percent); }
    public static void showAchievement() { Recorder.voidCall(); }
}
