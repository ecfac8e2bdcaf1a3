/*
 * Turns property-list bytes into Value trees and writes Values back as XML. Bytes pass a size
 * limit, then a check suited to their form (BinaryCheck or checkXml), and after that reach
 * libplist, whose tree Converter copies into Values under the same limits. The order matters,
 * since libplist may abort or exhaust memory on input that the checks turn down. Each stage gives
 * its failure as a reason string, which ends in one log line and a null Value. Writing goes the
 * other way, from fromValue's tree to XML text to a file.
 */
#include "engine/resource/Plist.h"

#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace engine::plist {

namespace {

// Far beyond any list the game ships. libplist overflows its stack on lists nested thousands
// deep, and copies a binary object once for every reference to it, so a few hundred bytes can
// ask for billions of nodes.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxValues = 1'000'000;
// 16,777,216 bytes, which also keeps the size well inside the 32-bit length that plist_from_memory
// takes.
constexpr std::size_t kMaxBytes = 16u << 20;

// plist_free releases a whole tree, so a Node may own just the root; child nodes belong to their
// parent.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Most significant byte first: the bytes 01 2C give 1 * 256 + 44 = 300. Width must be at most 8,
// since more would push the first bytes out of the result, and callers must know that the bytes
// lie inside the buffer.
std::uint64_t readBigEndian(const std::uint8_t* p, unsigned width) {
    std::uint64_t v = 0;
    for (unsigned i = 0; i < width; ++i) v = (v << 8) | p[i];
    return v;
}

// Walks a binary list the way libplist will, before libplist sees it. libplist 2.2 asserts
// (aborting the game) on a key holding a NUL byte, and trusts nesting and shared references,
// so every object, count and reference is checked here first.
class BinaryCheck {
public:
    BinaryCheck(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}

