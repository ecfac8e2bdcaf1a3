/*
 * Checks the property-list reader and writer: one sample document goes in as XML, as binary made
 * by libplist and through the search paths, and has to come out as the same Value tree. Small
 * builders then assemble binary lists byte by byte, so that broken, cyclic, deep and oversized
 * input can be fed in. Failures are judged by the shared log buffer as well as by the returned
 * value, so the fixture empties that buffer before each test and the table of bad files empties it
 * again before each case.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/Plist.h"

namespace engine {
namespace {

using testing_io::TempDir;

const char* kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>tile_1.png</key>
    <dict><key>frame</key><string>{{2,2},{64,64}}</string><key>rotated</key><false/></dict>
  </dict>
  <key>levels</key>
  <array><string>The quick brown fox.</string><string>Über café</string></array>
  <key>count</key><integer>12</integer>
  <key>negative</key><integer>-5</integer>
  <key>speed</key><real>1.5</real>
  <key>on</key><true/>
</dict>
</plist>
)";

// A failed ASSERT leaves just this helper, so the caller carries on; here it keeps a tree of the
// wrong shape from being indexed further.
void expectSampleTree(const Value& v) {
    ASSERT_EQ(v.getType(), Value::Type::Map);
    EXPECT_EQ(v["frames"]["tile_1.png"]["frame"].asString(), "{{2,2},{64,64}}");
    EXPECT_EQ(v["frames"]["tile_1.png"]["rotated"], Value(false));
    ASSERT_EQ(v["levels"].size(), 2u);
    EXPECT_EQ(v["levels"][0].asString(), "The quick brown fox.");
    EXPECT_EQ(v["levels"][1].asString(), "Über café");
    EXPECT_EQ(v["count"], Value(12));
    EXPECT_EQ(v["negative"].asInt(), -5);
    EXPECT_EQ(v["speed"], Value(1.5));
    EXPECT_EQ(v["on"], Value(true));
}

class PlistTest : public ::testing::Test {
protected:
    // The log buffer outlives a test, so lines left by an earlier one would break the checks for
    // an empty log.
    void SetUp() override {
        logbuffer::setEcho(false);
        logbuffer::clear();
    }
    void TearDown() override { logbuffer::setEcho(true); }
    TempDir dir_;
};

TEST_F(PlistTest, ReadsXml) {
    expectSampleTree(plist::readFile(dir_.write("a.plist", kXml)));
    EXPECT_TRUE(logbuffer::lines().empty());
}

TEST_F(PlistTest, ReadsBinaryWrittenByLibplist) {
    plist_t root = nullptr;
    plist_from_xml(kXml, static_cast<uint32_t>(std::strlen(kXml)), &root);
    ASSERT_NE(root, nullptr);
    char* bin = nullptr;
    uint32_t len = 0;
    plist_to_bin(root, &bin, &len);
    plist_free(root);
    ASSERT_NE(bin, nullptr);
    // Binary data holds zero bytes, so the copy takes its length from len, and it is made before
    // the buffer is freed.
    const std::string bytes(bin, len);
    plist_to_bin_free(bin);
    ASSERT_EQ(bytes.substr(0, 6), "bplist");

    expectSampleTree(plist::readFile(dir_.write("b.plist", bytes)));
    EXPECT_TRUE(logbuffer::lines().empty());
}

TEST_F(PlistTest, FindsFilesThroughTheSearchPaths) {
    auto* fu = FileUtils::getInstance();
    // FileUtils is one shared instance, so its root and paths are put back at the end. A failed
    // ASSERT inside expectSampleTree returns only from that helper, so the restoring lines still
    // run.
    const std::string savedRoot = fu->getResourceRoot();
    const auto savedPaths = fu->getSearchPaths();
    fu->setResourceRoot(dir_.path());
    fu->setSearchPaths({"sd"});
    dir_.write("sd/Para.plist", kXml);
    expectSampleTree(plist::readFile("Para.plist"));
    fu->setResourceRoot(savedRoot);
    fu->setSearchPaths(savedPaths);
}

TEST_F(PlistTest, WrittenXmlReadsBackTheSameTree) {
    const Value original =
        plist::readBytes(std::vector<std::uint8_t>(kXml, kXml + std::strlen(kXml)), "memory");
    const std::string out = dir_.file("out.plist");
    ASSERT_TRUE(plist::writeXmlFile(original, out));
    EXPECT_EQ(plist::readFile(out), original);
    EXPECT_FALSE(plist::writeXmlFile(original, dir_.file("no/such/dir/out.plist")));
}

// A binary list from encoded objects; offsets and references are one byte, so keep it short.
std::string binaryList(const std::vector<std::string>& objects, int root = 0) {
    // The layout is an 8-byte header, the objects, one offset byte per object and a 32-byte
    // trailer. With the single object 0x09 the object sits at 8, the table at 9, and the whole
    // list is 42 bytes long.
    std::string out = "bplist00";
    std::vector<std::size_t> offsets;
    for (const auto& o : objects) {
        offsets.push_back(out.size());
        out += o;
    }
    const std::size_t table = out.size();
    for (const std::size_t at : offsets) out += static_cast<char>(at);
    std::string trailer(32, '\0');
    trailer[6] = trailer[7] = 1;  // offset and reference sizes
    // Count, root and table offset are 8-byte big-endian fields, so setting the last byte of each
    // is enough while the values stay below 256.
    trailer[15] = static_cast<char>(objects.size());
    trailer[23] = static_cast<char>(root);
    trailer[31] = static_cast<char>(table);
    return out + trailer;
}

// The low four bits of the marker hold the length: "frames" gives 0x56. The value 15 would
// announce a separate count, so s may have at most 14 bytes.
std::string ascii(const std::string& s) {
    return static_cast<char>(0x50 | s.size()) + s;
}
// Built by count, because a string made from a plain literal would end before the NUL.
const std::string kNul(1, '\0');
std::string bytes(std::initializer_list<int> b) {
    return std::string(b.begin(), b.end());
}

// {"frames": {<first>: 1, <second>: 2}}
std::string framesList(const std::string& first, const std::string& second) {
    // Object 0 maps key 1 to value 2, and object 2 lists its key references 3 and 4 before its
    // value references 5 and 6. Equal arguments still make two objects, which is how a repeated
    // key is produced.
    return binaryList({bytes({0xd1, 1, 2}), ascii("frames"), bytes({0xd2, 3, 4, 5, 6}), first,
                       second, bytes({0x10, 1}), bytes({0x10, 2})});
}

// `levels` arrays inside one another around an empty one.
std::string nestedXml(int levels) {
    std::string xml = "<plist>";
    for (int i = 0; i < levels; ++i) xml += "<array>";
    for (int i = 0; i < levels; ++i) xml += "</array>";
    return xml + "</plist>";
}

// Each array refers to the object after it and the last one is empty: 3 levels give a1 01, a1 02,
// a0. The empty array counts as a level, as in nestedXml.
std::string nestedBinary(int levels) {
    std::vector<std::string> objects;
    for (int i = 1; i < levels; ++i) objects.push_back(bytes({0xa1, i}));
    objects.push_back(bytes({0xa0}));
    return binaryList(objects);
}

TEST_F(PlistTest, UnreadableFilesGiveNullAndOneLineWithTheReason) {
    struct Case {
        const char* file;  // written under the temp dir unless `exists` is false
        std::string content;
        const char* reason;
        bool exists = true;
    } cases[] = {
        {"missing.plist", "", "missing or empty", false},
        {"empty.plist", "", "missing or empty"},
        {"text.plist", "just some words", "not a well-formed property list"},
        {"cut.plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key><string>b",
         "not a well-formed property list"},
        {"badbin.plist", "bplist00\x01\x02\x03garbage", "binary list too short"},
        // Cut at the NUL, each of these keys would silently replace "a.png".
        {"nul-key.bplist", framesList(ascii("a.png" + kNul + "x"), ascii("a.png")),
         "a string or key holds a NUL byte"},
        {"nul-utf16-key.bplist", framesList(bytes({0x62, 0, 'a', 0, 0}), ascii("a")),
         "a string or key holds a NUL character"},
        {"nul-key.plist",
         "<plist><dict><key>a.png" + kNul + "x</key><true/><key>a.png</key><true/></dict></plist>",
         "the XML holds a NUL byte"},
        {"nul-string.bplist", binaryList({bytes({0xa1, 1}), ascii("a" + kNul + "b")}),
         "a string or key holds a NUL byte"},
        {"repeated-key.bplist", framesList(ascii("a.png"), ascii("a.png")),
         "the key 'a.png' appears twice"},
        {"deep.plist", nestedXml(65), "nested deeper than 64"},
        {"deep.bplist", nestedBinary(65), "nested deeper than 64"},
        {"cycle.bplist", binaryList({bytes({0xa1, 0})}), "a container holds itself"},
        // 40 arrays, each holding the next one twice: 2^40 values once expanded.
        {"shared.bplist",
         [] {
             // Objects 0 to 39 take three bytes each and object 40 is the value true, so 121 bytes
             // of objects stand for 2^40 leaves.
             std::vector<std::string> objects;
             for (int i = 1; i <= 40; ++i) objects.push_back(bytes({0xa2, i, i}));
             objects.push_back(bytes({0x09}));
             return binaryList(objects);
         }(),
         "more than 1000000 values"},
        {"count.bplist", binaryList({bytes({0xaf, 0x12, 0xff, 0xff, 0xff, 0xff}), "\x09"}),
         "object claims more than the file holds"},
        {"table.bplist",
         [] {
             // The last trailer byte is the low byte of the table offset; 0x7f puts the table at
             // 127 in a list of 42 bytes.
             std::string b = binaryList({"\x09"});
             b[b.size() - 1] = '\x7f';  // offset table past the trailer
             return b;
         }(),
         "offset table outside the file"},
    };
    for (const auto& c : cases) {
        logbuffer::clear();
        const std::string path = c.exists ? dir_.write(c.file, c.content) : dir_.file(c.file);
        EXPECT_TRUE(plist::readFile(path).isNull()) << c.file;
        // An ASSERT, since the next line indexes the first entry.
        ASSERT_EQ(logbuffer::lines().size(), 1u) << c.file;
        EXPECT_EQ(logbuffer::lines()[0], "plist: cannot read '" + path + "': " + c.reason);
    }
}

TEST_F(PlistTest, ReadsListsJustInsideTheLimits) {
    for (const std::string& list : {nestedXml(64), nestedBinary(64)}) {
        Value v = plist::readBytes(std::vector<std::uint8_t>(list.begin(), list.end()), "deep");
        // From the outermost of 64 arrays, 63 steps down reach the empty one. The separate Value
        // is complete before v is overwritten, so the assignment doesn't read an element of the
        // tree it replaces.
        for (int level = 1; level < 64; ++level) v = Value(v[0]);
        EXPECT_EQ(v.getType(), Value::Type::Vector);
        EXPECT_EQ(v.size(), 0u);
    }
    // Shared objects are fine while their expansion stays small: 10 arrays, 2047 values.
    std::vector<std::string> objects;
    for (int i = 1; i <= 10; ++i) objects.push_back(bytes({0xa2, i, i}));
    objects.push_back(bytes({0x09}));
    const std::string shared = binaryList(objects);
    const Value v =
        plist::readBytes(std::vector<std::uint8_t>(shared.begin(), shared.end()), "shared");
    // Ten indexes lead through the ten arrays to the shared true; taking 1 and 0 in turn shows
    // that both references of an array were filled.
    EXPECT_EQ(v[1][0][1][0][1][0][1][0][1][0], Value(true));
    EXPECT_TRUE(logbuffer::lines().empty());
}

}  // namespace
}  // namespace engine
