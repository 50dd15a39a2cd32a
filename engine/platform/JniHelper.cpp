/*
 * Connects C++ to the Java VM: it holds the VM and the activity, hands each thread its JNI
 * environment, looks up methods and converts strings and maps. Lookups run from getEnv through
 * FindClass to a method ID and fill the JniMethodInfo that the typed calls in the header use.
 * setJavaVM must come before setActivity, which needs an environment to make its reference. JNI
 * permits very few calls while an exception is pending, so failures are cleared on the spot and
 * reported as null, false or an empty string.
 */
#include "engine/platform/JniHelper.h"

#include "engine/base/Log.h"

namespace eng {

namespace {

JavaVM* gJavaVM = nullptr;
unsigned gLookupsWithoutVm = 0;
jobject gActivity = nullptr;  // a global reference

// Detaches a thread that getEnv attached, when the thread ends: the VM keeps a record of every
// attached thread and would wait for it at shutdown.
struct AttachedThread {
    // Stays null on threads that Java attached itself, so those are not detached here.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread tAttached;

constexpr char32_t kReplacement = 0xFFFD;

// Does no checking: callers must have replaced surrogates and values past U+10FFFF. U+20AC takes
// the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i` and moves past it; overlong forms, surrogates, values past
// U+10FFFF and cut sequences give U+FFFD and skip one byte.
char32_t decodeUtf8(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // Lead bytes 0x80 to 0xBF are continuation bytes and get length 0. Leads above 0xF4 could only
    // encode values past U+10FFFF.
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > s.size()) {
        ++i;
        return kReplacement;
    }
    // The mask keeps the lead's payload bits: 5 for length 2, 4 for length 3 and 3 for length 4.
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is decoded on its own:
            // E2 41 42 gives U+FFFD, "A", "B".
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Indexed by length, the smallest value that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return c;
}

std::string dictionaryText(const Value& value) {
    switch (value.getType()) {
        case Value::Type::String: return value.asString();
        case Value::Type::Int: return std::to_string(value.asInt());
        case Value::Type::Map: return "Dictionary";
        case Value::Type::Vector: return "Array";
        default: return "Unknown Object";
    }
}

}  // namespace

JniHelper::LocalRefs::~LocalRefs() {
    // Releasing by hand matters on attached native threads: they do not return to Java, which
    // would free local references, so these would pile up until the thread detaches.
    for (auto it = refs_.rbegin(); it != refs_.rend(); ++it) env_->DeleteLocalRef(*it);
}

void JniHelper::setJavaVM(JavaVM* vm) {
    if (vm != gJavaVM) gActivity = nullptr;  // a reference of another VM means nothing here
    gJavaVM = vm;
    gLookupsWithoutVm = 0;
}

JavaVM* JniHelper::getJavaVM() { return gJavaVM; }

unsigned JniHelper::getLookupsWithoutVm() { return gLookupsWithoutVm; }

JNIEnv* JniHelper::getEnv() {
    if (!gJavaVM) {
        ++gLookupsWithoutVm;
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint state = gJavaVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // The usual path, for a thread already attached. The environment is valid on this thread only
    // and must not be handed to another.
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) {
        eng::log("JniHelper: the Java VM refused this thread's environment (%d)", static_cast<int>(state));
        return nullptr;
    }
    if (gJavaVM->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        eng::log("JniHelper: cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Recorded only after a successful attach, so the thread's exit detaches what was attached
    // here.
    tAttached.vm = gJavaVM;
    return env;
}

void JniHelper::setActivity(jobject activity) {
    JNIEnv* env = getEnv();
    if (!env) return;
    if (gActivity) env->DeleteGlobalRef(gActivity);
    // A local reference from Java dies when the native call returns, so a global one is kept.
    // Passing null drops the activity.
    gActivity = activity ? env->NewGlobalRef(activity) : nullptr;
}

jobject JniHelper::getActivity() { return gActivity; }

bool JniHelper::clearException(JNIEnv* env, const char* className, const char* methodName) {
    if (!env || !env->ExceptionCheck()) return false;
    // The throwable is fetched before the clear, which would lose it, and the clear comes before
    // toString, which may not be called with an exception pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (className && methodName && thrown) {
        std::string what = "an exception";
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // toString may throw as well, and then the general wording stays. The conversion
            // clears its own errors without naming a method, so it cannot start this logging
            // again.
            if (!env->ExceptionCheck()) what = jstring2string(env, text);
            if (text) env->DeleteLocalRef(text);
        }
        // Covers whatever the class lookup, the method lookup or toString raised.
        env->ExceptionClear();
        if (throwable) env->DeleteLocalRef(throwable);
        eng::log("JniHelper: %s.%s threw %s; taking its fallback", className, methodName, what.c_str());
    }
    if (thrown) env->DeleteLocalRef(thrown);
    return true;
}

namespace {
// Class and method lookup shared by static and instance methods; a failed lookup clears the
// Java error it raised and leaves no local reference behind.
bool lookUpMethod(JNIEnv* env, JniMethodInfo& info, const char* className, const char* methodName,
                  const char* signature, bool isStatic) {
    // A null env is the ordinary answer without a VM, so it is a quiet miss.
    if (!env || !className || !methodName || !signature) return false;
    jclass cls = env->FindClass(className);
    if (!cls) {
        JniHelper::clearException(env);
        return false;
    }
    jmethodID method = isStatic ? env->GetStaticMethodID(cls, methodName, signature)
                                : env->GetMethodID(cls, methodName, signature);
    if (!method) {
        JniHelper::clearException(env);
        env->DeleteLocalRef(cls);
        return false;
    }
    // info is filled only once everything was found, so a failed lookup leaves the caller's struct
    // untouched. The class reference passes to the caller here.
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}
}  // namespace

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    return lookUpMethod(getEnv(), info, className, methodName, signature, true);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature) {
    return lookUpMethod(getEnv(), info, className, methodName, signature, false);
}

