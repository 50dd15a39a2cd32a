// A test with a real Java VM: the Java doubles of the Android side on its class path, their
// native methods bound to the entries this program exports under their JNI names, and the
// doubles' record of calls cleared. One VM per process, started on first use, never destroyed.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "tests/support/Harness.h"
#include "tests/support/JavaCall.h"

namespace testing_support {

// The name JNI gives the native method `method` of `classPath` ("a/b/C", "m" -> "Java_a_b_C_m").
std::string jniEntryName(const std::string& classPath, const std::string& method);

class JvmHarness : public Harness {
protected:
    void SetUp() override;
    void TearDown() override;

    static JNIEnv* env();

    // Scripted answers of the doubles, by "class/path.method" or "class/path.method|firstArg".
    static void answer(const std::string& key, bool value);
    static void answer(const std::string& key, int value);
    static void answer(const std::string& key, long long value);
    static void answer(const std::string& key, const std::string& value);
    static void answer(const std::string& key, const char* value) { answer(key, std::string(value)); }
    static void answerList(const std::string& key, const std::vector<std::string>& values);
    static void answerThrow(const std::string& key, const std::string& message);

    static std::vector<JavaCall> calls();

    // Calls a static void method of the test-only class "blenvik/testing/FromJava", which
    // calls the native entries from Java code.
    static void fromJava(const char* method, const char* signature, ...);

    // Native methods of the doubles whose entry this program does not export.
    static const std::vector<std::string>& unboundEntries();

    // What the VM printed (its JNI checks among them) since the test began.
    static std::string vmOutput();
};

}  // namespace testing_support
