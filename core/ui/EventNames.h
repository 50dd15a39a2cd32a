// The names of the notifications and custom events the game posts and observes, one definition
// each, grouped by who posts them. The spellings are the ones the screens have always used (typos
// included), so that posters and observers agree.
#pragma once

// ---- The Android side, through the native entries (core/platform/JniEntries) ----------------
// The share sheet reports a finished share.
constexpr const char* kNotificationShareSuccessful = "NOTIFICATION_SHARE_SUCCESSFUL";
// A rewarded video was watched to the end: its reward is due.
constexpr const char* kNotificationVideoCompleted = "NOTIFICATION_VIDEO_COMPLETED";
// A rewarded video was closed early, outside a run.
constexpr const char* kNotificationVideoClose = "NOTIFICATION_VIDEO_CLOSE";
// The expansion download: progress (in ObbProgress), failure, unpacking begun,
// unpacking progress and unpacking done.
constexpr const char* kNotificationRefreshDownload = "NOTIFICATION_REFRESH_DOWNLOAD";
constexpr const char* kNotificationDownloadFailed = "NOTIFICATION_DOWNLOAD_FAILED";
constexpr const char* kNotificationInitUnzipUI = "NOTIFICATION_INIT_UNZIPUI";
constexpr const char* kNotificationRefreshUnzip = "NOTIFICATION_REFRESH_UNZIP";
constexpr const char* kNotificationUnzipCompleted = "NOTIFICATION_UNZIP_COMPLETED";

// ---- The application's lifecycle (core/app) --------------------------------------------------
// The app went to the background; audio is paused.
constexpr const char* kNotificationDidEnterBackground = "NOTIFICATION_DIDENTER_BACKGROUND";
// 0.2 s after a return to the foreground: time to ask for the app's info again.
constexpr const char* kNotificationUpdateTovaskAppInfo = "NOTIFICATION_UPDATE_TOVASKAPPINFO";
// The follow reward is given on a return; its gold comes 0.2 s later.
constexpr const char* kNotificationFollowWechatGift = "NOTIFICATION_FOLLOW_WECHAT_GIFT";

// ---- Textures (core/media/TexturesMgr) -------------------------------------------------------
// The preload of the texture list is in.
constexpr const char* kNotificationResAsyncOver = "NOTIFICATION_RES_ASYNC_OVER";

// ---- The save data (core/save) ---------------------------------------------------------------
// A count of gold, diamonds or tickets changed.
constexpr const char* kNotificationUpdateMoney = "updateMoney";
// The heart count changed (posted 0.3 s after the change).
constexpr const char* kNotificationHeartChanged = "NOTIFACATION_HEART_CHGED";
// A level or role was locked or unlocked; the object is an eng::Integer, the id or -1.
constexpr const char* kNotificationUnlockLevel = "unlockLevel";
constexpr const char* kNotificationUnlockRole = "unlockRole";

// ---- Screens (core/ui, dialogs) --------------------------------------------------------------
// A toast (GameHelper::addTipUI) finished and went; a dialog closed, or an offer was accepted.
constexpr const char* kNotificationBackMenu = "backMenu";
// A currency message box was declined (posted right after "backMenu").
constexpr const char* kNotificationMessageCancel = "MessageCancel";
// The flying coins (CoinFlyUI) set off: posted when the flight starts, not when it ends.
constexpr const char* kNotificationCoinFlyOver = "coinFlyOver";
// The community service has news: the results screen shows its community red dot.
constexpr const char* kNotificationKtHasNewCallback = "NOTIFICATION_KT_HAS_NEW_CALLBACK";

// ---- The chart mode's note spawner (chartmode/MpsMangeUi) ------------------------------------
// The chart is used up; the object is the spawner that posts it.
constexpr const char* kNotificationGameWin = "GAME_WIN";

// ---- The run's custom events (the note track, the play layers, the revive offer) -------------
// Dispatched synchronously: a handler runs inside the poster's call. The payload, where there is
// one, is the note the event is about (a NoteObj on the song track, its sprite in the chart
// mode); the poster keeps it.
constexpr const char* kEventLongStart = "longStart";          // the held long note
constexpr const char* kEventChangeBpm = "changeBPM";
constexpr const char* kEventRoleJump = "roleJupm";            // the next note to tap, or none
constexpr const char* kEventLongOver = "longOver";
constexpr const char* kEventRoleDoubleHit = "roleDoubleHit";
constexpr const char* kEventRoleDoubleHitOver = "roleDoubleHitOver";
constexpr const char* kEventFlyEffect = "flyEffct";           // the long-note piece flown over
constexpr const char* kEventUpdateMaps = "updateMaps";
constexpr const char* kEventPause = "pause";                  // the tutorial note that stops
constexpr const char* kEventNewGame = "newGame";
constexpr const char* kEventGoOnGame = "goOnGame";
constexpr const char* kEventResurgence = "resurgence";
constexpr const char* kEventPerfect = "perfect";
constexpr const char* kEventGameOver = "GameOver";
constexpr const char* kEventCool = "cool";
constexpr const char* kEventPass = "pass";
constexpr const char* kEventMiss = "miss";                    // the missed note
// The 17 in the order the play layers register them.
constexpr const char* kRunEventNames[] = {
    kEventLongStart, kEventChangeBpm, kEventRoleJump, kEventLongOver,
    kEventRoleDoubleHit, kEventRoleDoubleHitOver, kEventFlyEffect, kEventUpdateMaps,
    kEventPause, kEventNewGame, kEventGoOnGame, kEventResurgence,
    kEventPerfect, kEventGameOver, kEventCool, kEventPass,
    kEventMiss,
};

// ---- Social screens (social) -----------------------------------------------------------------
// The community popup closed.
constexpr const char* kNotificationKtViewDidDisappear = "NOTIFICATION_KT_VIEW_DID_DISAPPEAR_CALLBACK";
// The about screen's closing animation ended: a custom event, not a notification.
constexpr const char* kEventBackSetting = "backSetting";

// ---- The main menu's observers (menus/GameMenuScene) -----------------------------------------
// The loved-songs dialog closed on a song: the menu turns to the world level.
constexpr const char* kNotificationGoToWorldLevel = "goToWorldLevel";
// The community has news (nothing posts it in this system).
constexpr const char* kNotificationKtHasNew = "NOTIFICATION_KT_HAS_NEW_CALLBACK";
