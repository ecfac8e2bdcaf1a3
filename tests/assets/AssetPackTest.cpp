// The generated asset pack holds exactly what assets/manifest.txt lists: every frame in its
// atlas at its size, every plain image, the two fonts and the seventeen sounds.
//
// The manifest is read here with a small parser of its own, so a generator that misreads
// its manifest is caught rather than mirrored.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PackFiles.h"
#include "engine/base/Value.h"
#include "engine/resource/Plist.h"

namespace fs = std::filesystem;

namespace {

using namespace packfiles;

// One picture the manifest asks for, either a frame of an atlas or a plain image.
struct Picture {
    std::string name;
    int width = 0, height = 0;
};

struct AtlasWanted {
    std::string name;
    // The atlas holds one picture that fills its whole texture.
    bool single = false;
    std::vector<Picture> frames;
};

struct SoundWanted {
    std::string name;
    // Chooses the length allowed: 10 to 30 seconds for a loop, under one second otherwise.
    bool loop = false;
};

struct Pack {
    std::vector<AtlasWanted> atlases;
    std::vector<Picture> images;
    // Parallel lists: licences[i] belongs to fonts[i], as each font line adds one entry to both.
    std::vector<std::string> fonts, licences;
    std::vector<SoundWanted> sounds;
};

// Words of a manifest line: quotes group, a word starting with '#' ends the line.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    // inWord is kept apart from word being empty, so that a pair of quotes with nothing between
    // them still counts as a word.
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c == '#' && !inWord) {
            // Reached only outside quotes and at the start of a word, so "a#b" stays one word
            // while "a #b" ends after "a".
            break;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            // In a run of spaces only the first one finds a word to store, so no empty words
            // arise.
            if (inWord) out.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no space after it to store it.
    if (inWord) out.push_back(word);
    return out;
}

// Value of the first word that starts with "key=": for "kind", the word "kind=loop" gives "loop".
// A missing key and an empty value both give an empty string.
std::string param(const std::vector<std::string>& line, const std::string& key) {
    for (const auto& w : line) {
        if (w.rfind(key + "=", 0) == 0) return w.substr(key.size() + 1);
    }
    return "";
}

// Fills in the first "%d" only, so "StageItem_%d" with 3 becomes "StageItem_3". A name without one
// comes back unchanged, which lets callers pass any name.
std::string withStage(std::string name, int stage) {
    auto at = name.find("%d");
    if (at != std::string::npos) name.replace(at, 2, std::to_string(stage));
    return name;
}

// Pictures a manifest line stands for: "%d" names cover stages 1-7 (or stages=A-B), and
// inside a per-stage atlas only that atlas's own stage.
std::vector<Picture> expand(const std::vector<std::string>& line, int atlasStage) {
    Picture p;
    // The second word is the size: "64x32" gives width 64 and height 32. The line must therefore
    // have at least two words.
    std::sscanf(line[1].c_str(), "%dx%d", &p.width, &p.height);
    // A name without "%d" is returned whatever the stage, so inside a per-stage atlas it lands in
    // all seven.
    if (line[0].find("%d") == std::string::npos) {
        p.name = line[0];
        return {p};
    }
    int first = 1, last = 7;
    std::string range = param(line, "stages");
    // "stages=2-5" sets both ends. "stages=4" sets only the first, so sscanf returns 1 and the
    // range shrinks to stage 4 alone.
    if (!range.empty() && std::sscanf(range.c_str(), "%d-%d", &first, &last) < 2) last = first;
    std::vector<Picture> out;
    for (int s = first; s <= last; ++s) {
        // Stage 0 means no filter. For the atlas of stage 3, a "%d" line yields just picture 3, or
        // none if its range leaves 3 out.
        if (atlasStage != 0 && s != atlasStage) continue;
        p.name = withStage(line[0], s);
        out.push_back(p);
    }
    return out;
}

