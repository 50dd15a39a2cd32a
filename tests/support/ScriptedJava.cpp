/*
 * Plays the Java side of JNI without a VM. A table of C functions forwards the entries the bridge
 * needs to the active ScriptedJava and aborts on the rest. Each static call is turned into text,
 * recorded, and then answered from the script; without a fitting answer it returns zero, false or
 * null. References are addresses of Objects owned by the instance, and a separate set of live
 * handles decides which of them still resolve. Construct the instance before the bridge is used,
 * because that is what installs the VM.
 */
#include "tests/support/ScriptedJava.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "engine/platform/JniHelper.h"

namespace testing_support {

// Stands behind every reference handed out: a jclass, jstring or jthrowable is the address of one
// of these, and `kind` tells which fields mean something. Kind Other has neither name nor text and
// is recorded as "object".
struct ScriptedJava::Object {
    enum class Kind { Class, String, Throwable, Other };
    Kind kind = Kind::Other;
    std::string className;  // a class's path, or a throwable's
    std::u16string text;    // a string's units, or a throwable's message
};

// A jmethodID is the address of one of these, so the container holding them must not move its
// elements as it grows.
struct ScriptedJava::Method {
    std::string className;
    std::string name;
    std::string signature;
};

// The type stored matters: it has to fit the return type of the method called, as callStatic does
// not convert between them.
struct ScriptedJava::Answer {
    struct Throw {
        std::string message;
    };
    std::variant<bool, int, long long, std::string, Throw> value;
};

// A call prints like com/framework/common/Share.open(I)V("3"): path, method, descriptor, then the
// quoted arguments. Quotes inside an argument are not escaped.
std::ostream& operator<<(std::ostream& out, const JavaCall& call) {
    out << call.className << "." << call.method << call.signature << "(";
    for (size_t i = 0; i < call.args.size(); ++i) out << (i ? ", " : "") << '"' << call.args[i] << '"';
    return out << ")";
}

namespace {

// JNI functions are plain C pointers with no room for an instance, so they find theirs here. The
// instance constructed last is the active one.
ScriptedJava* gActive = nullptr;

// Converts through the bridge's own helper, so scripted text takes the same path as the text the
// app sends. The temporary reference is deleted so that it does not stay live. Without an active
// instance the result is empty.
std::u16string toUnits(const std::string& utf8) {
    JNIEnv* env = gActive ? gActive->env() : nullptr;
    std::u16string units;
    if (!env) return units;
    jstring s = eng::JniHelper::newString(env, utf8);
    units = gActive->object(s)->text;
    env->DeleteLocalRef(s);
    return units;
}

std::string toUtf8(const std::u16string& units) {
    JNIEnv* env = gActive->env();
    auto s = static_cast<jstring>(
        gActive->newString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size())));
    std::string out = eng::JniHelper::jstring2string(env, s);
    env->DeleteLocalRef(s);
    return out;
}

// Java's String.valueOf of a float or double, near enough for the calls the bridge makes.
std::string javaNumber(double v) {
    char buffer[64];
    // Nine significant digits: 3 becomes "3.0" and the float 0.1 becomes "0.100000001". The
    // letters searched for keep ".0" off exponents, "inf" and "nan".
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    std::string text = buffer;
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

// The argument types of a descriptor "(ZLjava/lang/String;I)V", one code each ('L' for any
// object, '[' for any array), and its return type.
std::vector<char> argumentCodes(const std::string& signature, char& returns) {
    std::vector<char> codes;
    size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        bool array = false;
        while (signature[i] == '[') {
            array = true;
            ++i;
        }
        char c = signature[i];
        if (c == 'L') i = signature.find(';', i);
        codes.push_back(array ? '[' : c);
        ++i;
    }
    returns = i + 1 < signature.size() ? signature[i + 1] : 'V';
    return codes;
}

// ---- The JNI function table: every entry the bridge does not use aborts with its slot.

