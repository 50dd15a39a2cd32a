/*
 * Holds one value of several types and converts it on reading. type_ says which field counts, and
 * int_ serves both bools and integers. Const reads of a type that does not convert give zero,
 * false, empty text or an empty container, while the non-const container accessors change the
 * value itself to the type asked for.
 */
#include "engine/base/Value.h"

#include <cstdlib>
#include <sstream>

namespace eng {

Value::Value(ValueVector v) : type_(Type::Vector), vector_(std::move(v)) {}

Value::Value(ValueMap v) : type_(Type::Map), map_(std::make_unique<ValueMap>(std::move(v))) {}

// The map sits behind a unique_ptr, so it is duplicated by hand; the copy and the original then
// change independently.
Value::Value(const Value& other)
    : type_(other.type_), int_(other.int_), double_(other.double_), string_(other.string_),
      vector_(other.vector_), map_(other.map_ ? std::make_unique<ValueMap>(*other.map_) : nullptr) {}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is complete before anything here is replaced, so `other` may be an element
        // inside this value's own vector or map.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value::~Value() = default;

bool Value::asBool() const {
    switch (type_) {
        case Type::Bool:
        case Type::Int: return int_ != 0;
        case Type::Double: return double_ != 0;
        // Only these three texts are false; "False" and "0.0" count as true.
        case Type::String: return !(string_.empty() || string_ == "0" || string_ == "false");
        default: return false;
    }
}

int Value::asInt() const {
    switch (type_) {
        case Type::Bool:
        case Type::Int: return static_cast<int>(int_);
        case Type::Double: return static_cast<int>(double_);
        // Reads the leading number and ignores the rest: "12abc" gives 12, and "abc" gives 0.
        case Type::String: return std::atoi(string_.c_str());
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Bool:
        case Type::Int: return static_cast<double>(int_);
        case Type::Double: return double_;
        case Type::String: return std::atof(string_.c_str());
        default: return 0;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::Bool: return int_ ? "true" : "false";
        case Type::Int: return std::to_string(int_);
        case Type::Double: {
            std::ostringstream out;
            // The stream keeps six significant digits by default: 2.0 gives "2", 3.14159265 gives
            // "3.14159" and 1234567.0 gives "1.23457e+06".
            out << double_;
            return out.str();
        }
        case Type::String: return string_;
        default: return "";
    }
}

const ValueVector& Value::asValueVector() const {
    // Static, so the returned reference stays valid after the call.
    static const ValueVector empty;
    return type_ == Type::Vector ? vector_ : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return type_ == Type::Map && map_ ? *map_ : empty;
}

ValueVector& Value::asValueVector() {
    // A value of another type is replaced by an empty vector and its old content is lost, so even
    // a mere look through a non-const value can erase it.
    if (type_ != Type::Vector) {
        *this = Value(ValueVector{});
    }
    return vector_;
}

ValueMap& Value::asValueMap() {
    // Also covers a value marked Map with no map behind it, which could not be dereferenced below.
    if (type_ != Type::Map || !map_) {
        *this = Value(ValueMap{});
    }
    return *map_;
}

}  // namespace eng