// Reads the manifest line by line. A header line sets the section, and the lines after it are read
// by that section's rules until the next header.
Pack readManifest() {
    Pack pack;
    std::istringstream in(readFile(fs::path(sourceRoot()) / "assets" / "manifest.txt"));
    std::string section;
    // Holds positions rather than pointers, because pack.atlases may move its elements as it
    // grows.
    std::vector<std::pair<size_t, int>> open;  // atlases the current lines go to, with stage
    for (std::string text; std::getline(in, text);) {
        auto line = words(text);
        if (line.empty()) continue;
        if (line[0] == "atlas" || line[0] == "single") {
            section = "atlas";
            open.clear();
            bool perStage = line[1].find("%d") != std::string::npos;
            // Runs once with stage 0 for a plain name, or from 1 to 7 for a "%d" name, which opens
            // seven atlases at once.
            for (int s = perStage ? 1 : 0; s <= (perStage ? 7 : 0); ++s) {
                // Taken before the push below, so the current size is the index the new atlas will
                // get.
                open.emplace_back(pack.atlases.size(), s);
                pack.atlases.push_back({withStage(line[1], s), line[0] == "single", {}});
            }
        } else if (line[0] == "images" || line[0] == "fonts" || line[0] == "sounds") {
            section = line[0];
        } else if (section == "atlas") {
            // Each line goes to all open atlases, and expand picks the pictures that belong to
            // each one's stage.
            for (auto [index, stage] : open) {
                for (const auto& p : expand(line, stage)) pack.atlases[index].frames.push_back(p);
            }
        } else if (section == "images") {
            for (const auto& p : expand(line, 0)) pack.images.push_back(p);
        } else if (section == "fonts") {
            pack.fonts.push_back(line[0]);
            // The licence file is the last word of the line, whatever stands between.
            pack.licences.push_back(line.back());
        } else if (section == "sounds") {
            pack.sounds.push_back({line[0], param(line, "kind") == "loop"});
        }
    }
    return pack;
}

// Parsed once, on first use, and shared read-only by the tests.
const Pack& manifest() {
    static const Pack pack = readManifest();
    return pack;
}

TEST(AssetPack, ManifestCoversEveryAtlasTheGameLoads) {
    // The splash's sixteen, the screens' own, and one item atlas per stage.
    std::vector<std::string> loaded = {"MainMenu",
                                       "Characters",
                                       "shop",
                                       "Upgrades",
                                       "Stages",
                                       "StageIcon1",
                                       "StageIcon2",
                                       "Friends",
                                       "Credits",
                                       "Tutorials",
                                       "UnlockPopup",
                                       "mainMenuCharacters",
                                       "SettingBackground",
                                       "mainMenuBackground",
                                       "EndScreen",
                                       "jail",
                                       "HudItems",
                                       "PausePopup",
                                       "PowerUps",
                                       "StartPopup",
                                       "Leaves",
                                       "Clouds",
                                       "Lightening"};
    // Brings the list to 30 names: 23 above and seven here.
    for (int s = 1; s <= 7; ++s) loaded.push_back("StageItem_" + std::to_string(s));
    std::set<std::string> listed;
    for (const auto& atlas : manifest().atlases) listed.insert(atlas.name);
    for (const auto& name : loaded) EXPECT_TRUE(listed.count(name)) << name;
    // The set drops repeats, so the sizes differ only when a name occurs twice. Atlases beyond the
    // 30 names are allowed by this test.
    EXPECT_EQ(listed.size(), manifest().atlases.size()) << "an atlas is listed twice";
}

TEST(AssetPack, EveryAtlasHoldsExactlyItsFramesAtTheirSizes) {
    // With an empty manifest the loop would check nothing and still pass.
    ASSERT_FALSE(manifest().atlases.empty()) << "no manifest under " << sourceRoot();
    for (const auto& atlas : manifest().atlases) {
        SCOPED_TRACE(atlas.name);
        FrameList list = readFrameList(sd() / (atlas.name + ".plist"));
        EXPECT_EQ(list.texture, atlas.name + ".png");
        auto [pngW, pngH] = pngSize(sd() / (atlas.name + ".png"));
        EXPECT_EQ(pngW, list.width);
        EXPECT_EQ(pngH, list.height);
        std::set<std::string> expected;
        for (const auto& frame : atlas.frames) {
            // Inserted before the lookup, so a missing frame still counts as expected in the
            // totals below.
            expected.insert(frame.name);
            auto it = list.frames.find(frame.name);
            if (it == list.frames.end()) {
                ADD_FAILURE() << "missing frame " << frame.name;
                continue;
            }
            const Rect& r = it->second;
            EXPECT_EQ(r.w, frame.width) << frame.name;
            EXPECT_EQ(r.h, frame.height) << frame.name;
            // The right and bottom edges may equal the texture's size, as a frame covers x up to
            // but not including x + w.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= pngW && r.y + r.h <= pngH)
                << frame.name << " lies outside the texture";
        }
        EXPECT_EQ(list.frames.size(), expected.size()) << "frames the manifest does not list";
        EXPECT_EQ(expected.size(), atlas.frames.size()) << "a frame is listed twice";
        if (atlas.single) {
            // Must stop here on failure, since begin() below needs an element.
            ASSERT_EQ(list.frames.size(), 1u);
            const Rect& r = list.frames.begin()->second;
            EXPECT_TRUE(r.x == 0 && r.y == 0 && r.w == pngW && r.h == pngH)
                << "a single-picture atlas is the picture itself";
        }
    }
}