[[noreturn]] void unsupported() {
    std::fprintf(stderr, "ScriptedJava: a JNI function the scripted Java side does not serve was called\n");
    std::abort();
}

jint JNICALL getVersion(JNIEnv*) { return JNI_VERSION_1_6; }
jclass JNICALL findClass(JNIEnv*, const char* name) { return gActive->findClass(name); }
// Leaves the exception pending, as JNI does; the caller has to clear it with ExceptionClear.
jthrowable JNICALL exceptionOccurred(JNIEnv*) { return gActive->takePending(); }
void JNICALL exceptionClear(JNIEnv*) { gActive->clearPending(); }
jboolean JNICALL exceptionCheck(JNIEnv*) { return gActive->pending() ? JNI_TRUE : JNI_FALSE; }
// The global reference is the same handle, not a new one, so it stops resolving once
// DeleteLocalRef is called on that handle.
jobject JNICALL newGlobalRef(JNIEnv*, jobject ref) { return ref; }
void JNICALL deleteGlobalRef(JNIEnv*, jobject) {}
void JNICALL deleteLocalRef(JNIEnv*, jobject ref) { gActive->deleteLocal(ref); }
jmethodID JNICALL getMethodID(JNIEnv*, jclass cls, const char* name, const char* sig) {
    return gActive->findMethod(cls, name, sig, false);
}
jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass cls, const char* name, const char* sig) {
    return gActive->findMethod(cls, name, sig, true);
}
jobject JNICALL callObjectMethodV(JNIEnv*, jobject target, jmethodID method, va_list) {
    return gActive->callInstanceObject(target, method);
}
jobject JNICALL callObjectMethodA(JNIEnv*, jobject target, jmethodID method, const jvalue*) {
    return gActive->callInstanceObject(target, method);
}
// Constructor arguments are not read and nothing is recorded; the caller gets a blank object of
// kind Other.
jobject JNICALL newObjectV(JNIEnv*, jclass, jmethodID, va_list) {
    return gActive->makeLocal(std::make_unique<ScriptedJava::Object>());
}
// Static calls are served in the jvalue-array form alone; the variadic and va_list forms end in
// unsupported(). The result is dropped here, but the call is still recorded and may still raise.
void JNICALL callStaticVoidMethodA(JNIEnv*, jclass, jmethodID method, const jvalue* args) {
    gActive->callStatic(method, args);
}
jboolean JNICALL callStaticBooleanMethodA(JNIEnv*, jclass, jmethodID method, const jvalue* args) {
    return gActive->callStatic(method, args).z;
}
jint JNICALL callStaticIntMethodA(JNIEnv*, jclass, jmethodID method, const jvalue* args) {
    return gActive->callStatic(method, args).i;
}
jlong JNICALL callStaticLongMethodA(JNIEnv*, jclass, jmethodID method, const jvalue* args) {
    return gActive->callStatic(method, args).j;
}
jobject JNICALL callStaticObjectMethodA(JNIEnv*, jclass, jmethodID method, const jvalue* args) {
    return gActive->callStatic(method, args).l;
}
jstring JNICALL newString(JNIEnv*, const jchar* units, jsize length) {
    return static_cast<jstring>(gActive->newString(units, length));
}
jsize JNICALL getStringLength(JNIEnv*, jstring s) {
    auto* o = gActive->object(s);
    return o ? static_cast<jsize>(o->text.size()) : 0;
}
void JNICALL getStringRegion(JNIEnv*, jstring s, jsize start, jsize length, jchar* out) {
    auto* o = gActive->object(s);
    // The sum is taken in size_t so that it cannot overflow a jsize. With 5 units, start 3 and
    // length 2 are copied, while length 3 raises and leaves `out` untouched.
    if (!o || start < 0 || length < 0 || static_cast<size_t>(start) + static_cast<size_t>(length) > o->text.size()) {
        gActive->outOfBounds();
        return;
    }
    std::memcpy(out, o->text.data() + start, static_cast<size_t>(length) * sizeof(jchar));
}

