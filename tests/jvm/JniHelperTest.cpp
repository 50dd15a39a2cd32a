/*
 * Tests JniHelper against a real Java VM, mostly through the Recorder class, whose echo method
 * returns the string it is given and which keeps a record of calls made to the Java doubles. The
 * tests cover string conversion, the fallback values for missing or throwing Java methods,
 * argument types, a helper without a VM, use from a second thread and the conversion of a
 * dictionary to a HashMap. The harness starts the VM and resets the Recorder before a test, and
 * afterwards checks for pending exceptions and JNI warnings.
 */
#include <thread>

#include "engine/platform/JniHelper.h"
#include "engine/base/Log.h"
#include "tests/jvm/JvmHarness.h"

namespace {

using eng::JniHelper;
using testing_support::JavaCall;

class JniHelperTest : public testing_support::JvmHarness {};

constexpr char kRecorder[] = "blenvik/testing/Recorder";
constexpr char kEchoSig[] = "(Ljava/lang/String;)Ljava/lang/String;";

// JNI's own UTF functions use modified UTF-8, which writes a character beyond the BMP as two
// three-byte surrogates. The four-byte emoji therefore comes back equal only if the conversion
// allows for that difference.
TEST_F(JniHelperTest, StringsCrossTheBridgeUnchanged) {
    const char* texts[] = {
        "",
        "plain ascii",
        "\xe4\xb8\xad\xe6\x96\x87\xe6\x9b\xb4\xe6\x96\xb0",  // Chinese, three bytes a character
        "emoji \xf0\x9f\x8e\xb5 beyond the BMP",           // a surrogate pair in Java
        "nul-free \xc3\xa9\xc3\xa8 accents",
    };
    for (const char* text : texts) {
        EXPECT_EQ(JniHelper::callStaticStringMethod(kRecorder, "echo", kEchoSig, std::string(text)), text);
    }
}

// One U+FFFD (ef bf bd) is expected for each bad byte, not for each bad sequence: the cut e4 b8
// gives two and the encoded surrogate ed a0 80 gives three. Decoding resumes at the next byte, so
// the z after the lone 80 survives.
TEST_F(JniHelperTest, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"lone continuation byte", "a\x80z", "a\xef\xbf\xbdz"},
        {"cut three-byte sequence", "a\xe4\xb8", "a\xef\xbf\xbd\xef\xbf\xbd"},
        {"overlong slash", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"encoded surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JniHelper::callStaticStringMethod(kRecorder, "echo", kEchoSig, c.input), c.expected) << c.name;
    }
}

// The int call takes its fallback as first argument, here -1; the others give false, 0 or an empty
// string. A failed lookup leaves a Java exception pending in plain JNI, so the helper has to clear
// it, and unlike a method that throws it logs nothing.
TEST_F(JniHelperTest, MissingClassOrMethodGivesTheFallbackQuietly) {
    eng::LogCapture log;
    eng::JniMethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "com/framework/common/NoSuchClass", "m", "()V"));
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kRecorder, "noSuchMethod", "()V"));
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kRecorder, "reset", "(I)V"));  // wrong signature
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod("no/Such", "m", "()Z"));
    EXPECT_EQ(JniHelper::callStaticIntMethod(-1, "no/Such", "m", "()I"), -1);
    EXPECT_EQ(JniHelper::callStaticLongMethod("no/Such", "m", "()J"), 0);
    EXPECT_EQ(JniHelper::callStaticStringMethod("no/Such", "m", "()Ljava/lang/String;"), "");
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(JniHelperTest, ExceptionThrownByJavaIsClearedLoggedAndFallsBack) {
    // The key is the class path with slashes, a dot and the method name.
    answerThrow("com/framework/common/PackageUtil.versionCode", "no package manager");
    answerThrow("com/framework/common/PackageUtil.versionName", "no package manager");
    eng::LogCapture log;
    EXPECT_EQ(JniHelper::callStaticIntMethod(-1, "com/framework/common/PackageUtil", "versionCode", "()I"), -1);
    EXPECT_EQ(JniHelper::callStaticStringMethod("com/framework/common/PackageUtil", "versionName",
                                                "()Ljava/lang/String;"),
              "");
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_TRUE(log.contains("versionCode threw java.lang.RuntimeException: no package manager"));
    // The VM is usable afterwards.
    EXPECT_EQ(JniHelper::callStaticStringMethod(kRecorder, "echo", kEchoSig, std::string("still here")), "still here");
}