// The checks above read the frame lists with a pattern; the game reads them with the engine's
// property-list reader, which must see the same frames and the packer format it knows.
TEST(AssetPack, EveryFrameListReadsWithTheGamesPlistReader) {
    for (const auto& atlas : manifest().atlases) {
        SCOPED_TRACE(atlas.name);
        fs::path path = sd() / (atlas.name + ".plist");
        engine::Value root = engine::plist::readFile(path.string());
        // The map access below needs this type, so the test stops on anything else.
        ASSERT_EQ(root.getType(), engine::Value::Type::Map);
        const auto& top = root.asValueMap();
        auto frames = top.find("frames"), metadata = top.find("metadata");
        ASSERT_TRUE(frames != top.end() && metadata != top.end());
        std::set<std::string> read;
        for (const auto& [name, entry] : frames->second.asValueMap()) read.insert(name);
        std::set<std::string> listed;
        for (const auto& [name, rect] : readFrameList(path).frames) listed.insert(name);
        // Names only, as sets, so order plays no part; sizes are checked in the test before.
        EXPECT_EQ(read, listed);
        const auto& meta = metadata->second.asValueMap();
        // at() throws on a missing key, so both are confirmed first.
        ASSERT_TRUE(meta.count("format") && meta.count("textureFileName"));
        EXPECT_EQ(meta.at("format").asInt(), 2);
        EXPECT_EQ(meta.at("textureFileName").asString(), atlas.name + ".png");
    }
}

TEST(AssetPack, PackedFramesKeepTheirPaddingApart) {
    const int padding = 2;
    for (const auto& atlas : manifest().atlases) {
        SCOPED_TRACE(atlas.name);
        FrameList list = readFrameList(sd() / (atlas.name + ".plist"));
        std::vector<std::pair<std::string, Rect>> rects(list.frames.begin(), list.frames.end());
        for (size_t i = 0; i < rects.size(); ++i) {
            // Starting at i + 1 visits each pair once and never compares a frame with itself.
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Rect &a = rects[i].second, &b = rects[j].second;
                // A gap on one side is enough. A frame at x = 0 and 10 wide is clear of one at x =
                // 12, whatever their heights; at x = 11 the two must be apart vertically.
                bool apart = a.x + a.w + padding <= b.x || b.x + b.w + padding <= a.x ||
                             a.y + a.h + padding <= b.y || b.y + b.h + padding <= a.y;
                EXPECT_TRUE(apart) << rects[i].first << " touches " << rects[j].first;
            }
        }
    }
}

TEST(AssetPack, EveryPlainImageIsAPngOfItsListedSize) {
    ASSERT_FALSE(manifest().images.empty());
    for (const auto& image : manifest().images) {
        auto [w, h] = pngSize(sd() / image.name);
        EXPECT_EQ(w, image.width) << image.name;
        EXPECT_EQ(h, image.height) << image.name;
    }
}

TEST(AssetPack, TwoTrueTypeFontsShipWithTheirLicences) {
    ASSERT_EQ(manifest().fonts.size(), 2u);
    for (size_t i = 0; i < manifest().fonts.size(); ++i) {
        std::string font = readFile(sd() / manifest().fonts[i]);
        ASSERT_GE(font.size(), 4u) << manifest().fonts[i];
        // The length 4 is given because the signature begins with a zero byte; without it the
        // string would end there and be empty.
        EXPECT_EQ(font.compare(0, 4, std::string("\0\1\0\0", 4)), 0)
            << manifest().fonts[i] << " is not a TrueType file";
        // Rejects an empty or token licence; for a missing file file_size throws, which fails the
        // test as well.
        EXPECT_GT(fs::file_size(sd() / "licences" / manifest().licences[i]), 100u)
            << manifest().licences[i];
    }
}

