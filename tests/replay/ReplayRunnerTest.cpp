/*
 * Plays short scripts through ReplayRunner against a tiny fixture app, and checks the exit status,
 * the standard streams and the files left in the output folder. launchFixture registers the
 * scenes, commands and a record, then shows the first scene. Its layer logs what it receives under
 * the prefix "fixture: ", and fixtureLog() picks those lines out of the run's log.txt so that a
 * test can compare them in order. Director, scene registry and settings store are shared by the
 * process, so play() uses a new runner with numbered folders for each run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "CrashGuard.h"
#include "ReplayRunner.h"
#include "engine/backend/ImageCodec.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerKeyboard.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/service/SettingsStore.h"

namespace fs = std::filesystem;
using engine::Director;

// A small stand-in for the game: it logs every touch, key and typed character, so a test can
// see what the runner delivered, and counts taps in the settings store.
class ReplayFixtureLayer : public engine::Layer, public engine::TextInputReceiver {
public:
    // What the back key does; a crash or an exit is what the runner must survive to report.
    enum class BackKey { Logs, Crashes, Exits };
    // Static because the scene factory makes the layer, leaving a test no instance to configure.
    // SetUp puts it back to Logs.
    static inline BackKey backKey = BackKey::Logs;

    static engine::RefPtr<engine::Scene> createScene() {
        auto scene = engine::Scene::create();
        auto layer = engine::makeRef<ReplayFixtureLayer>();
        layer->init();
        scene->addChild(layer.get());
        return scene;
    }

    // The texts and positions here are repeated in the expected touches and failure messages of
    // the tests below, so a change here needs the same change there.
    bool init() override {
        addLabel("Tap me", {200, 800});
        addLabel("Twin", {200, 600});
        addLabel("Twin", {500, 600});  // added last, so drawn over the first
        // In the tree but not visible, which lets the tests show that label checks count only what
        // is shown.
        addLabel("Hidden", {384, 100})->setVisible(false);
        field_ = addLabel("Field: ", {384, 400});
        auto stamp = engine::Sprite::create("fixture-stamp.png");
        stamp->setPosition(600, 200);
        addChild(stamp.get());

        auto touch = engine::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [](engine::Touch* t, engine::Event*) {
            report("began", t->getLocation());
            return true;
        };
        touch->onTouchMoved = [](engine::Touch* t, engine::Event*) {
            report("moved", t->getLocation());
        };
        // Counts on the end of a touch, so a swipe adds one just as a tap does. A key not stored
        // yet reads as 0, so the first touch stores 1.
        touch->onTouchEnded = [](engine::Touch* t, engine::Event*) {
            report("ended", t->getLocation());
            auto* store = engine::SettingsStore::getInstance();
            store->setIntegerForKey("fixture_taps", store->getIntegerForKey("fixture_taps") + 1);
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(touch, this);

        auto keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [](int code, engine::Event*) {
            // Logs before raising, so the death test can check that the crashing line's own output
            // reaches log.txt. Raising the signal is certain to crash, where a bad memory access
            // would be undefined behaviour.
            if (backKey == BackKey::Crashes) {
                engine::log("fixture: crashing");
                std::raise(SIGSEGV);
            }
            // Exits with code 0 to show that the runner still reports a failure when the game ends
            // the process itself.
            if (backKey == BackKey::Exits) {
                engine::log("fixture: exiting");
                std::exit(0);
            }
            // Logs the Director's clock and not the system's, so the time moved by the script can
            // be checked to the second.
            engine::log("fixture: key %d released at %lld", code,
                        Director::getInstance()->getClock()->nowSeconds());
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
        return true;
    }

    // Text input is attached only while the layer is on stage, and let go in onExit before the
    // base class runs, in the reverse of this order.
    void onEnter() override {
        Layer::onEnter();
        dispatcher()->attachTextInput(this);
    }
    void onExit() override {
        dispatcher()->detachTextInput(this);
        Layer::onExit();
    }

    // Logs each call by itself, which shows that the runner types one character at a time.
    void insertText(const std::string& utf8) override {
        engine::log("fixture: typed [%s]", utf8.c_str());
        field_->setString(field_->getString() + utf8);
    }
    // Removes one whole UTF-8 character but never the prefix "Field: ", which is 7 bytes long.
    // Continuation bytes have the top bits 10: for "é", bytes C3 A9, the loop drops A9 and the
    // last pop drops C3.
    void deleteBackward() override {
        engine::log("fixture: delete");
        auto text = field_->getString();
        while (text.size() > 7 && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        if (text.size() > 7) text.pop_back();
        field_->setString(text);
    }

private:
    static engine::EventDispatcher* dispatcher() {
        return Director::getInstance()->getEventDispatcher();
    }
    static void report(const char* phase, engine::Vec2 at) {
        // Rounds to whole points, so the expected lines can be written with integers.
        engine::log("fixture: %s at %.0f,%.0f", phase, at.x, at.y);
    }
    // The returned pointer does not own the label; it is good as long as the label stays a child
    // of this layer.
    engine::Label* addLabel(const std::string& text, engine::Vec2 at) {
        auto label = engine::Label::create(text, "", 32);
        label->setPosition(at);
        addChild(label.get());
        return label.get();
    }

    engine::Label* field_ = nullptr;
};

// A second screen to go to; the back key there ends the game.
class SecondFixtureLayer : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene() {
        auto scene = engine::Scene::create();
        auto layer = engine::makeRef<SecondFixtureLayer>();
        auto label = engine::Label::create("Second", "", 32);
        label->setPosition(384, 512);
        layer->addChild(label.get());
        auto keys = engine::EventListenerKeyboard::create();
        // Ends the game in the middle of a script, so a test can check that the line after it is
        // refused.
        keys->onKeyReleased = [](int, engine::Event*) { Director::getInstance()->end(); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            keys, layer.get());
        scene->addChild(layer.get());
        return scene;
    }
};

namespace replay {
namespace {

// Logs the two lifecycle calls so that the background and foreground commands leave a trace.
class FixtureApp : public engine::Application {
public:
    void applicationDidEnterBackground() override { engine::log("fixture: background"); }
    void applicationWillEnterForeground() override { engine::log("fixture: foreground"); }
};

// Handed to the runner's start() and called again for later runs in the same process. The app is
// therefore made once and kept, while the registry is emptied first so that names are not
// registered on top of the previous run's.
void launchFixture() {
    static FixtureApp app;
    auto* registry = engine::SceneRegistry::getInstance();
    registry->clear();
    registry->registerScene("ReplayFixtureLayer", [] { return ReplayFixtureLayer::createScene(); });
    registry->registerScene("SecondFixtureLayer", [] { return SecondFixtureLayer::createScene(); });
    // A command answers with an empty string when it worked; other text is the reason the script
    // fails with, as in "loadout" below. An exception counts as a failure too, and at(0) throws
    // one when the script gives no argument.
    registry->registerCommand("set-stage", [](const std::vector<std::string>& args) {
        engine::log("fixture: stage %s", args.at(0).c_str());
        return std::string{};
    });
    registry->registerCommand(
        "loadout", [](const std::vector<std::string>&) { return std::string("no stage chosen"); });
    registry->registerCommand("set-level", [](const std::vector<std::string>&) -> std::string {
        throw std::runtime_error("level out of range");
    });
    // The name becomes a file in the output folder and the strings become its lines.
    registry->registerRecord("host.txt", [] {
        return std::vector<std::string>{"host: hello", "host: goodbye"};
    });
    // Comes last, so scenes and commands are registered before the first scene runs.
    Director::getInstance()->runWithScene(ReplayFixtureLayer::createScene());
}

// Opened as binary because it also reads the PNG files. A missing file gives an empty string.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A newline at the end of the file adds no empty last line.
std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(readText(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Played {
    // Stays -1 when the script does not parse or the runner does not start, which neither the 0 of
    // a good run nor the 1 of a failed one can be mistaken for.
    int status = -1;
    std::string error;   // what the runner printed on standard error
    std::string output;  // and on standard output
};

class ReplayRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "replay-runner-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs the string's own
        // writable buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ReplayFixtureLayer::backKey = ReplayFixtureLayer::BackKey::Logs;
    }
    // With an error code, a folder that cannot be removed neither throws nor fails the test.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Plays `text` as script "s.replay" into a fresh output folder. Standard error and output
    // are kept unless `captureErrors` is off (a death test captures them itself).
    Played play(const std::string& text, long long epoch = ReplayOptions::kDefaultEpoch,
                bool captureErrors = true) {
        // Counted up before any path is built: out() and fixtureLog() go by this number, so after
        // play() returns they refer to the run just played, starting with "out1".
        ++runs_;
        ReplayOptions options;
        options.script = "s.replay";
        options.outDir = out().string();
        options.dataDir = (root_ / ("data" + std::to_string(runs_))).string();
        options.epoch = epoch;
        ReplayScript script;
        ReplayScript::Error bad;
        if (!ReplayScript::parse(text, script, bad)) {
            ADD_FAILURE() << "line " << bad.line << ": " << bad.reason;
            return {};
        }
        Played played;
        // Local to this call, so the runner is already destroyed when the test reads the output
        // folder.
        ReplayRunner runner(options);
        std::string why;
        if (!runner.start(launchFixture, why)) {
            ADD_FAILURE() << why;
            return {};
        }
        // Starts after the launch, so the kept text holds just what run() prints. gtest allows one
        // capture of a stream at a time, which is why the death test switches this off.
        if (captureErrors) {
            ::testing::internal::CaptureStderr();
            ::testing::internal::CaptureStdout();
        }
        played.status = runner.run(script);
        if (captureErrors) {
            played.output = ::testing::internal::GetCapturedStdout();
            played.error = ::testing::internal::GetCapturedStderr();
        }
        return played;
    }

    fs::path out() const { return root_ / ("out" + std::to_string(runs_)); }
    // Keeps the fixture's own lines, dropping the 9 characters of the prefix; whatever else was
    // logged is passed over.
    std::vector<std::string> fixtureLog() const {
        std::vector<std::string> lines;
        for (const auto& line : readLines(out() / "log.txt"))
            if (line.starts_with("fixture: ")) lines.push_back(line.substr(9));
        return lines;
    }

    fs::path root_;
    int runs_ = 0;
};

using Lines = std::vector<std::string>;

TEST_F(ReplayRunnerTest, DeliversTouchesAtDesignPoints) {
    const auto played = play(
        "wait 0.1\n"
        "tap 100 100\n"
        "swipe 100 100 200 300\n"
        "tap-label \"Twin\"\n"
        "tap-label \"Twin\" 2\n"
        "tap-frame \"fixture-stamp.png\"\n");
    ASSERT_EQ(played.status, 0) << played.error;
    Lines expected = {"began at 100,100", "ended at 100,100", "began at 100,100"};
    // A swipe arrives as ten even moves: from 100,100 to 200,300 the first is at 110,120 and the
    // tenth already at the end point, where the touch then ends.
    for (int i = 1; i <= 10; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "moved at %d,%d", 100 + 10 * i, 100 + 20 * i);
        expected.push_back(line);
    }
    expected.push_back("ended at 200,300");
    // Topmost first: the second "Twin" was added last. The stamp is tapped at its centre.
    for (const std::string at : {"500,600", "200,600", "600,200"}) {
        expected.push_back("began at " + at);
        expected.push_back("ended at " + at);
    }
    EXPECT_EQ(fixtureLog(), expected);
}

TEST_F(ReplayRunnerTest, TypesKeysAndMovesTheClock) {
    const auto played = play(
        "text \"h\\\"é\"\n"
        "backspace\n"
        "expect-label \"Field: h\\\"\"\n"
        "clock +3600\n"
        "wait 2\n"
        "key back\n"
        "background\n"
        "foreground\n",
        1000);
    ASSERT_EQ(played.status, 0) << played.error;
    // The script types h, a quote and é, and one backspace takes back the whole é. The clock
    // starts at 1000, jumps 3600 and waits 2 seconds, so the key comes up at 4602.
    const Lines expected = {
        "typed [h]",  "typed [\"]", "typed [é]", "delete", "key 6 released at 4602",
        "background", "foreground"};
    EXPECT_EQ(fixtureLog(), expected);
}

// Each span counts the frames run inside it, nested spans too, and reports in the order the
// spans closed; a headless run has no first frame or whole-run figures to give.
TEST_F(ReplayRunnerTest, MeasuresTheSpansTheScriptMarks) {
    const auto played = play(
        "measure-start outer\n"
        "wait 1\n"
        "measure-start inner\n"
        "tap 10 10\n"
        "measure-stop inner\n"
        "measure-stop outer\n");
    ASSERT_EQ(played.status, 0) << played.error;
    // Times and memory differ between machines, so only their form is checked. The groups kept are
    // the name, the frames run and the frames presented; the textures figure may be absent.
    const std::regex span(
        "measure (\\S+) cpu=[0-9.]+s wall=[0-9.]+s core=[0-9.]+% frames=([0-9]+) "
        "presented=([0-9]+) peak-rss=[0-9.]+MB( textures=[0-9.]+MB)?");
    std::vector<std::string> spans;
    std::istringstream lines(played.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("measure ")) continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, span)) << line;
        spans.push_back(m[1].str() + " " + m[2].str() + " " + m[3].str());
    }
    // A second is 60 frames and a tap takes 2, so outer has 60 + 2 = 62 and inner 2. Inner comes
    // first because it closes first.
    EXPECT_EQ(spans, (Lines{"inner 2 2", "outer 62 62"}));
}

TEST_F(ReplayRunnerTest, WritesScreenshotsDumpsAndRecords) {
    const auto played = play(
        "wait 0.1\n"
        "tap 10 10\n"
        "shot first.png\n"
        "shot second\n"
        "tree scene\n"
        "settings after\n"
        "expect-setting fixture_taps 1\n");
    ASSERT_EQ(played.status, 0) << played.error;

    // The extension is added to "second" but not doubled on "first.png"; both pictures have the
    // design size.
    for (const char* name : {"first.png", "second.png"}) {
        engine::Image image;
        const auto bytes = readText(out() / name);
        ASSERT_TRUE(engine::decodeImage({bytes.begin(), bytes.end()}, image)) << name;
        EXPECT_EQ(image.width, 768);
        EXPECT_EQ(image.height, 1024);
    }
    EXPECT_FALSE(fs::exists(out() / "first.png.png"));
    const auto tree = readText(out() / "scene.txt");
    EXPECT_NE(tree.find("ReplayFixtureLayer"), std::string::npos) << tree;
    EXPECT_NE(tree.find("text=\"Tap me\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("frame=\"fixture-stamp.png\""), std::string::npos) << tree;
    // The whole file is compared, so the run must have started from empty settings; its own data
    // folder sees to that.
    EXPECT_EQ(readText(out() / "after.settings"), "fixture_taps=1\n");
    EXPECT_EQ(readLines(out() / "host.txt"), (Lines{"host: hello", "host: goodbye"}));
    // The script asks for neither of these files, nor for host.txt; the runner writes them on its
    // own.
    EXPECT_TRUE(fs::exists(out() / "sounds.txt"));
    EXPECT_TRUE(fs::exists(out() / "platform.txt"));
    EXPECT_EQ(fixtureLog(), (Lines{"began at 10,10", "ended at 10,10"}));
}

// The host's folder is the one given (made when missing, kept), else a fresh one of the run's
// own that goes with it; either way apart from the game's writable folder.
TEST_F(ReplayRunnerTest, GivesTheHostAFolderOfItsOwn) {
    for (const bool given : {true, false}) {
        SCOPED_TRACE(given ? "given" : "temporary");
        ReplayOptions options;
        options.script = "s.replay";
        options.outDir = (root_ / "out-host").string();
        options.dataDir = (root_ / "data-host").string();
        // Two levels that do not exist yet, so the parent has to be made as well.
        if (given) options.hostDir = (root_ / "host" / "deeper").string();
        // Declared outside the block because the path is checked again after the runner is gone.
        fs::path hostDir;
        {
            ReplayRunner runner(options);
            std::string why;
            ASSERT_TRUE(runner.start(launchFixture, why)) << why;
            hostDir = runner.getHostDir();
            EXPECT_TRUE(hostDir.is_absolute());
            EXPECT_TRUE(fs::is_directory(hostDir));
            // Compared with links resolved, so two spellings of one folder would not pass as
            // different.
            EXPECT_NE(fs::weakly_canonical(hostDir), fs::weakly_canonical(options.dataDir));
            if (given) {
                EXPECT_EQ(hostDir, fs::absolute(options.hostDir).lexically_normal());
            }
        }
        // The runner's destructor has run by now: a given folder is kept, a temporary one is
        // removed.
        EXPECT_EQ(fs::exists(hostDir), given);
    }
}

TEST_F(ReplayRunnerTest, ChecksScenesAndRunsTheGameHooks) {
    const auto played = play(
        "expect-scene ReplayFixtureLayer\n"
        "expect-label \"Tap me\"\n"
        "expect-no-label \"Hidden\"\n"
        "expect-no-label \"Second\"\n"
        "expect-frame \"fixture-stamp.png\"\n"
        "set-stage 3\n"
        "goto SecondFixtureLayer\n"
        "expect-scene SecondFixtureLayer\n"
        "expect-label \"Second\"\n"
        "expect-no-label \"Tap me\"\n");
    ASSERT_EQ(played.status, 0) << played.error;
    // The command's argument reached the game, and the checks and the scene change sent no touches
    // or keys.
    EXPECT_EQ(fixtureLog(), (Lines{"stage 3"}));
}

// The line counts from 1 within the script. The reason need only be the start of the message, so a
// case may stop before a long list.
struct FailureCase {
    const char* script;
    int line;
    const char* reason;
};

// gtest finds this by argument lookup and names a failing case by its script, not by the bytes of
// the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.script;
}

class ReplayFailureTest : public ReplayRunnerTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReplayFailureTest, StopsAtTheFirstLineThatDoesNotHold) {
    // A tap after the failing line must never arrive.
    const auto played = play(std::string(GetParam().script) + "\ntap 1 1\n");
    EXPECT_EQ(played.status, 1);
    const std::string where =
        "quillmoor-replay: s.replay:" + std::to_string(GetParam().line) + ": ";
    EXPECT_NE(played.error.find(where + GetParam().reason), std::string::npos) << played.error;
    // The log must be wholly empty, so a script that touches the first scene before it fails
    // cannot go in the table below.
    EXPECT_EQ(fixtureLog(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ReplayFailureTest,
    ::testing::Values(
        FailureCase{"wait 0.1\nexpect-scene KXZMainMenuLayer", 2,
                    "expected KXZMainMenuLayer, but the scene shows ReplayFixtureLayer"},
        FailureCase{"expect-label \"Tap you\"", 1, "no label \"Tap you\" is shown; labels shown: "},
        FailureCase{"expect-label \"Hidden\"", 1, "no label \"Hidden\""},
        FailureCase{"expect-no-label \"Tap me\"", 1, "the label \"Tap me\" is shown at (200, 800)"},
        FailureCase{"expect-frame \"other.png\"", 1,
                    "no frame \"other.png\" is shown; frames shown: \"fixture-stamp.png\""},
        FailureCase{"expect-setting fixture_taps 1", 1, "fixture_taps is not set (expected \"1\")"},
        FailureCase{"tap-label \"Nobody\"", 1, "nothing on screen shows the label \"Nobody\""},
        FailureCase{"tap-label \"Twin\" 3", 1,
                    "only 2 nodes on screen show the label \"Twin\", not a 3rd"},
        FailureCase{"tap-frame \"other.png\"", 1,
                    "nothing on screen shows the frame \"other.png\""},
        FailureCase{"goto KXZNowhere", 1,
                    "no scene factory for KXZNowhere; the game registers ReplayFixtureLayer, "
                    "SecondFixtureLayer"},
        FailureCase{"loadout", 1, "no stage chosen"},
        FailureCase{"set-level 2", 1, "the game threw: level out of range"},
        FailureCase{"goto SecondFixtureLayer\nkey back\nwait 1", 3, "the game has ended"}));

// Kept apart from the table because its tap is logged before the second line fails: the tap stores
// 1 where the script expects 2.
TEST_F(ReplayRunnerTest, ReportsASettingWithAnotherValue) {
    const auto played = play("tap 5 5\nexpect-setting fixture_taps 2\n");
    EXPECT_EQ(played.status, 1);
    EXPECT_NE(played.error.find("s.replay:2: fixture_taps is \"1\", expected \"2\""),
              std::string::npos)
        << played.error;
}

struct DeathCase {
    ReplayFixtureLayer::BackKey backKey;
    // A regular expression matched against the child's standard error, hence the escaped dots and
    // brackets in the cases.
    const char* report;
    Lines log;  // what log.txt holds afterwards
};

void PrintTo(const DeathCase& c, std::ostream* os) {
    *os << c.report;
}

class ReplayDeathTest : public ReplayRunnerTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(ReplayDeathTest, ReportsTheLineAndKeepsTheLog) {
    // Forked, so the child writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            CrashGuard::install("s.replay");
            ReplayFixtureLayer::backKey = GetParam().backKey;
            play("tap 7 7\n\nkey back\nwait 1\n", ReplayOptions::kDefaultEpoch, false);
        },
        ::testing::ExitedWithCode(1), GetParam().report);
    // The fork counted its run in its own copy of memory, so here the number has to be raised by
    // hand for fixtureLog() to find the folder the child wrote.
    ++runs_;  // the child's run folder
    EXPECT_EQ(fixtureLog(), GetParam().log);
}

// A crash still flushes what the crashing line logged; an exit keeps what the lines before it
// logged.
INSTANTIATE_TEST_SUITE_P(
    Ends, ReplayDeathTest,
    ::testing::Values(DeathCase{ReplayFixtureLayer::BackKey::Crashes,
                                "s\\.replay:3: the game crashed \\(SIGSEGV\\)",
                                {"began at 7,7", "ended at 7,7", "crashing"}},
                      DeathCase{ReplayFixtureLayer::BackKey::Exits,
                                "s\\.replay:3: the game ended the process before the script did",
                                {"began at 7,7", "ended at 7,7"}}));

}  // namespace
}  // namespace replay