jint JNICALL destroyVm(JavaVM*) { return JNI_OK; }
jint JNICALL attach(JavaVM*, void** penv, void*) {
    *penv = gActive->env();
    return JNI_OK;
}
jint JNICALL detach(JavaVM*) { return JNI_OK; }
// Every thread counts as attached already, and the version asked for is not checked.
jint JNICALL getEnv(JavaVM*, void** penv, jint) {
    *penv = gActive->env();
    return JNI_OK;
}

JNINativeInterface_ makeFunctions() {
    JNINativeInterface_ f;
    void** slots = reinterpret_cast<void**>(&f);
    // Fill first, then overwrite: a slot not assigned below keeps the abort instead of an
    // undefined pointer. To serve another JNI function, write it above and assign it here.
    for (size_t i = 0; i < sizeof f / sizeof(void*); ++i) slots[i] = reinterpret_cast<void*>(&unsupported);
    f.GetVersion = getVersion;
    f.FindClass = findClass;
    f.ExceptionOccurred = exceptionOccurred;
    f.ExceptionClear = exceptionClear;
    f.ExceptionCheck = exceptionCheck;
    f.NewGlobalRef = newGlobalRef;
    f.DeleteGlobalRef = deleteGlobalRef;
    f.DeleteLocalRef = deleteLocalRef;
    f.GetMethodID = getMethodID;
    f.GetStaticMethodID = getStaticMethodID;
    f.CallObjectMethodV = callObjectMethodV;
    f.CallObjectMethodA = callObjectMethodA;
    f.NewObjectV = newObjectV;
    f.CallStaticVoidMethodA = callStaticVoidMethodA;
    f.CallStaticBooleanMethodA = callStaticBooleanMethodA;
    f.CallStaticIntMethodA = callStaticIntMethodA;
    f.CallStaticLongMethodA = callStaticLongMethodA;
    f.CallStaticObjectMethodA = callStaticObjectMethodA;
    f.NewString = newString;
    f.GetStringLength = getStringLength;
    f.GetStringRegion = getStringRegion;
    return f;
}

const JNINativeInterface_ kFunctions = makeFunctions();
// Filled by position: three reserved slots, then destroy, attach, detach, get the environment, and
// attach as daemon, which shares the plain attach.
const JNIInvokeInterface_ kInvoke = {nullptr, nullptr, nullptr, destroyVm, attach, detach, getEnv, attach};

}  // namespace

ScriptedJava::ScriptedJava() {
    env_.functions = &kFunctions;
    vm_.functions = &kInvoke;
    // The tables and the active pointer are in place before the bridge learns of the VM, as any
    // call it makes from then on goes through both.
    gActive = this;
    eng::JniHelper::setJavaVM(&vm_);
}

ScriptedJava::~ScriptedJava() {
    // Both checks leave a newer instance installed if one has taken over since.
    if (eng::JniHelper::getJavaVM() == &vm_) eng::JniHelper::setJavaVM(nullptr);
    if (gActive == this) gActive = nullptr;
}

ScriptedJava* ScriptedJava::active() { return gActive; }

// A key is "class/path.method", or that plus "|" and the text of the first argument. A later
// answer for the same key replaces the earlier one. Methods returning a long need the long long
// overload, as an int answer gives them 0.
void ScriptedJava::answer(const std::string& key, bool value) { answers_[key] = Answer{value}; }
void ScriptedJava::answer(const std::string& key, int value) { answers_[key] = Answer{value}; }
void ScriptedJava::answer(const std::string& key, long long value) { answers_[key] = Answer{value}; }
void ScriptedJava::answer(const std::string& key, const std::string& value) { answers_[key] = Answer{value}; }
void ScriptedJava::answerThrow(const std::string& key, const std::string& message) {
    answers_[key] = Answer{Answer::Throw{message}};
}
// A class path alone makes the class lookup fail; "class/path.method" makes the method lookup
// fail, static or not.
void ScriptedJava::missing(const std::string& key) { missing_.insert(key); }

