// A small variant for engine property bags (property lists, scene-file properties, payloads).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { None, Bool, Int, Double, String, Vector, Map };

    Value() = default;
    Value(bool v) : type_(Type::Bool), int_(v) {}
    Value(int v) : type_(Type::Int), int_(v) {}
    Value(long long v) : type_(Type::Int), int_(v) {}
    Value(float v) : type_(Type::Double), double_(v) {}
    Value(double v) : type_(Type::Double), double_(v) {}
    Value(const char* v) : type_(Type::String), string_(v ? v : "") {}
    Value(std::string v) : type_(Type::String), string_(std::move(v)) {}
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept = default;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::None; }

    // Scalars convert into each other as property lists need ("1" reads as 1 and as true).
    bool asBool() const;
    int asInt() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    double asDouble() const;
    std::string asString() const;

    // A value of another type reads as an empty vector or map.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

private:
    Type type_ = Type::None;
    long long int_ = 0;
    double double_ = 0;
    std::string string_;
    ValueVector vector_;
    std::unique_ptr<ValueMap> map_;
};

}  // namespace eng
