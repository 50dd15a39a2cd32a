/*
 * Runs a Java VM inside the test process and links it with the program in both directions. The
 * first SetUp starts the VM and binds the native methods of the Java doubles to the program's
 * exported functions; later tests reuse it. Calls go out through JniHelper and are recorded by the
 * Recorder class, where calls() reads them back and the answer methods set what the doubles
 * return. fromJava goes the other way and enters the program from Java. What the VM prints is
 * collected under a mutex, and TearDown fails the test if it holds a warning.
 */
#include "tests/jvm/JvmHarness.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <sstream>

#include "engine/platform/JniHelper.h"

namespace testing_support {

namespace {

// Null until startVm succeeds, then kept for the rest of the process, because JNI does not support
// a second VM in one process.
JavaVM* gVm = nullptr;
std::mutex gVmOutputMutex;  // the VM may print from its own threads
std::string gVmOutput;
// Mangled names, added by startVm alone and not cleared between tests, so the result holds for the
// whole process.
std::vector<std::string> gUnbound;

// The VM's own printing (the -Xcheck:jni warnings among it) comes here instead of stdout.
jint JNICALL captureVmOutput(FILE*, const char* format, va_list args) {
    char buffer[4096];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard<std::mutex> lock(gVmOutputMutex);
    // vsnprintf returns the full length even when it cuts the text: for a message of 5000
    // characters n is 5000 but the buffer holds 4095 and the terminator. The limit keeps append
    // inside the buffer, and a negative n, an error, adds nothing.
    if (n > 0) gVmOutput.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
    return n;
}

// Every native method the doubles declare: the program must export an entry for each.
struct NativeMethod {
    const char* classPath;
    const char* method;
    const char* signature;
};
// A native method added to the doubles needs a row here, or it is neither bound nor reported. The
// signature has to match the Java declaration, because RegisterNatives looks the method up by name
// and signature.
constexpr NativeMethod kNatives[] = {
    {"com/framework/common/Common", "isNativeAdEnable", "()Z"},
    {"com/framework/common/Share", "nativeShareSuccessNotification", "()V"},
    {"com/framework/common/Share", "nativeGetWritablePath", "()Ljava/lang/String;"},
    {"com/framework/common/ReplayVideo", "nativegetStartScreenCallback", "(Z)V"},
    {"com/framework/common/GameActivity", "nativeExitGame", "()V"},
    {"com/tovask/download/DownloadManger", "nativeUpdateProgress", "(JJLjava/lang/String;)V"},
    {"com/framework/common/AdsMgr", "nativeVideoCompleted", "(Z)V"},
    {"com/framework/common/AdsMgr", "nativeOnADClosed", "()V"},
    {"com/framework/common/GlobalDefine", "nativeGetConfig", "()Ljava/util/HashMap;"},
    {"com/example/expansion/downloader/ObbNativeHelper", "refreshDownloadPercent", "(JJF)V"},
    {"com/example/expansion/downloader/ObbNativeHelper", "downFailed", "()V"},
    {"com/example/expansion/downloader/ObbNativeHelper", "initUnzipUI", "()V"},
    {"com/example/expansion/downloader/ObbNativeHelper", "refreshUnzipPercent", "(F)V"},
    {"com/example/expansion/downloader/ObbNativeHelper", "unzipCompleted", "()V"},
};

JNIEnv* startVm() {
    // The option below holds a bare pointer into this string, so the string must outlive the
    // creation of the VM.
    static std::string classPath = std::string("-Djava.class.path=") + BLENVIK_JAVA_CLASS_PATH;
    // Two of these work together: -Xcheck:jni makes the VM describe JNI misuse in text, and the
    // vfprintf hook brings that text to gVmOutput, where TearDown searches it.
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},  // the VM leaves the test runner's signals alone
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVmOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    // An option the VM does not know makes the start fail, so the JNI checks cannot be dropped
    // unnoticed.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        // Stays null on failure, so that SetUp does not take a VM that never started for a running
        // one.
        gVm = nullptr;
        return nullptr;
    }
    // Bind by symbol name what a phone's VM would find by the same name in the library.
    for (const auto& native : kNatives) {
        std::string name = jniEntryName(native.classPath, native.method);
        // Searches the symbols that the program and its loaded libraries export dynamically. A
        // function that is linked in but not exported is not found.
        void* entry = dlsym(RTLD_DEFAULT, name.c_str());
        jclass cls = env->FindClass(native.classPath);
        if (!entry || !cls) {
            gUnbound.push_back(name);
            // A failed FindClass leaves an exception pending, and the next pass may not call
            // FindClass again until it is cleared. A missing entry does not stop the start; a test
            // reads the list instead.
            env->ExceptionClear();
            continue;
        }
        JNINativeMethod method{const_cast<char*>(native.method), const_cast<char*>(native.signature), entry};
        if (env->RegisterNatives(cls, &method, 1) != JNI_OK) {
            env->ExceptionClear();
            gUnbound.push_back(name);
        }
        env->DeleteLocalRef(cls);
    }
    return env;
}

