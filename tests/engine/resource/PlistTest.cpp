#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstring>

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
    const std::string bytes(bin, len);
    plist_to_bin_free(bin);
    ASSERT_EQ(bytes.substr(0, 6), "bplist");

    expectSampleTree(plist::readFile(dir_.write("b.plist", bytes)));
    EXPECT_TRUE(logbuffer::lines().empty());
}

TEST_F(PlistTest, FindsFilesThroughTheSearchPaths) {
    auto* fu = FileUtils::getInstance();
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

TEST_F(PlistTest, MissingOrMalformedGivesNullAndOneLogLine) {
    struct Case {
        const char* file;  // written under the temp dir unless content is null
        const char* content;
    } cases[] = {
        {"missing.plist", nullptr},
        {"empty.plist", ""},
        {"text.plist", "just some words"},
        {"cut.plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key><string>b"},
        {"badbin.plist", "bplist00\x01\x02\x03garbage"},
    };
    for (const auto& c : cases) {
        logbuffer::clear();
        const std::string path = c.content ? dir_.write(c.file, c.content) : dir_.file(c.file);
        EXPECT_TRUE(plist::readFile(path).isNull()) << c.file;
        ASSERT_EQ(logbuffer::lines().size(), 1u) << c.file;
        EXPECT_EQ(logbuffer::lines()[0], "plist: cannot read '" + path + "'");
    }
}

}  // namespace
}  // namespace engine
