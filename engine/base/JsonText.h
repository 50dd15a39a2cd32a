// JSON text into a value with the library's default reader (comments allowed, no strict
// root), and typed reads of its members that never throw. Stateless; any thread.
#pragma once

#include <string>
#include <utility>

#include <json/forwards.h>

namespace eng {

// False when `text` is not JSON; `out` then holds whatever the reader had built, and `errors`
// (when given) says why.
bool parseJson(const std::string& text, Json::Value& out, std::string* errors = nullptr);

// Typed reads of a document from outside (a file, a server's text): a member of the expected
// type gives its value, a missing or null one the fallback quietly, and one of another type the
// fallback with a log line naming the file and the member. Numbers are read from any JSON
// number (integers toward zero, clamped to int); a bool also from a number (non-zero is true).
class JsonReads {
public:
    explicit JsonReads(std::string file) : file_(std::move(file)) {}
    const std::string& file() const { return file_; }

    // The member `key` of `object`; null when `object` is no object or has no such member.
    static const Json::Value& member(const Json::Value& object, const char* key);

    std::string getString(const Json::Value& object, const char* key, const std::string& fallback = "") const;
    int getInt(const Json::Value& object, const char* key, int fallback = 0) const;
    float getFloat(const Json::Value& object, const char* key, float fallback = 0) const;
    bool getBool(const Json::Value& object, const char* key, bool fallback = false) const;
    // An object or array member only when it is one; else null (logged when it is something).
    const Json::Value& getObject(const Json::Value& object, const char* key) const;
    const Json::Value& getArray(const Json::Value& object, const char* key) const;

    // The same for a value that is no member (an element of an array), `what` naming it.
    std::string toString(const Json::Value& value, const std::string& what, const std::string& fallback = "") const;
    int toInt(const Json::Value& value, const std::string& what, int fallback = 0) const;
    float toFloat(const Json::Value& value, const std::string& what, float fallback = 0) const;
    // Whether `value` is an object; when not, a log line says that `what` is skipped.
    bool isObject(const Json::Value& value, const std::string& what) const;

private:
    void wrongType(const std::string& what, const Json::Value& value, const char* expected) const;
    std::string file_;
};

}  // namespace eng