    // "" when libplist can be given the bytes, else why not.
    std::string run() {
        constexpr std::size_t kHeader = 8, kTrailer = 32;
        // Comes first because the subtractions of kTrailer below are unsigned and would wrap on a
        // shorter input.
        if (n_ < kHeader + kTrailer) return "binary list too short";
        const std::uint8_t* trailer = p_ + n_ - kTrailer;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        objects_ = readBigEndian(trailer + 8, 8);
        const std::uint64_t root = readBigEndian(trailer + 16, 8);
        table_ = readBigEndian(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            return "binary trailer has a bad offset or reference size";
        if (table_ < kHeader || table_ > n_ - kTrailer) return "offset table outside the file";
        // Divides rather than multiplies, as a huge count times the entry size could overflow. In
        // a 100-byte file with the table at 48 and 2-byte offsets, (100 - 32 - 48) / 2 allows 10
        // objects. The limit also bounds the three arrays sized from objects_ below.
        if (objects_ == 0 || objects_ > (n_ - kTrailer - table_) / offsetSize_)
            return "object count does not fit the offset table";
        if (root >= objects_) return "root object out of range";
        state_.assign(objects_, kNew);
        height_.assign(objects_, 0);
        total_.assign(objects_, 0);
        return visit(root, 0) ? std::string() : error_;
    }

private:
    // One decoded marker. After objectAt succeeds, the contents from start on are known to end
    // before the offset table.
    struct Object {
        unsigned kind = 0;        // high nibble of the marker
        std::uint64_t count = 0;  // low nibble, or the length that follows it
        std::uint64_t start = 0;  // offset of the object's contents
    };

    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    std::uint64_t ref(std::uint64_t at) const { return readBigEndian(p_ + at, refSize_); }

    bool objectAt(std::uint64_t index, Object& obj) {
        if (index >= objects_) return fail("reference to a missing object");
        // run has shown that objects_ entries fit, and index is below that, so the read stays
        // inside the file.
        const std::uint64_t at = readBigEndian(p_ + table_ + index * offsetSize_, offsetSize_);
        if (at < 8 || at >= table_) return fail("object offset outside the object area");
        obj.kind = p_[at] >> 4;
        obj.count = p_[at] & 0x0f;
        obj.start = at + 1;
        const bool counted = obj.kind == 0x4 || obj.kind == 0x5 || obj.kind == 0x6 ||
                             obj.kind == 0xa || obj.kind == 0xd;
        if (counted && obj.count == 0x0f) {  // the real count follows as an integer object
            // A low nibble of 0 to 3 means 1, 2, 4 or 8 bytes; a wider length would not fit the
            // 64-bit count.
            if (obj.start >= table_ || p_[obj.start] >> 4 != 0x1 || (p_[obj.start] & 0x0f) > 3)
                return fail("bad object length");
            const unsigned width = 1u << (p_[obj.start] & 0x0f);
            if (width > table_ - obj.start - 1) return fail("object length runs past the objects");
            obj.count = readBigEndian(p_ + obj.start + 1, width);
            // For a string whose marker 5F is followed by 10 14, width is 1, count becomes 20 and
            // start moves two bytes on, to the first character.
            obj.start += 1 + width;
        }
        std::uint64_t unit = 1;  // bytes per counted item
        std::uint64_t items = obj.count;
        switch (obj.kind) {
            case 0x0:  // false, true; null and fill are not property-list values
                if (obj.count != 0x8 && obj.count != 0x9) return fail("unknown object type");
                items = 0;
                break;
            case 0x1:  // integer of 1, 2, 4, 8 or 16 bytes
                if (obj.count > 4) return fail("bad integer size");
                items = std::uint64_t{1} << obj.count;
                break;
            case 0x2:  // real of 4 or 8 bytes
                if (obj.count != 2 && obj.count != 3) return fail("bad real size");
                items = std::uint64_t{1} << obj.count;
                break;
            case 0x3:
                if (obj.count != 3) return fail("bad date size");
                items = 8;
                break;
            case 0x4:  // data
            case 0x5:  // ASCII string
                break;
            case 0x6:  // UTF-16 string
                unit = 2;
                break;
            case 0x8:  // uid of 1 to 8 bytes
                if (obj.count > 7) return fail("bad uid size");
                // The nibble holds the size less one, so 0 means 1 byte and 7 means 8.
                items = obj.count + 1;
                break;
            case 0xa:
                unit = refSize_;
                break;
            case 0xd:  // keys, then values
                unit = 2 * std::uint64_t{refSize_};
                break;
            default:
                return fail("unknown object type");
        }
        // Dividing the room left avoids overflow in items * unit. A dictionary with 2-byte
        // references needs 4 bytes an entry, so 20 remaining bytes allow 5 entries. start is at
        // most table_ here, so the subtraction cannot wrap.
        if (items > (table_ - obj.start) / unit)
            return fail("object claims more than the file holds");
        return true;
    }

    // Serves both values and dictionary keys, and marks the string done so that one shared by many
    // references is scanned once. objectAt must have accepted obj first, because the scan relies
    // on its count.
    bool checkString(std::uint64_t index, const Object& obj) {
        if (state_[index] == kDone) return true;
        const std::uint8_t* s = p_ + obj.start;
        if (obj.kind == 0x5 && std::memchr(s, 0, obj.count))
            return fail("a string or key holds a NUL byte");
        // Both bytes are tested together, since a single zero byte is normal in UTF-16: the letter
        // A is 00 41.
        if (obj.kind == 0x6)
            for (std::uint64_t i = 0; i < obj.count; ++i)
                if (s[2 * i] == 0 && s[2 * i + 1] == 0)
                    return fail("a string or key holds a NUL character");
        total_[index] = 1;
        state_[index] = kDone;
        return true;
    }

    // Each object is worked out once: how many values it expands to (libplist copies an object
    // for every reference to it) and how many containers deep it goes.
    bool visit(std::uint64_t index, int depth) {
        if (index >= objects_) return fail("reference to a missing object");
        // kOpen marks a container whose children are still being walked, so meeting it again means
        // a cycle, which would recurse without end.
        if (state_[index] == kOpen) return fail("a container holds itself");
        if (state_[index] == kNew) {
            Object obj;
            if (!objectAt(index, obj)) return false;
            if (obj.kind == 0x5 || obj.kind == 0x6) {
                if (!checkString(index, obj)) return false;
            } else if (obj.kind == 0xa || obj.kind == 0xd) {
                if (!visitContainer(index, depth, obj)) return false;
            } else {
                total_[index] = 1;
                state_[index] = kDone;
            }
        }
        // Tested even for an object already done, because one container can be reached at
        // different depths: with height 5 it passes at depth 59 (64) and fails at depth 60 (65).
        if (depth + height_[index] > kMaxDepth) return fail("nested deeper than 64");
        return true;
    }

    bool visitContainer(std::uint64_t index, int depth, const Object& obj) {
        // Stops before recursing, which bounds this walk's own stack too.
        if (depth >= kMaxDepth) return fail("nested deeper than 64");
        state_[index] = kOpen;
        std::uint64_t at = obj.start;
        if (obj.kind == 0xd) {
            // Leaves at on the first value reference, where the second loop carries on. With 3
            // entries and 2-byte references, the keys take bytes 0 to 5 and the values start at 6.
            for (std::uint64_t i = 0; i < obj.count; ++i, at += refSize_) {
                const std::uint64_t key = ref(at);
                Object k;
                if (!objectAt(key, k)) return false;
                if (k.kind != 0x5 && k.kind != 0x6) return fail("a key is not a string");
                if (!checkString(key, k)) return false;
            }
        }
        // Starts at 1 for the container itself. Keys are not added, and Converter does not count
        // them either.
        std::uint64_t total = 1;
        int height = 0;
        for (std::uint64_t i = 0; i < obj.count; ++i, at += refSize_) {
            const std::uint64_t child = ref(at);
            if (!visit(child, depth + 1)) return false;
            // A finished child adds its stored total again for each reference. Nineteen nested
            // arrays that each name the next one twice, the innermost naming a number twice, come
            // to 2^20 - 1 = 1,048,575 values from twenty objects.
            total += total_[child];
            if (total > kMaxValues) return fail("more than 1000000 values");
            height = std::max(height, int{height_[child]});
        }
        // Both narrowing casts keep the value: total is at most 1,000,000, and the depth check on
        // the children keeps height + 1 at 64 or less.
        total_[index] = static_cast<std::uint32_t>(total);
        height_[index] = static_cast<std::uint8_t>(height + 1);
        state_[index] = kDone;
        return true;
    }

    enum : std::uint8_t { kNew, kOpen, kDone };

    const std::uint8_t* p_;
    std::size_t n_;
    unsigned offsetSize_ = 0, refSize_ = 0;
    std::uint64_t objects_ = 0, table_ = 0;
    // Indexed by object number; usable once run has checked the object count and sized them.
    std::vector<std::uint8_t> state_, height_;
    std::vector<std::uint32_t> total_;
    std::string error_;
};

// at must not exceed n, or n - at would wrap.
bool startsWith(const std::uint8_t* p, std::size_t n, std::size_t at, const char* text) {
    const std::size_t len = std::strlen(text);
    return n - at >= len && std::memcmp(p + at, text, len) == 0;
}

// Position just past the first `end` at or after `from`, or npos.
std::size_t skipPast(const std::uint8_t* p, std::size_t n, std::size_t from, const char* end) {
    const std::size_t len = std::strlen(end);
    for (std::size_t i = from; i + len <= n; ++i)
        if (std::memcmp(p + i, end, len) == 0) return i + len;
    return std::string::npos;
}

// A quick pass over an XML list for what libplist 2.2 cannot take: NUL bytes (which it keeps
// inside keys and then asserts on), nesting deep enough to overflow its stack, and element
// counts beyond the value limit. The exact limits are applied again on the parsed tree.
std::string checkXml(const std::uint8_t* p, std::size_t n) {
    if (std::memchr(p, 0, n)) return "the XML holds a NUL byte";
    // Counts open elements of whatever name, not just containers, which is why the limit below is
    // a little above kMaxDepth.
    int depth = 0;
    std::size_t elements = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == '&' && startsWith(p, n, i, "&#")) {
            std::size_t j = i + 2;
            const bool hex = j < n && (p[j] == 'x' || p[j] == 'X');
            if (hex) ++j;
            // Zeros alone, such as #0 or #x00, name the NUL character; #10 passes, since one
            // nonzero digit is enough.
            bool zero = true, digits = false;
            for (; j < n && (hex ? std::isxdigit(p[j]) : std::isdigit(p[j])); ++j) {
                digits = true;
                if (p[j] != '0') zero = false;
            }
            if (digits && zero) return "the XML holds a NUL character reference";
            continue;
        }
        if (p[i] != '<') continue;
        std::size_t next = std::string::npos;
        if (startsWith(p, n, i, "<!--")) {
            // Comments and CDATA are jumped over whole, so tags written inside them do not change
            // the depth or the element count.
            next = skipPast(p, n, i + 4, "-->");
        } else if (startsWith(p, n, i, "<![CDATA[")) {
            next = skipPast(p, n, i + 9, "]]>");
        } else if (startsWith(p, n, i, "<?") || startsWith(p, n, i, "<!")) {
            next = skipPast(p, n, i + 2, ">");
        } else {
            // A closing angle bracket inside a quoted attribute value does not end the tag, so
            // each quote is followed to its match.
            char quote = 0;
            std::size_t j = i + 1;
            for (; j < n && (quote || p[j] != '>'); ++j) {
                if (quote && p[j] == quote)
                    quote = 0;
                else if (!quote && (p[j] == '"' || p[j] == '\''))
                    quote = static_cast<char>(p[j]);
            }
            if (j < n) {
                next = j + 1;
                if (p[i + 1] == '/') {
                    if (--depth < 0) return "closing tag without an opening one";
                } else {
                    // <plist> and a leaf element around the containers
                    if (p[j - 1] != '/' && ++depth > kMaxDepth + 2) return "nested deeper than 64";
                    // A dictionary entry takes two elements, a key and a value, so the limit is
                    // twice the value count.
                    if (++elements > 2 * kMaxValues + 2) return "more than 1000000 values";
                }
            }
        }
        if (next == std::string::npos) return "unterminated markup";
        // The loop's ++i then lands on the first byte after the markup.
        i = next - 1;
    }
    return {};
}

