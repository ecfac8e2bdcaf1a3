#include "host/OnlineJson.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quill::json {

namespace {

const Value& nullValue() {
    static const Value v;
    return v;
}

class Reader {
public:
    explicit Reader(const std::string& s) : s_(s) {}

    std::optional<Value> document() {
        auto v = value(0);
        space();
        if (!v || i_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    void space() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }

    bool word(const char* w) {
        const std::string_view v(w);
        if (s_.compare(i_, v.size(), v) != 0) return false;
        i_ += v.size();
        return true;
    }

    std::optional<Value> value(int depth) {
        if (depth > 64) return std::nullopt;
        space();
        if (i_ >= s_.size()) return std::nullopt;
        Value v;
        const char c = s_[i_];
        if (c == '{') return object(depth);
        if (c == '[') return array(depth);
        if (c == '"') {
            auto text = string();
            if (!text) return std::nullopt;
            return Value::string(std::move(*text));
        }
        if (word("true")) {
            v.kind = Value::kBool;
            v.boolean = true;
            return v;
        }
        if (word("false")) {
            v.kind = Value::kBool;
            return v;
        }
        if (word("null")) return v;
        return number();
    }

    std::optional<Value> number() {
        const char* start = s_.c_str() + i_;
        char* end = nullptr;
        const double n = std::strtod(start, &end);
        if (end == start || !std::isfinite(n)) return std::nullopt;
        i_ += static_cast<std::size_t>(end - start);
        return Value::num(n);
    }

    std::optional<Value> object(int depth) {
        Value v;
        v.kind = Value::kObject;
        ++i_;
        space();
        if (i_ < s_.size() && s_[i_] == '}') {
            ++i_;
            return v;
        }
        for (;;) {
            space();
            if (i_ >= s_.size() || s_[i_] != '"') return std::nullopt;
            auto key = string();
            space();
            if (!key || i_ >= s_.size() || s_[i_] != ':') return std::nullopt;
            ++i_;
            auto item = value(depth + 1);
            if (!item) return std::nullopt;
            v.fields[*key] = std::move(*item);
            space();
            if (i_ < s_.size() && s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < s_.size() && s_[i_] == '}') {
                ++i_;
                return v;
            }
            return std::nullopt;
        }
    }

    std::optional<Value> array(int depth) {
        Value v;
        v.kind = Value::kArray;
        ++i_;
        space();
        if (i_ < s_.size() && s_[i_] == ']') {
            ++i_;
            return v;
        }
        for (;;) {
            auto item = value(depth + 1);
            if (!item) return std::nullopt;
            v.items.push_back(std::move(*item));
            space();
            if (i_ < s_.size() && s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < s_.size() && s_[i_] == ']') {
                ++i_;
                return v;
            }
            return std::nullopt;
        }
    }

    static void utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::optional<unsigned> hex4() {
        if (i_ + 4 > s_.size()) return std::nullopt;
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return v;
    }

    std::optional<std::string> string() {
        std::string out;
        ++i_;
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return std::nullopt;
            const char e = s_[i_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    auto cp = hex4();
                    if (!cp) return std::nullopt;
                    if (*cp >= 0xDC00 && *cp <= 0xDFFF) return std::nullopt;
                    if (*cp >= 0xD800 && *cp < 0xDC00) {
                        // Half of a pair is no character: refused, never written as one.
                        if (s_.compare(i_, 2, "\\u") != 0) return std::nullopt;
                        i_ += 2;
                        auto low = hex4();
                        if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
                        *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                    }
                    utf8(out, *cp);
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        return std::nullopt;
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

void writeString(std::string& out, const std::string& s) {
    out += '"';
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

void writeTo(std::string& out, const Value& v) {
    switch (v.kind) {
        case Value::kNull:
            out += "null";
            break;
        case Value::kBool:
            out += v.boolean ? "true" : "false";
            break;
        case Value::kNumber: {
            char buf[32];
            if (std::floor(v.number) == v.number && std::fabs(v.number) < 1e15)
                std::snprintf(buf, sizeof buf, "%.0f", v.number);
            else
                std::snprintf(buf, sizeof buf, "%.17g", v.number);
            out += buf;
            break;
        }
        case Value::kString:
            writeString(out, v.text);
            break;
        case Value::kArray: {
            out += '[';
            for (std::size_t k = 0; k < v.items.size(); ++k) {
                if (k) out += ',';
                writeTo(out, v.items[k]);
            }
            out += ']';
            break;
        }
        case Value::kObject: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : v.fields) {
                if (!first) out += ',';
                first = false;
                writeString(out, key);
                out += ':';
                writeTo(out, item);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

const Value& Value::operator[](const std::string& key) const {
    if (kind != kObject) return nullValue();
    const auto it = fields.find(key);
    return it == fields.end() ? nullValue() : it->second;
}

std::vector<std::string> Value::strings() const {
    std::vector<std::string> out;
    for (const auto& item : items)
        if (item.isString()) out.push_back(item.text);
    return out;
}

Value Value::string(std::string s) {
    Value v;
    v.kind = kString;
    v.text = std::move(s);
    return v;
}

Value Value::num(double n) {
    Value v;
    v.kind = kNumber;
    v.number = n;
    return v;
}

Value Value::object(std::map<std::string, Value> f) {
    Value v;
    v.kind = kObject;
    v.fields = std::move(f);
    return v;
}

Value Value::array(std::vector<Value> items) {
    Value v;
    v.kind = kArray;
    v.items = std::move(items);
    return v;
}

std::optional<Value> parse(const std::string& text) {
    return Reader(text).document();
}

std::string write(const Value& v) {
    std::string out;
    writeTo(out, v);
    return out;
}

}  // namespace quill::json
