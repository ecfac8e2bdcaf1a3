#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

/// A property-list tree: null, bool, integer, real, string, array or dictionary.
/// Accessors never throw: asking for the wrong kind gives a sensible conversion or an empty value.
class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Vector, Map };

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(float v) : data_(static_cast<double>(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(ValueVector v) : data_(std::make_shared<ValueVector>(std::move(v))) {}
    Value(ValueMap v) : data_(std::make_shared<ValueMap>(std::move(v))) {}

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::Null; }

    bool asBool() const;
    int asInt() const;
    std::int64_t asInt64() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    /// Numbers are formatted, containers and null give "".
    std::string asString() const;

    /// Empty containers when the value holds another kind.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();  // converts a non-vector into an empty vector
    ValueMap& asValueMap();        // converts a non-map into an empty map

    /// Dictionary lookup; a null Value when absent or not a map.
    const Value& operator[](const std::string& key) const;
    /// Array element; a null Value when out of range or not a vector.
    const Value& operator[](std::size_t index) const;
    std::size_t size() const;  // elements of a vector or map, else 0

    bool operator==(const Value& o) const;

private:
    // Containers are shared and copied on write, so copying a parsed plist is cheap.
    std::variant<std::monostate, bool, std::int64_t, double, std::string,
                 std::shared_ptr<ValueVector>, std::shared_ptr<ValueMap>>
        data_;
};

}  // namespace engine