constexpr char kRecorder[] = "blenvik/testing/Recorder";

}  // namespace

// The VM pointer has to be set before the first helper call. It is set for each test, not just
// after the start, because a test may have unset it.
void JvmHarness::SetUp() {
    Harness::SetUp();
    if (!gVm) {
        ASSERT_NE(startVm(), nullptr) << "cannot start a Java VM with " << BLENVIK_JAVA_CLASS_PATH;
    }
    eng::JniHelper::setJavaVM(gVm);
    ASSERT_TRUE(eng::JniHelper::callStaticVoidMethod(kRecorder, "reset", "()V"))
        << "the Java doubles are not on the class path: " << BLENVIK_JAVA_CLASS_PATH;
    // Cleared last, so that text from the VM's start or an earlier test is not held against this
    // one.
    std::lock_guard<std::mutex> lock(gVmOutputMutex);
    gVmOutput.clear();
}

void JvmHarness::TearDown() {
    // A JNI misuse (a call with an exception pending, a wrong argument type) is a fault even
    // when the call happened to work.
    EXPECT_EQ(vmOutput().find("WARNING"), std::string::npos) << vmOutput();
    EXPECT_FALSE(env()->ExceptionCheck()) << "a Java exception was left pending";
    // Cleared after the check, since the VM is shared and a pending exception would spill into the
    // next test.
    env()->ExceptionClear();
    eng::JniHelper::setActivity(nullptr);
    Harness::TearDown();
}

JNIEnv* JvmHarness::env() { return eng::JniHelper::getEnv(); }

// The C++ type of the value picks the overload and with it the Java method and signature: bool
// goes as Z, int as I, long long as J.
void JvmHarness::answer(const std::string& key, bool value) {
    eng::JniHelper::callStaticVoidMethod(kRecorder, "answerBoolean", "(Ljava/lang/String;Z)V", key, value);
}
void JvmHarness::answer(const std::string& key, int value) {
    eng::JniHelper::callStaticVoidMethod(kRecorder, "answerInt", "(Ljava/lang/String;I)V", key, value);
}
void JvmHarness::answer(const std::string& key, long long value) {
    eng::JniHelper::callStaticVoidMethod(kRecorder, "answerLong", "(Ljava/lang/String;J)V", key, value);
}
// The value should be a std::string object: among these overloads a bare literal converts to bool
// first and would end up in answerBoolean.
void JvmHarness::answer(const std::string& key, const std::string& value) {
    eng::JniHelper::callStaticVoidMethod(kRecorder, "answerString", "(Ljava/lang/String;Ljava/lang/String;)V", key,
                                         value);
}
void JvmHarness::answerThrow(const std::string& key, const std::string& message) {
    eng::JniHelper::callStaticVoidMethod(kRecorder, "answerThrow", "(Ljava/lang/String;Ljava/lang/String;)V", key,
                                         message);
}

