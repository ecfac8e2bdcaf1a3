#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quill::json {

/// A JSON value as the server's answers hold them: enough to read Parse's replies and write
/// the game's calls, nothing more (numbers are doubles, objects keep their keys sorted).
struct Value {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Value> items;
    std::map<std::string, Value> fields;

    /// The field `key` of an object; a null value for anything else or a missing key.
    const Value& operator[](const std::string& key) const;
    bool isString() const { return kind == kString; }
    /// The strings of an array, skipping what is not one.
    std::vector<std::string> strings() const;

    static Value string(std::string s);
    static Value num(double n);
    static Value object(std::map<std::string, Value> fields);
    static Value array(std::vector<Value> items);
};

/// The value `text` holds, or nothing when it is not JSON (or nests deeper than 64).
std::optional<Value> parse(const std::string& text);
/// `v` written compactly, strings escaped so any UTF-8 text goes through.
std::string write(const Value& v);

}  // namespace quill::json
