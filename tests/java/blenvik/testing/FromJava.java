package blenvik.testing;

import com.example.expansion.downloader.ObbNativeHelper;
import com.framework.common.AdsMgr;
import com.framework.common.Common;
import com.framework.common.GameActivity;
import com.framework.common.GlobalDefine;
import com.framework.common.ReplayVideo;
import com.framework.common.Share;
import com.tovask.download.DownloadManger;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/** Calls the native entries from Java code, as the Android side does. */
public final class FromJava {
    private FromJava() {}

    public static boolean isNativeAdEnable() { return Common.isNativeAdEnable(); }
    public static void shareSuccess() { Share.nativeShareSuccessNotification(); }
    public static String writablePath() { return Share.nativeGetWritablePath(); }
    public static void startScreenCallback(boolean started) { ReplayVideo.nativegetStartScreenCallback(started); }
    public static void exitGame() { GameActivity.nativeExitGame(); }
    public static void updateProgress(long downloaded, long total, String text) {
        DownloadManger.nativeUpdateProgress(downloaded, total, text);
    }
    public static void videoCompleted(boolean completed) { AdsMgr.nativeVideoCompleted(completed); }
    public static void adClosed() { AdsMgr.nativeOnADClosed(); }

    /** The configuration dictionary as "key\tvalue" lines, sorted by key; null for a null map. */
    public static String[] configEntries() {
        Map<String, String> config = GlobalDefine.nativeGetConfig();
        if (config == null) return null;
        List<String> lines = new ArrayList<>();
        for (Map.Entry<String, String> e : config.entrySet()) lines.add(e.getKey() + "\t" + e.getValue());
        lines.sort(null);
        return lines.toArray(new String[0]);
    }

    public static void refreshDownloadPercent(long total, long downloaded, float speed) {
        ObbNativeHelper.refreshDownloadPercent(total, downloaded, speed);
    }
    public static void downFailed() { ObbNativeHelper.downFailed(); }
    public static void initUnzipUI() { ObbNativeHelper.initUnzipUI(); }
    public static void refreshUnzipPercent(float percent) { ObbNativeHelper.refreshUnzipPercent(percent); }
    public static void unzipCompleted() { ObbNativeHelper.unzipCompleted(); }
}
