// The native entries the app's Android side calls, exported unmangled under their JNI names
// ("Java_" + class path with "_" for "/" + "_" + method). They run on the GL thread; those
// that touch scenes hand their work to the frame loop through a 0.2 s delayed action on the
// running scene. Also the configuration dictionary they hand to Java.
#pragma once

#include <jni.h>

#include "engine/platform/JniHelper.h"

namespace jni_entries {
// The ids and keys of the ad, community, messaging and analytics services and the channel
// name, in the order the Java side expects them. Values come from the build settings; some are
// secrets: never log them.
eng::JniDictionary configDictionary();
}  // namespace jni_entries

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

JNIEXPORT jboolean JNICALL Java_com_framework_common_Common_isNativeAdEnable(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_framework_common_Share_nativeShareSuccessNotification(JNIEnv* env, jclass cls);
JNIEXPORT jstring JNICALL Java_com_framework_common_Share_nativeGetWritablePath(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_framework_common_ReplayVideo_nativegetStartScreenCallback(JNIEnv* env, jclass cls,
                                                                                          jboolean started);
// Declared on the activity class, java_bridge::kActivityClass.
JNIEXPORT void JNICALL Java_com_framework_common_GameActivity_nativeExitGame(JNIEnv* env, jclass cls);
// An app download's progress: bytes so far, total bytes, a status text (read and dropped).
JNIEXPORT void JNICALL Java_com_tovask_download_DownloadManger_nativeUpdateProgress(JNIEnv* env, jclass cls,
                                                                                    jlong downloadedBytes,
                                                                                    jlong totalBytes, jstring text);
JNIEXPORT void JNICALL Java_com_framework_common_AdsMgr_nativeVideoCompleted(JNIEnv* env, jclass cls,
                                                                             jboolean completed);
JNIEXPORT void JNICALL Java_com_framework_common_AdsMgr_nativeOnADClosed(JNIEnv* env, jclass cls);
JNIEXPORT jobject JNICALL Java_com_framework_common_GlobalDefine_nativeGetConfig(JNIEnv* env, jclass cls);

JNIEXPORT void JNICALL Java_com_example_expansion_downloader_ObbNativeHelper_refreshDownloadPercent(
    JNIEnv* env, jclass cls, jlong totalBytes, jlong downloadedBytes, jfloat speed);
JNIEXPORT void JNICALL Java_com_example_expansion_downloader_ObbNativeHelper_downFailed(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_example_expansion_downloader_ObbNativeHelper_initUnzipUI(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_example_expansion_downloader_ObbNativeHelper_refreshUnzipPercent(JNIEnv* env,
                                                                                                jclass cls,
                                                                                                jfloat percent);
JNIEXPORT void JNICALL Java_com_example_expansion_downloader_ObbNativeHelper_unzipCompleted(JNIEnv* env, jclass cls);

}  // extern "C"