std::string JniHelper::jstring2string(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    // Reads UTF-16 units because JNI's own UTF calls use a modified UTF-8, which writes zero as
    // two bytes and encodes each half of a surrogate pair separately.
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearException(env)) return std::string();
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Each half carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i then passes over the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;  // a lone surrogate has no UTF-8 form
        }
        appendUtf8(out, c);
    }
    return out;
}

std::string JniHelper::jstring2string(jstring text) { return jstring2string(getEnv(), text); }

jstring JniHelper::newString(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    std::u16string units;
    // UTF-16 never needs more units than UTF-8 has bytes, so this one reservation is enough.
    units.reserve(utf8.size());
    // The loop has no step of its own; decodeUtf8 moves i by at least one byte each time.
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = decodeUtf8(utf8, i);
        if (c >= 0x10000) {
            // The reverse of the joining above: 0x1F600 leaves 0xF600, whose top bits 0x3D give
            // D83D and low bits 0x200 give DE00.
            c -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (c >> 10));
            units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    // The explicit length keeps zero characters. A null result comes with a pending exception,
    // which the caller has to clear.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

jobject JniHelper::hashMapFromDictionary(JNIEnv* env, const JniDictionary& dictionary) {
    if (!env) return nullptr;
    jclass mapClass = env->FindClass("java/util/HashMap");
    if (!mapClass) {
        clearException(env);
        return nullptr;
    }
    LocalRefs refs(env);
    // Only the class goes into refs. The map is returned as a local reference, so its release is
    // the caller's task.
    refs.keep(static_cast<jobject>(mapClass));
    jmethodID init = env->GetMethodID(mapClass, "<init>", "(I)V");
    jmethodID put = env->GetMethodID(mapClass, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
    if (!init || !put) {
        clearException(env);
        return nullptr;
    }
    jobject map = env->NewObject(mapClass, init, static_cast<jint>(1));
    if (clearException(env, "java/util/HashMap", "<init>") || !map) return nullptr;
    for (const auto& [key, value] : dictionary) {
        jstring jkey = newString(env, key);
        jstring jvalue = newString(env, dictionaryText(value));
        if (jkey && jvalue) {
            // put returns the value a repeated key had before, so the later entry wins and the old
            // value's reference is released.
            jobject previous = env->CallObjectMethod(map, put, jkey, jvalue);
            if (previous) env->DeleteLocalRef(previous);
        }
        // Released on every pass, because the VM's room for local references is limited and a long
        // dictionary could fill it.
        if (jkey) env->DeleteLocalRef(jkey);
        if (jvalue) env->DeleteLocalRef(jvalue);
        // Also catches a string that could not be made. One failure gives up the whole map, so no
        // partly filled one is returned.
        if (clearException(env, "java/util/HashMap", "put")) {
            env->DeleteLocalRef(map);
            return nullptr;
        }
    }
    return map;
}

}  // namespace eng