// Turns libplist's tree into Values, applying the limits exactly.
class Converter {
public:
    std::string error;

    // The root is at depth 0, so containers pass at depths 0 to 63 and plain values may sit at 64,
    // the same limit that BinaryCheck applies. On false, error holds the reason.
    bool convert(plist_t node, int depth, Value& out) {
        if (++values_ > kMaxValues) return fail("more than 1000000 values");
        switch (plist_get_node_type(node)) {
            case PLIST_DICT:
                return depth < kMaxDepth ? convertDict(node, depth, out)
                                         : fail("nested deeper than 64");
            case PLIST_ARRAY:
                return depth < kMaxDepth ? convertArray(node, depth, out)
                                         : fail("nested deeper than 64");
            case PLIST_BOOLEAN: {
                uint8_t b = 0;
                plist_get_bool_val(node, &b);
                out = Value(b != 0);
                return true;
            }
            case PLIST_UINT: {
                // libplist keeps negative integers as their two's-complement bit pattern.
                uint64_t u = 0;
                plist_get_uint_val(node, &u);
                // The cast restores the sign: a pattern with all 64 bits set becomes -1.
                out = Value(static_cast<std::int64_t>(u));
                return true;
            }
            case PLIST_REAL: {
                double d = 0;
                plist_get_real_val(node, &d);
                out = Value(d);
                return true;
            }
            case PLIST_STRING: {
                uint64_t len = 0;
                // The pointer belongs to the node, so the text is copied out before the tree is
                // freed.
                const char* s = plist_get_string_ptr(node, &len);
                if (s && std::memchr(s, 0, len)) return fail("a string holds a NUL byte");
                out = s ? Value(std::string(s, len)) : Value(std::string());
                return true;
            }
            case PLIST_DATA: {
                // Raw bytes are carried as a string; nothing in the game reads them as text.
                uint64_t len = 0;
                const char* p = plist_get_data_ptr(node, &len);
                out = p ? Value(std::string(p, len)) : Value(std::string());
                return true;
            }
            case PLIST_DATE: {
                // Seconds since 2001-01-01, the property-list epoch, as a number string.
                int32_t sec = 0, usec = 0;
                plist_get_date_val(node, &sec, &usec);
                out = Value(std::to_string(sec));
                return true;
            }
            case PLIST_UID: {
                uint64_t u = 0;
                plist_get_uid_val(node, &u);
                out = Value(static_cast<std::int64_t>(u));
                return true;
            }
            case PLIST_KEY:
                return fail("a key outside a dictionary");
            default:
                return fail("an unknown kind of value");
        }
    }

private:
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }

    bool convertDict(plist_t node, int depth, Value& out) {
        ValueMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        // Frees the iterator on the early returns as well.
        const std::unique_ptr<void, FreeDeleter> iter(it);
        for (;;) {
            // Safe only because the bytes were checked for NUL first: this libplist cannot hand
            // a key over with its length, and asserts when the two disagree.
            char* rawKey = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &rawKey, &item);
            const std::unique_ptr<char, FreeDeleter> key(rawKey);
            if (!item) break;
            if (!key) return fail("a dictionary entry without a key");
            Value value;
            if (!convert(item, depth + 1, value)) return false;
            // A binary list can repeat a key; refuse it rather than let one entry replace another.
            if (!map.emplace(key.get(), std::move(value)).second)
                return fail("the key '" + std::string(key.get()).substr(0, 40) + "' appears twice");
        }
        // Set after the whole dictionary has converted, so a failed entry leaves no half-filled
        // map in out.
        out = Value(std::move(map));
        return true;
    }

    bool convertArray(plist_t node, int depth, Value& out) {
        ValueVector vec;
        const uint32_t n = plist_array_get_size(node);
        vec.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            Value value;
            if (!convert(plist_array_get_item(node, i), depth + 1, value)) return false;
            vec.push_back(std::move(value));
        }
        out = Value(std::move(vec));
        return true;
    }

    // Adds up over the whole recursion, so one Converter serves one tree.
    std::size_t values_ = 0;
};