// Takes the plain "class/path.method" key; the form with "|" that answers accept matches nothing
// here.
std::vector<JavaCall> ScriptedJava::callsOf(const std::string& key) const {
    std::vector<JavaCall> out;
    for (const JavaCall& call : calls_) {
        if (call.className + "." + call.method == key) out.push_back(call);
    }
    return out;
}

// The handle is the heap address, which stays the same when the owning pointer moves into objects_
// and when that list grows.
jobject ScriptedJava::makeLocal(std::unique_ptr<Object> made) {
    auto ref = reinterpret_cast<jobject>(made.get());
    objects_.push_back(std::move(made));
    live_.insert(ref);
    return ref;
}

ScriptedJava::Object* ScriptedJava::object(jobject ref) const {
    // A handle that is no longer live is as unusable as a deleted reference on a phone.
    return ref && live_.count(ref) ? reinterpret_cast<Object*>(ref) : nullptr;
}

// Only the handle dies. The Object stays owned by objects_, so its address is not reused and a
// stale handle cannot come to mean a newer object. Deleting null or the same handle twice does
// nothing.
void ScriptedJava::deleteLocal(jobject ref) { live_.erase(ref); }

void ScriptedJava::raise(const std::string& className, const std::string& message) {
    auto thrown = std::make_unique<Object>();
    thrown->kind = Object::Kind::Throwable;
    thrown->className = className;
    thrown->text = toUnits(message);
    auto* raw = thrown.get();
    objects_.push_back(std::move(thrown));
    // The throwable is not live yet: object() resolves it only after takePending has handed it
    // out. A second raise replaces the pending one.
    pending_ = reinterpret_cast<jthrowable>(raw);
}

void ScriptedJava::outOfBounds() { raise("java/lang/StringIndexOutOfBoundsException", "string region"); }

jthrowable ScriptedJava::takePending() {
    if (!pending_) return nullptr;
    live_.insert(pending_);  // ExceptionOccurred hands out a new local reference
    return pending_;
}

jclass ScriptedJava::findClass(const char* name) {
    if (missing_.count(name)) {
        raise("java/lang/NoClassDefFoundError", name);
        return nullptr;
    }
    // Each lookup makes a new class object, so two handles for one path differ; compare their
    // names, not the handles.
    auto cls = std::make_unique<Object>();
    cls->kind = Object::Kind::Class;
    cls->className = name;
    return static_cast<jclass>(makeLocal(std::move(cls)));
}

jmethodID ScriptedJava::findMethod(jclass cls, const char* name, const char* signature, bool isStatic) {
    Object* owner = object(cls);
    // A dead handle or one that is no class aborts the test at once, since no Java exception would
    // describe it.
    if (!owner || owner->kind != Object::Kind::Class) unsupported();
    if (missing_.count(owner->className + "." + name)) {
        raise("java/lang/NoSuchMethodError", name);
        return nullptr;
    }
    (void)isStatic;
    // The class name is copied, so the method id goes on working after the class reference is
    // deleted. Any name not marked missing resolves, with whatever descriptor was given.
    methods_.push_back(Method{owner->className, name, signature});
    return reinterpret_cast<jmethodID>(&methods_.back());
}

jobject ScriptedJava::newString(const jchar* units, jsize length) {
    auto s = std::make_unique<Object>();
    s->kind = Object::Kind::String;
    s->text.assign(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length));
    return makeLocal(std::move(s));
}

