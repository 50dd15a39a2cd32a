// A scripted Java side for the suites that run without a VM. It stands beneath the bridge as
// the VM and JNI environment that eng::JniHelper talks to, so the bridge's own lookups,
// string conversions and fallbacks still run. Every class and static method exists unless the
// test says it is missing; each static call is recorded with its arguments and answered by
// the script, keyed as the real VM's doubles are: "class/path.method", or
// "class/path.method|firstArg" for one first argument. Unscripted calls answer false, 0 or a
// null string. Installed by Harness::java() for the rest of one test; GL thread only.
#pragma once

#include <jni.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/JavaCall.h"

namespace testing_support {

class ScriptedJava {
public:
    ScriptedJava();
    ~ScriptedJava();
    ScriptedJava(const ScriptedJava&) = delete;
    ScriptedJava& operator=(const ScriptedJava&) = delete;

    // The environment to hand to a native entry, as the Java side would.
    JNIEnv* env() { return &env_; }

    void answer(const std::string& key, bool value);
    void answer(const std::string& key, int value);
    void answer(const std::string& key, long long value);
    void answer(const std::string& key, const std::string& value);
    void answer(const std::string& key, const char* value) { answer(key, std::string(value)); }
    // The call is recorded, then throws a RuntimeException with this message.
    void answerThrow(const std::string& key, const std::string& message);
    // "class/path" or "class/path.method": the lookup fails as for a class or method the app
    // does not have.
    void missing(const std::string& key);

    const std::vector<JavaCall>& calls() const { return calls_; }
    // The recorded calls of one "class/path.method".
    std::vector<JavaCall> callsOf(const std::string& key) const;
    void clearCalls() { calls_.clear(); }
    // Local references made and not yet deleted: the bridge must release every one.
    size_t liveLocalRefs() const { return live_.size(); }

    // Implementation, for the JNI function table.
    struct Object;
    struct Method;
    struct Answer;
    static ScriptedJava* active();
    jobject makeLocal(std::unique_ptr<Object> object);
    Object* object(jobject ref) const;
    jclass findClass(const char* name);
    jmethodID findMethod(jclass cls, const char* name, const char* signature, bool isStatic);
    void deleteLocal(jobject ref);
    jobject newString(const jchar* units, jsize length);
    jvalue callStatic(jmethodID method, const jvalue* args);
    jobject callInstanceObject(jobject target, jmethodID method);
    jthrowable pending() const { return pending_; }
    jthrowable takePending();
    void clearPending() { pending_ = nullptr; }
    void outOfBounds();

private:
    void raise(const std::string& className, const std::string& message);
    const Answer* scripted(const std::string& key, const std::vector<std::string>& args) const;

    JNIEnv env_;
    JavaVM vm_;
    std::map<std::string, Answer> answers_;
    std::set<std::string> missing_;
    std::vector<JavaCall> calls_;
    std::deque<std::unique_ptr<Object>> objects_;  // every object made, freed with the side
    std::set<jobject> live_;
    std::deque<Method> methods_;  // stable addresses: a jmethodID points into it
    jthrowable pending_ = nullptr;
};

}  // namespace testing_support