// An empty vector gives a Java array of length 0, not null. Each item's reference is released once
// the array holds it, so the length of the list is not bound by the room for local references.
void JvmHarness::answerList(const std::string& key, const std::vector<std::string>& values) {
    JNIEnv* e = env();
    jclass stringClass = e->FindClass("java/lang/String");
    jobjectArray array = e->NewObjectArray(static_cast<jsize>(values.size()), stringClass, nullptr);
    for (size_t i = 0; i < values.size(); ++i) {
        jstring item = eng::JniHelper::newString(e, values[i]);
        e->SetObjectArrayElement(array, static_cast<jsize>(i), item);
        e->DeleteLocalRef(item);
    }
    eng::JniHelper::callStaticVoidMethod(kRecorder, "answerStrings", "(Ljava/lang/String;[Ljava/lang/String;)V", key,
                                         static_cast<jobject>(array));
    e->DeleteLocalRef(array);
    e->DeleteLocalRef(stringClass);
}

// A line is class, method, signature and then the arguments, separated by tabs. If the count
// cannot be read, the fallback 0 gives an empty result.
std::vector<JavaCall> JvmHarness::calls() {
    std::vector<JavaCall> out;
    int count = eng::JniHelper::callStaticIntMethod(0, kRecorder, "count", "()I");
    for (int i = 0; i < count; ++i) {
        std::string line = eng::JniHelper::callStaticStringMethod(kRecorder, "call", "(I)Ljava/lang/String;", i);
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
        // getline yields no field after a final tab: "c", "m", "s" and a closing tab come out as
        // three fields. The empty one added here keeps an empty last argument.
        if (line.size() && line.back() == '\t') fields.push_back("");
        JavaCall call;
        if (fields.size() >= 3) {
            call.className = fields[0];
            call.method = fields[1];
            call.signature = fields[2];
            call.args.assign(fields.begin() + 3, fields.end());
        }
        // A line with fewer than three fields still adds an empty JavaCall, so positions match the
        // Recorder's numbering.
        out.push_back(call);
    }
    return out;
}

// The variable arguments must fit the signature, since nothing checks them at compile time: J
// needs a jlong, and F is read as a double. A failed ASSERT leaves this function only, and the
// test goes on after it.
void JvmHarness::fromJava(const char* method, const char* signature, ...) {
    JNIEnv* e = env();
    jclass cls = e->FindClass("blenvik/testing/FromJava");
    ASSERT_NE(cls, nullptr);
    jmethodID id = e->GetStaticMethodID(cls, method, signature);
    ASSERT_NE(id, nullptr) << method << signature;
    va_list args;
    va_start(args, signature);
    e->CallStaticVoidMethodV(cls, id, args);
    va_end(args);
    EXPECT_FALSE(e->ExceptionCheck()) << "FromJava." << method << " threw";
    // The exception has been reported just above; clearing it lets the test continue and keeps
    // TearDown from reporting it again.
    e->ExceptionClear();
    e->DeleteLocalRef(cls);
}

// Builds the short JNI name, without the suffix for overloaded methods. A slash becomes an
// underscore, so a real underscore has to become _1 to stay distinct: "a/b_c" with "d" gives
// Java_a_b_1c_d. Other characters pass unchanged, which suits names made of ASCII letters and
// digits.
std::string jniEntryName(const std::string& classPath, const std::string& method) {
    auto mangle = [](const std::string& part) {
        std::string out;
        for (char c : part) {
            if (c == '/') out += '_';
            else if (c == '_') out += "_1";
            else out += c;
        }
        return out;
    };
    return "Java_" + mangle(classPath) + "_" + mangle(method);
}

const std::vector<std::string>& JvmHarness::unboundEntries() { return gUnbound; }

// Returns a copy made under the lock, because a VM thread may append while the caller reads.
std::string JvmHarness::vmOutput() {
    std::lock_guard<std::mutex> lock(gVmOutputMutex);
    return gVmOutput;
}

}  // namespace testing_support
