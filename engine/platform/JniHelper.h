// Calls from C++ into the app's Java side: the VM, the current thread's JNI environment, method
// lookup by class path, name and signature, UTF-8 string conversion and typed static calls that
// release every local reference they make. Without a VM (the desktop host) every lookup fails
// quietly and each call returns its fallback. All static; the VM belongs to the Java side.
#pragma once

#include <jni.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Value.h"

namespace eng {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a local reference, released by the caller
    jmethodID methodID = nullptr;
};

// An ordered string dictionary, the form in which C++ hands a map to Java.
using JniDictionary = std::vector<std::pair<std::string, Value>>;

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment; a thread the VM does not know is attached (and detached
    // again when it ends). Null without a VM.
    static JNIEnv* getEnv();
    // How many times getEnv found no VM since setJavaVM last changed it: the calls that took
    // their fallbacks because there was no Java side at all.
    static unsigned getLookupsWithoutVm();

    // The app's activity object, handed over by the Java side at start-up (a global reference
    // is kept). Null until then.
    static void setActivity(jobject activity);
    static jobject getActivity();

    // Lookups: false when the VM, the class or the method is missing; the Java error such a
    // miss raises is cleared. On success info.classID is a local reference to release.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);
    static bool getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature);

    // Clears a pending Java exception; true when there was one. Given the method that threw, the
    // exception is logged (a lookup miss passes none: a missing class is an everyday answer).
    static bool clearException(JNIEnv* env, const char* className = nullptr, const char* methodName = nullptr);

    // Java strings hold UTF-16; these convert exactly (surrogate pairs included). Malformed
    // input becomes U+FFFD instead of reaching the VM, which would abort on it.
    static std::string jstring2string(JNIEnv* env, jstring text);
    static std::string jstring2string(jstring text);
    static jstring newString(JNIEnv* env, const std::string& utf8);

    // A new java.util.HashMap with the dictionary's entries put in order: strings as they are,
    // integers in decimal, "Dictionary" and "Array" for nested containers and "Unknown Object"
    // for anything else. Null when the class is missing.
    static jobject hashMapFromDictionary(JNIEnv* env, const JniDictionary& dictionary);

    // Typed static calls: the fallback when the class or method is missing or the call threw.
    template <typename... Args>
    static bool callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
                                     const Args&... args);
    template <typename... Args>
    static bool callStaticBooleanMethod(const char* className, const char* methodName,
                                        const char* signature, const Args&... args);
    template <typename... Args>
    static int callStaticIntMethod(int fallback, const char* className, const char* methodName,
                                   const char* signature, const Args&... args);
    template <typename... Args>
    static long long callStaticLongMethod(const char* className, const char* methodName,
                                          const char* signature, const Args&... args);
    template <typename... Args>
    static std::string callStaticStringMethod(const char* className, const char* methodName,
                                              const char* signature, const Args&... args);

    // Local references made while a call is prepared; released when it goes out of scope.
    class LocalRefs {
    public:
        explicit LocalRefs(JNIEnv* env) : env_(env) {}
        ~LocalRefs();
        LocalRefs(const LocalRefs&) = delete;
        LocalRefs& operator=(const LocalRefs&) = delete;
        template <typename T>
        T keep(T ref) {
            if (ref) refs_.push_back(ref);
            return ref;
        }
        JNIEnv* env() const { return env_; }

    private:
        JNIEnv* env_;
        std::vector<jobject> refs_;
    };

private:
    static jvalue arg(LocalRefs&, bool v) { jvalue j; j.z = v ? JNI_TRUE : JNI_FALSE; return j; }
    static jvalue arg(LocalRefs&, int v) { jvalue j; j.i = v; return j; }
    static jvalue arg(LocalRefs&, long v) { jvalue j; j.j = v; return j; }
    static jvalue arg(LocalRefs&, long long v) { jvalue j; j.j = v; return j; }
    static jvalue arg(LocalRefs&, float v) { jvalue j; j.f = v; return j; }
    static jvalue arg(LocalRefs&, double v) { jvalue j; j.d = v; return j; }
    static jvalue arg(LocalRefs&, jobject v) { jvalue j; j.l = v; return j; }
    static jvalue arg(LocalRefs& refs, const std::string& v) {
        jvalue j;
        j.l = refs.keep(newString(refs.env(), v));
        return j;
    }
    static jvalue arg(LocalRefs& refs, const char* v) { return arg(refs, std::string(v ? v : "")); }

    // Looks the method up, converts the arguments and returns what `call` makes of them; the
    // fallback when the lookup fails or Java throws (the exception is cleared).
    template <typename R, typename Call, typename... Args>
    static R invokeStatic(R fallback, const char* className, const char* methodName, const char* signature,
                          Call call, const Args&... args) {
        JniMethodInfo info;
        if (!getStaticMethodInfo(info, className, methodName, signature)) return fallback;
        LocalRefs refs(info.env);
        refs.keep(static_cast<jobject>(info.classID));
        std::array<jvalue, sizeof...(Args)> argv{{arg(refs, args)...}};
        if (clearException(info.env, className, methodName)) return fallback;  // a string could not be made
        R result = call(info, argv.data(), refs);
        if (clearException(info.env, className, methodName)) return fallback;
        return result;
    }
};

template <typename... Args>
bool JniHelper::callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
                                     const Args&... args) {
    return invokeStatic(
        false, className, methodName, signature,
        [](const JniMethodInfo& m, const jvalue* argv, LocalRefs&) {
            m.env->CallStaticVoidMethodA(m.classID, m.methodID, argv);
            return true;
        },
        args...);
}

template <typename... Args>
bool JniHelper::callStaticBooleanMethod(const char* className, const char* methodName, const char* signature,
                                        const Args&... args) {
    return invokeStatic(
        false, className, methodName, signature,
        [](const JniMethodInfo& m, const jvalue* argv, LocalRefs&) {
            return m.env->CallStaticBooleanMethodA(m.classID, m.methodID, argv) == JNI_TRUE;
        },
        args...);
}

template <typename... Args>
int JniHelper::callStaticIntMethod(int fallback, const char* className, const char* methodName,
                                   const char* signature, const Args&... args) {
    return invokeStatic(
        fallback, className, methodName, signature,
        [](const JniMethodInfo& m, const jvalue* argv, LocalRefs&) {
            return static_cast<int>(m.env->CallStaticIntMethodA(m.classID, m.methodID, argv));
        },
        args...);
}

template <typename... Args>
long long JniHelper::callStaticLongMethod(const char* className, const char* methodName, const char* signature,
                                          const Args&... args) {
    return invokeStatic(
        0LL, className, methodName, signature,
        [](const JniMethodInfo& m, const jvalue* argv, LocalRefs&) {
            return static_cast<long long>(m.env->CallStaticLongMethodA(m.classID, m.methodID, argv));
        },
        args...);
}

template <typename... Args>
std::string JniHelper::callStaticStringMethod(const char* className, const char* methodName,
                                              const char* signature, const Args&... args) {
    return invokeStatic(
        std::string(), className, methodName, signature,
        [className, methodName](const JniMethodInfo& m, const jvalue* argv, LocalRefs& refs) {
            jobject result = refs.keep(m.env->CallStaticObjectMethodA(m.classID, m.methodID, argv));
            // Nothing may touch the result while an exception is pending.
            if (clearException(m.env, className, methodName)) return std::string();
            return jstring2string(m.env, static_cast<jstring>(result));
        },
        args...);
}

}  // namespace eng
