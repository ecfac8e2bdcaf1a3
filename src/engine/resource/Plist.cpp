#include "engine/resource/Plist.h"

#include <plist/plist.h>

#include <cstdio>
#include <limits>
#include <memory>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace engine::plist {

namespace {

struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

Value toValue(plist_t node);

Value dictToValue(plist_t node) {
    ValueMap map;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
            std::free(key);
            break;
        }
        if (key) map[key] = toValue(item);
        std::free(key);
    }
    std::free(it);
    return Value(std::move(map));
}

Value arrayToValue(plist_t node) {
    ValueVector vec;
    const uint32_t n = plist_array_get_size(node);
    vec.reserve(n);
    for (uint32_t i = 0; i < n; ++i) vec.push_back(toValue(plist_array_get_item(node, i)));
    return Value(std::move(vec));
}

Value toValue(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_DICT:
            return dictToValue(node);
        case PLIST_ARRAY:
            return arrayToValue(node);
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            // libplist keeps negative integers as their two's-complement bit pattern.
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            return Value(static_cast<std::int64_t>(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t len = 0;
            const char* s = plist_get_string_ptr(node, &len);
            return s ? Value(std::string(s, len)) : Value(std::string());
        }
        case PLIST_DATA: {
            // Raw bytes are carried as a string; nothing in the game reads them as text.
            uint64_t len = 0;
            const char* p = plist_get_data_ptr(node, &len);
            return p ? Value(std::string(p, len)) : Value(std::string());
        }
        case PLIST_DATE: {
            // Seconds since 2001-01-01, the property-list epoch, as a number string.
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            return Value(std::to_string(sec));
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return Value(static_cast<std::int64_t>(u));
        }
        default:
            return Value();
    }
}

plist_t fromValue(const Value& v) {
    switch (v.getType()) {
        case Value::Type::Bool:
            return plist_new_bool(v.asBool() ? 1 : 0);
        case Value::Type::Integer:
            return plist_new_uint(static_cast<uint64_t>(v.asInt64()));
        case Value::Type::Real:
            return plist_new_real(v.asDouble());
        case Value::Type::String:
            return plist_new_string(v.asString().c_str());
        case Value::Type::Vector: {
            plist_t arr = plist_new_array();
            for (const auto& item : v.asValueVector())
                plist_array_append_item(arr, fromValue(item));
            return arr;
        }
        case Value::Type::Map: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, item] : v.asValueMap())
                plist_dict_set_item(dict, key.c_str(), fromValue(item));
            return dict;
        }
        default:
            return plist_new_string("");
    }
}

Value cannotRead(const std::string& name) {
    log("plist: cannot read '%s'", name.c_str());
    return Value();
}

}  // namespace

Value readBytes(const std::vector<std::uint8_t>& bytes, const std::string& nameForLog) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return cannotRead(nameForLog);
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return cannotRead(nameForLog);
    Node owner(root);
    return toValue(root);
}

Value readFile(const std::string& nameOrPath) {
    return readBytes(FileUtils::getInstance()->getDataFromFile(nameOrPath), nameOrPath);
}

bool writeXmlFile(const Value& value, const std::string& path) {
    Node root(fromValue(value));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(xml, 1, length, f) == length;
    if (f && std::fclose(f) != 0) ok = false;
    plist_to_xml_free(xml);
    if (!ok) log("plist: cannot write '%s'", path.c_str());
    return ok;
}

}  // namespace engine::plist