// Frames, sample rate and channels of an MP3 from its first frame and its LAME "Info" tag.
struct Mp3Facts {
    bool mpeg2Layer3 = false;
    int rate = 0;
    bool mono = false;
    // Stays 0 when the tag cannot be used, which then fails both length checks.
    double seconds = 0;
};

Mp3Facts mp3Facts(const fs::path& path) {
    Mp3Facts facts;
    std::string b = readFile(path);
    // Covers the fixed reads below: with the tag at 40 at most, the frame count ends by byte 51.
    if (b.size() < 200) return facts;
    // A plain char may be signed, and 0xFF would then compare as -1.
    auto byte = [&](size_t i) { return static_cast<std::uint8_t>(b[i]); };
    // A frame starts with eleven set bits: all of the first byte and the top three of the second.
    bool sync = byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0;
    // Version bits 10 mean MPEG-2 and layer bits 01 mean Layer III; a second byte of 0xF3 gives 2
    // and 1.
    facts.mpeg2Layer3 = sync && ((byte(1) >> 3) & 3) == 2 && ((byte(1) >> 1) & 3) == 1;
    const int mpeg2Rates[] = {22050, 24000, 16000, 0};
    // Two bits index four entries; the last is the reserved value, kept as 0 to mark an unusable
    // rate.
    facts.rate = mpeg2Rates[(byte(2) >> 2) & 3];
    facts.mono = ((byte(3) >> 6) & 3) == 3;
    // MPEG-2 mono: 4 header bytes and 9 bytes of side information before the tag.
    auto tag = b.find("Info", 4);
    // The tag is expected at 4 + 9 = 13, so a match far beyond that is chance audio data. A rate
    // of 0 would also break the division below.
    if (tag == std::string::npos || tag > 40 || facts.rate == 0) return facts;
    // The tag's numbers are big-endian. The top byte is widened first, as shifting it by 24 could
    // overflow an int.
    auto be32 = [&](size_t i) {
        return (std::uint32_t(byte(i)) << 24) | (byte(i + 1) << 16) | (byte(i + 2) << 8) |
               byte(i + 3);
    };
    std::uint32_t flags = be32(tag + 4), frames = 0;
    size_t at = tag + 8;
    // Each field is there only if its flag is set, so the position moves on flag by flag. With all
    // four it ends at tag + 120.
    if (flags & 1) {
        frames = be32(at);
        at += 4;
    }
    if (flags & 2) at += 4;    // byte count
    if (flags & 4) at += 100;  // seek table
    if (flags & 8) at += 4;    // quality
    // 24 is the 21 bytes skipped plus the three holding delay and padding.
    if (!(flags & 1) || at + 24 > b.size()) return facts;
    // LAME's extension: 21 bytes of encoder details, then delay and padding, 12 bits each.
    size_t lame = at + 21;
    // Three bytes carry both values: 24 05 3C in hex gives delay 0x240 = 576 and padding 0x53C =
    // 1340.
    long delay = (byte(lame) << 4) | (byte(lame + 1) >> 4);
    long padding = ((byte(lame + 1) & 0x0F) << 8) | byte(lame + 2);
    // An MPEG-2 Layer III frame holds 576 samples. With 800 frames and the values above, 460800 -
    // 576 - 1340 = 458884 samples, or about 20.8 seconds at 22050.
    facts.seconds = (frames * 576.0 - delay - padding) / facts.rate;
    return facts;
}

TEST(AssetPack, SeventeenSoundsAreMonoMp3sOfTheirKindsLength) {
    ASSERT_EQ(manifest().sounds.size(), 17u);
    for (const auto& sound : manifest().sounds) {
        SCOPED_TRACE(sound.name);
        Mp3Facts facts = mp3Facts(soundsDir() / sound.name);
        EXPECT_TRUE(facts.mpeg2Layer3);
        EXPECT_EQ(facts.rate, 22050);
        EXPECT_TRUE(facts.mono);
        if (sound.loop) {
            EXPECT_GE(facts.seconds, 10.0);
            EXPECT_LE(facts.seconds, 30.0);
        } else {
            EXPECT_GT(facts.seconds, 0.0);
            EXPECT_LT(facts.seconds, 1.0);
        }
    }
}