// The narrower key wins. With answers for "A.b|x" and "A.b", the call b("x", "y") gets the first,
// while b("z") and b() get the second. The first argument is compared in its recorded text form,
// such as "true" or "3".
const ScriptedJava::Answer* ScriptedJava::scripted(const std::string& key, const std::vector<std::string>& args) const {
    if (!args.empty()) {
        auto narrow = answers_.find(key + "|" + args.front());
        if (narrow != answers_.end()) return &narrow->second;
    }
    auto it = answers_.find(key);
    return it == answers_.end() ? nullptr : &it->second;
}

jvalue ScriptedJava::callStatic(jmethodID id, const jvalue* args) {
    const Method& method = *reinterpret_cast<const Method*>(id);
    char returns = 'V';
    std::vector<char> codes = argumentCodes(method.signature, returns);
    JavaCall call{method.className, method.name, method.signature, {}};
    for (size_t i = 0; i < codes.size(); ++i) {
        // A jvalue is a union, so the descriptor's code alone tells which member was set. Arrays
        // and objects other than strings become "object"; null and dead handles become "null".
        const jvalue& v = args[i];
        switch (codes[i]) {
            case 'Z': call.args.push_back(v.z ? "true" : "false"); break;
            case 'B': call.args.push_back(std::to_string(v.b)); break;
            case 'C': call.args.push_back(toUtf8(std::u16string(1, static_cast<char16_t>(v.c)))); break;
            case 'S': call.args.push_back(std::to_string(v.s)); break;
            case 'I': call.args.push_back(std::to_string(v.i)); break;
            case 'J': call.args.push_back(std::to_string(static_cast<long long>(v.j))); break;
            case 'F': call.args.push_back(javaNumber(v.f)); break;
            case 'D': call.args.push_back(javaNumber(v.d)); break;
            default: {
                Object* o = object(v.l);
                if (!o) call.args.push_back("null");
                else if (o->kind == Object::Kind::String) call.args.push_back(toUtf8(o->text));
                else call.args.push_back("object");
            }
        }
    }
    // Recorded before the answer is looked up, so calls that throw or have no answer are in the
    // record too.
    calls_.push_back(call);

    jvalue result;
    // The whole union is cleared, so an unanswered call reads as false, 0 or null whichever member
    // the caller takes.
    std::memset(&result, 0, sizeof result);
    const Answer* answer = scripted(method.className + "." + method.name, call.args);
    if (!answer) return result;
    if (auto* thrown = std::get_if<Answer::Throw>(&answer->value)) {
        raise("java/lang/RuntimeException", thrown->message);
        return result;
    }
    // An answer of another type than the return type is passed over and the zero result stands.
    // The same goes for return types with no case here, such as float or array.
    switch (returns) {
        case 'Z':
            if (auto* b = std::get_if<bool>(&answer->value)) result.z = *b ? JNI_TRUE : JNI_FALSE;
            break;
        case 'I':
            if (auto* i = std::get_if<int>(&answer->value)) result.i = *i;
            break;
        case 'J':
            if (auto* j = std::get_if<long long>(&answer->value)) result.j = *j;
            break;
        case 'L':
            if (auto* s = std::get_if<std::string>(&answer->value)) {
                std::u16string units = toUnits(*s);
                // The string is a new live local reference, which the caller deletes like one from
                // a real VM.
                result.l = newString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
            }
            break;
        default: break;
    }
    return result;
}

// Instance calls are not recorded. Apart from toString on a live throwable, they return null.
jobject ScriptedJava::callInstanceObject(jobject target, jmethodID id) {
    const Method& method = *reinterpret_cast<const Method*>(id);
    Object* o = object(target);
    // Throwable.toString, which the bridge asks for to log what a call threw.
    if (o && o->kind == Object::Kind::Throwable && method.name == "toString") {
        std::string name = o->className;
        // Turns the path into Java's dotted name: java/lang/RuntimeException with the message
        // "boom" reads "java.lang.RuntimeException: boom".
        for (char& c : name) c = c == '/' ? '.' : c;
        std::u16string text = toUnits(name + ": ") + o->text;
        return newString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    }
    return nullptr;
}

}  // namespace testing_support