// Builds a new tree that the caller must free. A child given to an array or dictionary node
// becomes that parent's, so freeing the root frees the rest.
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
            // A property list has no null, so it is written as an empty string and reads back as
            // one.
            return plist_new_string("");
    }
}

Value cannotRead(const std::string& name, const std::string& why) {
    log("plist: cannot read '%s': %s", name.c_str(), why.c_str());
    return Value();
}

}  // namespace

Value readBytes(const std::vector<std::uint8_t>& bytes, const std::string& nameForLog) {
    if (bytes.empty()) return cannotRead(nameForLog, "missing or empty");
    if (bytes.size() > kMaxBytes) return cannotRead(nameForLog, "larger than 16 MiB");
    const bool binary = startsWith(bytes.data(), bytes.size(), 0, "bplist00");
    const std::string unsafe = binary ? BinaryCheck(bytes.data(), bytes.size()).run()
                                      : checkXml(bytes.data(), bytes.size());
    if (!unsafe.empty()) return cannotRead(nameForLog, unsafe);
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return cannotRead(nameForLog, "not a well-formed property list");
    // Owns the tree from here on, so it is freed whether or not the conversion succeeds.
    Node owner(root);
    Converter converter;
    Value out;
    if (!converter.convert(root, 0, out)) return cannotRead(nameForLog, converter.error);
    return out;
}

// getDataFromFile gives no bytes both for a file it cannot find and for an empty one, so the two
// share one log message.
Value readFile(const std::string& nameOrPath) {
    return readBytes(FileUtils::getInstance()->getDataFromFile(nameOrPath), nameOrPath);
}

bool writeXmlFile(const Value& value, const std::string& path) {
    Node root(fromValue(value));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) return false;
    // The path is opened as given, without the search paths. Opening empties an existing file, so
    // a failed write does not keep the old contents.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(xml, 1, length, f) == length;
    // Buffered bytes may be written out as late as fclose, so a full disk can first show up here.
    if (f && std::fclose(f) != 0) ok = false;
    plist_to_xml_free(xml);
    if (!ok) log("plist: cannot write '%s'", path.c_str());
    return ok;
}

}  // namespace engine::plist