TEST(AssetPack, PackHoldsNothingTheManifestDoesNotList) {
    // Two entries that no manifest line yields as a file of its own: the paragraphs and the
    // licence folder. They are permitted here, not required.
    std::set<std::string> expected = {"ParagraphText.plist", "licences"};
    for (const auto& atlas : manifest().atlases) {
        expected.insert(atlas.name + ".png");
        expected.insert(atlas.name + ".plist");
    }
    for (const auto& image : manifest().images) expected.insert(image.name);
    for (const auto& font : manifest().fonts) expected.insert(font);
    // Not recursive, so the contents of the licence folder are not examined. Only extra files fail
    // here; missing ones are left to the other tests.
    for (const auto& entry : fs::directory_iterator(sd())) {
        EXPECT_TRUE(expected.count(entry.path().filename().string())) << entry.path();
    }
    std::set<std::string> sounds;
    for (const auto& sound : manifest().sounds) sounds.insert(sound.name);
    for (const auto& entry : fs::directory_iterator(soundsDir())) {
        EXPECT_TRUE(sounds.count(entry.path().filename().string())) << entry.path();
    }
}

// The game's code names its pictures, atlases, fonts and sounds in string literals; each one
// must be in the pack as a file or as a frame of some atlas, or the screen shows a
// placeholder. "%d" names are looked up for stages 1 to 7.
TEST(AssetPack, EveryFileAndFrameTheGameCodeNamesIsInThePack) {
    // Files and frames share one set, because a literal in the code does not tell which of the two
    // it means.
    std::set<std::string> present;
    for (const auto& dir : {sd(), soundsDir()}) {
        for (const auto& entry : fs::directory_iterator(dir))
            present.insert(entry.path().filename().string());
    }
    // Frames are taken from the pack's own lists, not the manifest, so the check is against what
    // really ships.
    for (const auto& atlas : manifest().atlases) {
        for (const auto& [name, rect] : readFrameList(sd() / (atlas.name + ".plist")).frames)
            present.insert(name);
    }
    // Matches a whole quoted literal and captures the name without its quotes. A slash or hyphen
    // is not in the character set, so a literal with a folder in it is passed over.
    static const std::regex literal(R"re("([A-Za-z0-9_ %]+\.(png|plist|TTF|mp3))")re");
    std::map<std::string, std::string> missing;  // name -> first source that asks for it
    size_t named = 0;
    for (const char* folder : {"app", "game", "screens", "social"}) {
        fs::path dir = fs::path(sourceRoot()) / "src" / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::string text = readFile(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
                std::string name = (*it)[1];
                auto format = name.find('%');
                // Other formats, such as "%s.png", cannot be turned into file names here and are
                // left out.
                if (format != std::string::npos && name.compare(format, 2, "%d") != 0) continue;
                // withStage fills only one placeholder, so a name with a second one is skipped.
                if (format != std::string::npos && name.find('%', format + 1) != std::string::npos)
                    continue;
                ++named;
                // A plain name is looked up once, a "%d" name for all seven stages.
                for (int s = 1; s <= (format == std::string::npos ? 1 : 7); ++s) {
                    std::string file = withStage(name, s);
                    // emplace keeps the first source found for a name, so each missing file is
                    // reported once.
                    if (!present.count(file)) missing.emplace(file, entry.path().string());
                }
            }
        }
    }
    for (const auto& [name, source] : missing)
        ADD_FAILURE() << name << " (named in " << source << ")";
    // Without any literal found nothing was checked, and a skip says so where a pass would
    // mislead.
    if (named == 0) GTEST_SKIP() << "no game sources under " << sourceRoot() << "/src";
}

TEST(AssetPack, ParagraphsAreCopiedWhenTheSourceHasThem) {
    fs::path source = fs::path(sourceRoot()) / "assets" / "ParagraphText.plist";
    if (!fs::exists(source)) GTEST_SKIP() << "no ParagraphText.plist in the source tree yet";
    // Compares the whole contents, so the generator must copy the file unchanged.
    EXPECT_EQ(readFile(sd() / "ParagraphText.plist"), readFile(source));
}

}  // namespace
