/*
 * Parses JSON text with JsonCpp and reads typed values out of the result. The get methods look a
 * member up through member() and then convert it, strings and numbers by the to methods, the rest
 * by checks of their own. A missing member turns into JsonCpp's shared null value, which the
 * conversions answer with the fallback in silence, while a value of the wrong type goes to
 * wrongType for a log line. The file name only labels those lines.
 */
#include "engine/base/JsonText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include <json/reader.h>
#include <json/value.h>

#include "engine/base/Log.h"

namespace eng {

bool parseJson(const std::string& text, Json::Value& out, std::string* errors) {
    Json::CharReaderBuilder builder;
    // newCharReader gives the caller a reader to delete, which the unique_ptr does.
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string ignored;
    return reader->parse(text.data(), text.data() + text.size(), &out, errors ? errors : &ignored);
}

namespace {

const char* typeName(const Json::Value& value) {
    switch (value.type()) {
        case Json::nullValue: return "null";
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue: return "a number";
        case Json::stringValue: return "a string";
        case Json::booleanValue: return "a bool";
        case Json::arrayValue: return "an array";
        case Json::objectValue: return "an object";
    }
    // Reached only for a type value outside the cases above; leaving out a default lets the
    // compiler warn when an enumerator is not handled.
    return "of another type";
}

std::string memberName(const char* key) { return std::string("member \"") + key + "\""; }

}  // namespace

// The result refers into `object` or to the shared null value, so it must not be kept longer than
// the document or across changes to it.
const Json::Value& JsonReads::member(const Json::Value& object, const char* key) {
    // Tested first because JsonCpp's find accepts only objects and null and reports an error for a
    // string, number or array.
    if (!object.isObject()) return Json::Value::nullSingleton();
    const Json::Value* found = object.find(key, key + std::strlen(key));
    return found ? *found : Json::Value::nullSingleton();
}

void JsonReads::wrongType(const std::string& what, const Json::Value& value, const char* expected) const {
    log("\"%s\": %s is %s, not %s: read as its default", file_.c_str(), what.c_str(), typeName(value), expected);
}

std::string JsonReads::toString(const Json::Value& value, const std::string& what, const std::string& fallback) const {
    if (value.isString()) return value.asString();
    if (!value.isNull()) wrongType(what, value, "a string");
    return fallback;
}

int JsonReads::toInt(const Json::Value& value, const std::string& what, int fallback) const {
    if (value.isNumeric()) {
        const double number = value.asDouble();
        // NaN passes through clamp unchanged, since every comparison with it is false, and casting
        // it to int is undefined. The fallback is given without a log line.
        if (std::isnan(number)) return fallback;
        // The limits are applied while the number is still a double, because casting one outside
        // int's range is undefined: 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647.
        return static_cast<int>(std::clamp(std::trunc(number), double(INT_MIN), double(INT_MAX)));
    }
    if (!value.isNull()) wrongType(what, value, "a number");
    return fallback;
}

float JsonReads::toFloat(const Json::Value& value, const std::string& what, float fallback) const {
    if (value.isNumeric()) {
        // A number past a float's range would become infinite and poison every sum it enters
        // (a key time of 1e72 makes an endless animation).
        const float number = static_cast<float>(value.asDouble());
        if (std::isfinite(number)) return number;
        log("\"%s\": %s is out of a float's range: read as its default", file_.c_str(), what.c_str());
        return fallback;
    }
    if (!value.isNull()) wrongType(what, value, "a number");
    return fallback;
}

bool JsonReads::isObject(const Json::Value& value, const std::string& what) const {
    if (value.isObject()) return true;
    // Unlike the typed reads, this logs null as well, since the line reports a skipped item and
    // not a default.
    log("\"%s\": %s is %s, not an object: skipped", file_.c_str(), what.c_str(), typeName(value));
    return false;
}

std::string JsonReads::getString(const Json::Value& object, const char* key, const std::string& fallback) const {
    return toString(member(object, key), memberName(key), fallback);
}

int JsonReads::getInt(const Json::Value& object, const char* key, int fallback) const {
    return toInt(member(object, key), memberName(key), fallback);
}

float JsonReads::getFloat(const Json::Value& object, const char* key, float fallback) const {
    return toFloat(member(object, key), memberName(key), fallback);
}

bool JsonReads::getBool(const Json::Value& object, const char* key, bool fallback) const {
    const Json::Value& value = member(object, key);
    if (value.isBool()) return value.asBool();
    // Compared as a double, so 0.5 is true; a cast to int would have made it 0. Text such as
    // "true" is not converted and ends in the fallback with a log line.
    if (value.isNumeric()) return value.asDouble() != 0;
    if (!value.isNull()) wrongType(memberName(key), value, "a bool");
    return fallback;
}

const Json::Value& JsonReads::getObject(const Json::Value& object, const char* key) const {
    const Json::Value& value = member(object, key);
    if (value.isObject()) return value;
    if (!value.isNull()) wrongType(memberName(key), value, "an object");
    // Null can go straight back into the readers, so nested reads need no check between them:
    // getInt(getObject(root, "a"), "b", 7) gives 7 when "a" is missing.
    return Json::Value::nullSingleton();
}

const Json::Value& JsonReads::getArray(const Json::Value& object, const char* key) const {
    const Json::Value& value = member(object, key);
    if (value.isArray()) return value;
    if (!value.isNull()) wrongType(memberName(key), value, "an array");
    // JsonCpp treats null as having no elements, so a caller can loop over the result without
    // testing it.
    return Json::Value::nullSingleton();
}

}  // namespace eng