TEST_F(JniHelperTest, ArgumentsKeepTheirJavaTypes) {
    // 5000000000 does not fit in 32 bits; cut to an int it would arrive as 705032704. In the next
    // call 0.5 is exact in binary, so its text has no rounding digits.
    JniHelper::callStaticVoidMethod("com/framework/common/GooglePlayFunction", "refreshLeaderboardScore",
                                    "(Ljava/lang/String;J)V", "board", 5000000000LL);
    JniHelper::callStaticVoidMethod("com/framework/common/GooglePlayFunction", "unlockAchievement",
                                    "(Ljava/lang/String;F)V", "ach", 0.5f);
    JniHelper::callStaticVoidMethod("com/tovask/download/DownloadManger", "downloadTovaskGameApk",
                                    "(Ljava/lang/String;Ljava/lang/String;Z)V", std::string("u"), "n", true);
    auto got = calls();
    // SetUp has reset the Recorder, so these three calls are all it holds. The check is fatal
    // because got is indexed below.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].args, (std::vector<std::string>{"board", "5000000000"}));
    EXPECT_EQ(got[1].args, (std::vector<std::string>{"ach", "0.5"}));
    EXPECT_EQ(got[2].args, (std::vector<std::string>{"u", "n", "true"}));
}

// With the VM unset, env() returns null too, so nothing between here and the restore may use it.
TEST_F(JniHelperTest, WithoutVmEveryLookupFails) {
    JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kRecorder, "reset", "()V"));
    EXPECT_EQ(JniHelper::callStaticStringMethod(kRecorder, "echo", kEchoSig, std::string("x")), "");
    eng::JniMethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kRecorder, "reset", "()V"));
    // Restore the VM for the harness' own checks.
    JavaVM* vm = nullptr;
    jsize count = 0;
    // TearDown calls through env() and would crash on null. The harness keeps its VM pointer
    // private to its own file, so JNI is asked for the running one.
    ASSERT_EQ(JNI_GetCreatedJavaVMs(&vm, 1, &count), JNI_OK);
    JniHelper::setJavaVM(vm);
}

// A JNIEnv belongs to one thread, and the new thread has none. The test never attaches it, so the
// helper must. join() comes before answer is read, which keeps the two threads from touching it at
// once.
TEST_F(JniHelperTest, OtherThreadIsAttachedOnFirstUse) {
    std::string answer;
    std::thread worker([&] {
        answer = JniHelper::callStaticStringMethod(kRecorder, "echo", kEchoSig, std::string("from a worker"));
    });
    worker.join();
    EXPECT_EQ(answer, "from a worker");
}

// Strings and numbers keep their text, while containers turn into a fixed word whatever they hold.
// A bool and an empty Value both become "Unknown Object", yet they still take an entry, hence the
// size of 6.
TEST_F(JniHelperTest, HashMapHoldsTheTextOfEachValue) {
    eng::JniDictionary dictionary = {
        {"text", eng::Value("abc")},
        {"number", eng::Value(42)},
        {"nested", eng::Value(eng::ValueMap{{"a", eng::Value(1)}})},
        {"list", eng::Value(eng::ValueVector{eng::Value(1)})},
        {"flag", eng::Value(true)},
        {"missing", eng::Value()},
    };
    jobject map = JniHelper::hashMapFromDictionary(env(), dictionary);
    ASSERT_NE(map, nullptr);
    jclass mapClass = env()->FindClass("java/util/HashMap");
    jmethodID get = env()->GetMethodID(mapClass, "get", "(Ljava/lang/Object;)Ljava/lang/Object;");
    jmethodID size = env()->GetMethodID(mapClass, "size", "()I");
    jint entries = env()->CallIntMethod(map, size);
    ASSERT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(entries, 6);
    auto valueOf = [&](const char* key) {
        jstring jkey = JniHelper::newString(env(), key);
        auto value = static_cast<jstring>(env()->CallObjectMethod(map, get, jkey));
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // lambda that returns a string.
        EXPECT_FALSE(env()->ExceptionCheck());
        std::string text = JniHelper::jstring2string(env(), value);
        env()->DeleteLocalRef(jkey);
        env()->DeleteLocalRef(value);
        return text;
    };
    EXPECT_EQ(valueOf("text"), "abc");
    EXPECT_EQ(valueOf("number"), "42");
    EXPECT_EQ(valueOf("nested"), "Dictionary");
    EXPECT_EQ(valueOf("list"), "Array");
    EXPECT_EQ(valueOf("flag"), "Unknown Object");
    EXPECT_EQ(valueOf("missing"), "Unknown Object");
    env()->DeleteLocalRef(mapClass);
    env()->DeleteLocalRef(map);
}

}  // namespace
