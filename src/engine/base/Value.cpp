/*
 * Reads a property-list value as whichever kind the caller asks for, converting scalars and
 * falling back to zero, "" or an empty container. Lookups go through the const container accessors
 * and return references, while the non-const accessors prepare the value for writing. Containers
 * sit behind shared pointers, so those writers first detach from other copies.
 */
#include "engine/base/Value.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
// Shared fallbacks that outlive any call, so lookups can return references. A chain such as
// v["a"]["b"] ends in kNull when "a" is absent.
const Value kNull;
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
}  // namespace

bool Value::asBool() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(data_);
        case Type::Integer:
            return std::get<std::int64_t>(data_) != 0;
        case Type::Real:
            return std::get<double>(data_) != 0;
        case Type::String: {
            const auto& s = std::get<std::string>(data_);
            // Any text that starts with a nonzero number is also true: "0.5" is true, "0" and "no"
            // are false.
            return s == "true" || s == "YES" || s == "yes" || std::atof(s.c_str()) != 0;
        }
        default:
            return false;
    }
}

std::int64_t Value::asInt64() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::Integer:
            return std::get<std::int64_t>(data_);
        case Type::Real:
            return static_cast<std::int64_t>(std::get<double>(data_));
        case Type::String:
            // Parses the leading decimal digits and ignores the rest: "12abc" gives 12, "abc"
            // gives 0.
            return std::strtoll(std::get<std::string>(data_).c_str(), nullptr, 10);
        default:
            return 0;
    }
}

int Value::asInt() const {
    // Keeps only the low bits of a value too large for int: 4294967301 becomes 5 where int has 32
    // bits.
    return static_cast<int>(asInt64());
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::Integer:
            return static_cast<double>(std::get<std::int64_t>(data_));
        case Type::Real:
            return std::get<double>(data_);
        case Type::String:
            return std::atof(std::get<std::string>(data_).c_str());
        default:
            return 0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(data_) ? "true" : "false";
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(data_));
        case Type::Real: {
            char buf[64];
            // %g keeps six significant digits: 0.5 gives "0.5" and 1234567.0 gives "1.23457e+06".
            std::snprintf(buf, sizeof buf, "%g", std::get<double>(data_));
            return buf;
        }
        case Type::String:
            return std::get<std::string>(data_);
        default:
            return "";
    }
}

const ValueVector& Value::asValueVector() const {
    if (getType() != Type::Vector) return kEmptyVector;
    return *std::get<std::shared_ptr<ValueVector>>(data_);
}

const ValueMap& Value::asValueMap() const {
    if (getType() != Type::Map) return kEmptyMap;
    return *std::get<std::shared_ptr<ValueMap>>(data_);
}

ValueVector& Value::asValueVector() {
    if (getType() != Type::Vector) data_ = std::make_shared<ValueVector>();
    auto& p = std::get<std::shared_ptr<ValueVector>>(data_);
    // Clones the elements when another Value shares them, so a write here leaves that copy
    // unchanged. Get the reference afresh after copying a Value, since one held from before writes
    // to the storage both copies share.
    if (p.use_count() > 1) p = std::make_shared<ValueVector>(*p);
    return *p;
}

ValueMap& Value::asValueMap() {
    if (getType() != Type::Map) data_ = std::make_shared<ValueMap>();
    auto& p = std::get<std::shared_ptr<ValueMap>>(data_);
    if (p.use_count() > 1) p = std::make_shared<ValueMap>(*p);
    return *p;
}

const Value& Value::operator[](const std::string& key) const {
    const auto& m = asValueMap();
    auto it = m.find(key);
    return it == m.end() ? kNull : it->second;
}

const Value& Value::operator[](std::size_t index) const {
    const auto& v = asValueVector();
    return index < v.size() ? v[index] : kNull;
}

std::size_t Value::size() const {
    if (getType() == Type::Vector) return asValueVector().size();
    if (getType() == Type::Map) return asValueMap().size();
    return 0;
}

bool Value::operator==(const Value& o) const {
    // Kinds must match before contents count, so integer 1 and real 1.0 are unequal.
    if (getType() != o.getType()) return false;
    switch (getType()) {
        case Type::Vector:
            // Compares elements; comparing data_ would only tell whether both point to the same
            // storage.
            return asValueVector() == o.asValueVector();
        case Type::Map:
            return asValueMap() == o.asValueMap();
        default:
            return data_ == o.data_;
    }
}

}  // namespace engine
