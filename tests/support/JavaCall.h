// One static call that reached the Java side, as the suites see it: the real VM's doubles
// (tests/jvm) and the scripted Java side (ScriptedJava.h) record calls in this one form.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

struct JavaCall {
    std::string className;  // "com/framework/common/Share"
    std::string method;
    std::string signature;  // the JNI descriptor that was resolved
    std::vector<std::string> args;  // String.valueOf of each argument

    bool operator==(const JavaCall& other) const {
        return className == other.className && method == other.method && signature == other.signature &&
               args == other.args;
    }
};
std::ostream& operator<<(std::ostream& out, const JavaCall& call);

}  // namespace testing_support
