/*
 * Turns each parsed script line into input events, frames or checks against the running engine,
 * and stops at the first line that returns a reason. start() must succeed before run(): it makes
 * the folders, the harness and, in a windowed run, the real window, then launches the game. run()
 * hands a line to runLine(), which finds a handler by command name; the handler returns an empty
 * string when the line held and the failure text otherwise. Input goes through send(), which
 * queues one event on the harness's window and runs one frame through step(). The headless and
 * windowed modes part in step() and in the few handlers that need the clock or the pixels. Records
 * are flushed after each line, before its failure is reported.
 */
#include "ReplayRunner.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include "CrashGuard.h"
#include "NodeFinder.h"
#include "ScriptValue.h"
#include "engine/backend/ImageCodec.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/TextureCache.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/runtime/Screenshot.h"
#include "engine/scene/TransitionFade.h"
#include "engine/service/AudioEngine.h"
#include "engine/service/Platform.h"
#include "engine/service/SettingsStore.h"

namespace replay {

namespace {

// The seconds are widened to 64 bits before the multiplication, so the product does not depend on
// the width of time_t: 12 s and 345 ns give 12000000345.
std::int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

namespace fs = std::filesystem;
using engine::Director;
using engine::InputEvent;
using engine::Node;
using engine::Vec2;

namespace {

// The runner whose records a crash flushes.
ReplayRunner* crashing = nullptr;

// How many of the texts on screen a failed expectation lists, to show what was there instead.
constexpr std::size_t kShownTextsListed = 12;

// A word that is no number counts as 0 here without a message, so a handler cannot tell a bad
// number from a real 0.
double real(const std::string& word) {
    return ScriptValue::real(word).value_or(0);
}

long long integer(const std::string& word) {
    return ScriptValue::integer(word).value_or(0);
}

// The old content is replaced. A stream that failed to open or to write stays failed, so the one
// test after flush() covers opening, writing and flushing.
bool writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::trunc);
    out << content;
    return static_cast<bool>(out.flush());
}

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

// The last two digits are looked at first because 11, 12 and 13 take "th" whatever their last
// digit: 21 gives 21st, but 112 has tens = 12 and gives 112th.
std::string ordinal(long long n) {
    const long long tens = n % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (n % 10 == 1) suffix = "st";
        if (n % 10 == 2) suffix = "nd";
        if (n % 10 == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

// The distinct texts (or frame names) on screen, topmost first, for failure messages.
std::string shownList(const std::function<std::string(const Node&)>& describe) {
    std::vector<std::string> seen;
    // The predicate always answers false: the search is used only to visit the nodes, and its
    // result is dropped. Nodes with an empty description are left out, and a text shown twice is
    // listed once, at its first place.
    NodeFinder::findShown([&](const Node& n) {
        auto s = describe(n);
        if (!s.empty() && std::find(seen.begin(), seen.end(), s) == seen.end()) seen.push_back(s);
        return false;
    });
    if (seen.empty()) return "none";
    std::string out;
    for (std::size_t i = 0; i < seen.size() && i < kShownTextsListed; ++i)
        out += (i ? ", " : "") + inQuotes(seen[i]);
    // Thirteen distinct texts print as twelve and then ", ...", so a cut list can be told from a
    // complete one.
    if (seen.size() > kShownTextsListed) out += ", ...";
    return out;
}

}  // namespace

// Only the options are copied here. The work that can fail is left to start(), which can report
// why; prepareFolders() also rewrites dataDir in this copy.
ReplayRunner::ReplayRunner(const ReplayOptions& options) : options_(options) {}

// The order matters. The crash callback goes first, since it reaches into records_, and only if
// this runner is the one registered. The harness goes before the window, because scenes torn down
// with it may still hold textures of the window's device; the texture cache then lets go of that
// device just before it is destroyed. A host folder given by the user is kept, and an error while
// removing a temporary one is ignored.
ReplayRunner::~ReplayRunner() {
    CrashGuard::setLine(-1);
    if (crashing == this) {
        CrashGuard::setLastWords(nullptr);
        crashing = nullptr;
    }
    // The store closes before a temporary writable folder is removed.
    engine::SettingsStore::getInstance()->close();
    harness_.reset();
    if (window_) {
        engine::TextureCache::getInstance()->releaseDevice(&window_->getRenderDevice());
        window_.reset();
    }
    if (hostDirIsTemporary_) {
        std::error_code ignored;
        fs::remove_all(hostDir_, ignored);
    }
}

// `error` must be empty on entry, because the result is read from it at the end: text left over
// from an earlier call would turn a good launch into a failure.
bool ReplayRunner::start(const Launch& launch, std::string& error) {
    if (!prepareFolders(error)) return false;
    prepareEngine();
    if (options_.window && !openWindow(error)) return false;
    crashing = this;
    CrashGuard::setLastWords([] { crashing->flushRecords(); });
    CrashGuard::setLine(0);
    try {
        launch();
    } catch (const std::exception& e) {
        error = std::string("the game threw while starting: ") + e.what();
    } catch (...) {
        error = "the game threw while starting";
    }
    // Done even when the launch threw, so that the output folder holds the log up to the failure.
    addRecords();
    records_->flush();
    return error.empty();
}

// Makes the output, data and host folders, then opens the three records that exist in each run. It
// has to come first in start(): prepareEngine() uses the finished dataDir, and the launch may ask
// for the host's folder.
bool ReplayRunner::prepareFolders(std::string& error) {
    std::error_code ec;
    fs::create_directories(options_.outDir, ec);
    if (ec || !fs::is_directory(options_.outDir)) {
        error = "cannot create the output folder " + options_.outDir;
        return false;
    }
    if (!options_.dataDir.empty()) {
        fs::create_directories(options_.dataDir, ec);
        if (ec || !fs::is_directory(options_.dataDir)) {
            error = "cannot create the data folder " + options_.dataDir;
            return false;
        }
        // Made absolute, so that a later change of the working directory cannot move it, and
        // closed with one slash: "out/../data" under /work becomes "/work/data/".
        options_.dataDir = fs::absolute(options_.dataDir).lexically_normal().string();
        if (!options_.dataDir.ends_with('/')) options_.dataDir += '/';
    }
    if (options_.hostDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "quill-replay-host-XXXXXX").string();
        // mkdtemp replaces the X characters inside `pattern` itself and creates the folder, so the
        // string holds the real name afterwards. The flag set below is what lets the destructor
        // delete it.
        if (!mkdtemp(pattern.data())) {
            error = "cannot create a temporary folder for the host";
            return false;
        }
        hostDir_ = pattern;
        hostDirIsTemporary_ = true;
    } else {
        fs::create_directories(options_.hostDir, ec);
        if (ec || !fs::is_directory(options_.hostDir)) {
            error = "cannot create the host folder " + options_.hostDir;
            return false;
        }
        hostDir_ = fs::absolute(options_.hostDir).lexically_normal().string();
    }
    // The writer takes the output folder, which therefore has to exist by now. The && chain stops
    // at the first record that cannot be added.
    records_ = std::make_unique<RecordWriter>(options_.outDir);
    const bool made = records_->add("log.txt", [] {
        return engine::logbuffer::lines();
    }) && records_->add("sounds.txt", [] {
        return engine::AudioEngine::getInstance()->getRecord();
    }) && records_->add("platform.txt", [] { return engine::Platform::getRecord(); });
    if (!made) error = "cannot write into the output folder " + options_.outDir;
    return made;
}

// Sets the state the launch starts from: the services, the harness with its seed, the wall clock,
// the folders and empty platform and sound records. The harness comes early because the later
// steps use its window and clock.
void ReplayRunner::prepareEngine() {
    // The game's own text, picture and screenshot code; Platform stays headless below.
    engine::installSdlServices();
    harness_ = std::make_unique<engine::testing::Harness>(options_.seed);
    if (options_.terminal) {
        engine::logbuffer::setEcho(true);
        engine::logbuffer::setVerbose(options_.verbose);
    }
    // Only a headless run gets this device, so screen_ stays null with a real window and shot()
    // has to branch on that. If the device is not valid the run goes on without it, and a shot is
    // what reports it.
    if (!options_.window) {
        const engine::Size frame = harness_->window().getFrameSize();
        screen_ = std::make_unique<ScreenshotDevice>(static_cast<int>(frame.width),
                                                     static_cast<int>(frame.height));
        if (screen_->isValid()) harness_->window().setRenderDevice(screen_.get());
    }
    harness_->clock().setWallClock(options_.epoch);
    auto* files = engine::FileUtils::getInstance();
    if (!options_.dataDir.empty()) files->setWritablePath(options_.dataDir);
    // A missing asset folder is logged and does not stop the run; the path is set all the same.
    if (!fs::is_directory(options_.assetRoot))
        engine::log("replay: asset folder %s not found", options_.assetRoot.c_str());
    files->setResourceRoot(options_.assetRoot);
    engine::Platform::setHeadless(true);
    engine::Platform::clearRecord();
    // A request to end the application ends the Director instead of the process, which run() and
    // step() then see through isEnded().
    engine::Platform::setEndApplicationHandler([] { Director::getInstance()->end(); });
    engine::AudioEngine::getInstance()->clearRecord();
}

// Puts the real window and the real clock in place of the harness's own in the Director. It runs
// after prepareEngine(), since it needs the harness's window and overrides what was set there.
bool ReplayRunner::openWindow(std::string& error) {
    // The desktop program's own window; it logs why when it cannot open.
    auto real = engine::SdlWindow::create("Quillmoor");
    if (!real) {
        error = "cannot open a window; is there a display (DISPLAY, or Xvfb)?";
        return false;
    }
    // The renderer's name is read here because `real` is moved into the ScriptedWindow further
    // down and is null after that.
    measurements_.setRenderer(real->getRendererName());
    if (!options_.presentLog.empty()) {
        presentLog_.reset(std::fopen(options_.presentLog.c_str(), "w"));
        if (!presentLog_) {
            error = "cannot write the present log " + options_.presentLog;
            return false;
        }
    }
    // The harness's headless window stays as the queue of the script's input.
    window_ = std::make_unique<ScriptedWindow>(
        std::move(real), harness_->window(),
        [this] {
            measurements_.presented();
            if (presentLog_)
                std::fprintf(presentLog_.get(), "present %lld %lld %llu\n",
                             static_cast<long long>(monotonicNs()),
                             static_cast<long long>(frameStartNs_),
                             static_cast<unsigned long long>(window_->liveTexts()));
        },
        options_.liveInput);
    // Message boxes and URLs stay recorded: nobody is there to answer a real box.
    engine::Platform::setHeadless(true);
    // The Director and the runner share this clock. Its presence is also how wait() and clock()
    // know that the run is in real time.
    realClock_ = std::make_shared<RealTimeClock>(options_.epoch);
    auto* director = Director::getInstance();
    director->setWindow(window_.get());
    director->setClock(realClock_);
    // As the desktop program's main loop runs: a still screen is not drawn again.
    director->setSkipUnchangedFrames(true);
    return true;
}

// Called again after each line, because the game may register a record at a later point. Files
// already in the writer are skipped, so repeated calls add only what is new; one that cannot be
// created is logged and fails no line.
void ReplayRunner::addRecords() {
    for (const auto& [file, record] : engine::SceneRegistry::getInstance()->getRecords())
        if (!records_->has(file) && !records_->add(file, record))
            engine::log("replay: cannot create %s in the output folder", file.c_str());
}

// A handler's exception becomes the failure text of its line, so it is reported with the script's
// name and line number like a failed expectation.
int ReplayRunner::run(const ReplayScript& script) {
    for (const auto& line : script.getLines()) {
        CrashGuard::setLine(line.number);
        std::string why;
        try {
            // A line that itself ends the game can still hold, but the next one fails whatever it
            // asks, expectations included.
            why = Director::getInstance()->isEnded() ? "the game has ended; nothing more can run"
                                                     : runLine(line);
        } catch (const std::exception& e) {
            why = std::string("the game threw: ") + e.what();
        } catch (...) {
            why = "the game threw an exception that is not a std::exception";
        }
        addRecords();
        records_->flush();
        if (!why.empty()) {
            std::fprintf(stderr, "quillmoor-replay: %s:%d: %s\n", options_.script.c_str(),
                         line.number, why.c_str());
            printMeasurements();
            return 1;
        }
    }
    std::printf("quillmoor-replay: %zu lines ran and held\n", script.getLines().size());
    printMeasurements();
    return 0;
}

// The present log is flushed first, so that its lines are on disk by the time the figures appear.
void ReplayRunner::printMeasurements() const {
    if (presentLog_) std::fflush(presentLog_.get());
    for (const auto& line : measurements_.report(options_.window))
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The table is built once, on first use. A new command needs an entry here, under the exact word
// the script uses. Those from set-stage to expect-host, apart from the handlers defined here, are
// passed on to the game through gameCommand().
const std::map<std::string, ReplayRunner::Handler>& ReplayRunner::handlers() {
    static const std::map<std::string, Handler> table = {
        {"wait", &ReplayRunner::wait},
        {"clock", &ReplayRunner::clock},
        {"background", &ReplayRunner::background},
        {"foreground", &ReplayRunner::foreground},
        {"focus-lost", &ReplayRunner::focusLost},
        {"tap", &ReplayRunner::tap},
        {"swipe", &ReplayRunner::swipe},
        {"tap-frame", &ReplayRunner::tapFrame},
        {"tap-label", &ReplayRunner::tapLabel},
        {"text", &ReplayRunner::text},
        {"backspace", &ReplayRunner::backspace},
        {"key", &ReplayRunner::key},
        {"shot", &ReplayRunner::shot},
        {"tree", &ReplayRunner::tree},
        {"settings", &ReplayRunner::settings},
        {"expect-scene", &ReplayRunner::expectScene},
        {"expect-label", &ReplayRunner::expectLabel},
        {"expect-no-label", &ReplayRunner::expectNoLabel},
        {"expect-frame", &ReplayRunner::expectFrame},
        {"expect-no-frame", &ReplayRunner::expectNoFrame},
        {"expect-node", &ReplayRunner::expectNode},
        {"expect-no-node", &ReplayRunner::expectNoNode},
        {"expect-setting", &ReplayRunner::expectSetting},
        {"goto", &ReplayRunner::gotoScene},
        {"set-stage", &ReplayRunner::setStage},
        {"set-level", &ReplayRunner::setLevel},
        {"set-stars", &ReplayRunner::setStars},
        {"loadout", &ReplayRunner::loadout},
        {"coach", &ReplayRunner::coach},
        {"host", &ReplayRunner::host},
        {"host-mode", &ReplayRunner::hostMode},
        {"ask", &ReplayRunner::ask},
        {"expect-host", &ReplayRunner::expectHost},
        {"measure-start", &ReplayRunner::measureStart},
        {"measure-stop", &ReplayRunner::measureStop},
    };
    return table;
}

// The handlers index their arguments without checking how many there are, so a line must already
// carry the words its command needs. An unknown command is a failure of the line, not an
// exception.
std::string ReplayRunner::runLine(const ScriptLine& line) {
    const auto it = handlers().find(line.command);
    if (it == handlers().end()) return "the runner cannot do " + line.command + " yet";
    return (this->*(it->second))(line.args);
}

std::string ReplayRunner::outPath(const std::string& name, const char* extension) const {
    return (fs::path(options_.outDir) / ScriptValue::withExtension(name, extension)).string();
}

// A headless run leaves the frames to the harness. A windowed run waits for each frame's time and
// stops early once the game has ended, so fewer frames than asked may run.
void ReplayRunner::step(int frames) {
    if (!window_) {
        harness_->step(frames);
        return;
    }
    auto* director = Director::getInstance();
    // Made here and not in openWindow(), so that the time the launch took is not counted in the
    // pacing of the first frame.
    if (!pacer_) pacer_.emplace();
    for (int i = 0; i < frames && !director->isEnded(); ++i) {
        const double dt = director->waitForNextFrame(*pacer_);
        // The start time is kept in a member because the present callback, called from within the
        // frame, writes it beside the time of the present. It is taken after the wait, so the wait
        // is not part of the measured span.
        frameStartNs_ = monotonicNs();
        // The count is compared across the frame: a change means that the frame took at least one
        // key from the real window.
        const std::uint64_t keys = window_->liveKeys();
        director->stepFrame(static_cast<float>(dt));
        // When the loop woke for a key, whether or not the frame showed anything.
        if (presentLog_ && window_->liveKeys() != keys)
            std::fprintf(presentLog_.get(), "input %lld %llu\n",
                         static_cast<long long>(frameStartNs_),
                         static_cast<unsigned long long>(window_->liveKeys()));
    }
}

// One frame for each event, so a press and its release never reach the game in the same frame. In
// a windowed run the harness's window is still the queue, as ScriptedWindow was given it.
void ReplayRunner::send(const InputEvent& event) {
    harness_->window().pushEvent(event);
    step();
}

// Script points are in the Director's coordinates, while events carry window coordinates, hence
// the conversion.
void ReplayRunner::sendTouch(InputEvent::Type type, Vec2 point) {
    InputEvent e;
    e.type = type;
    e.point = Director::getInstance()->convertToWindow(point);
    send(e);
}

void ReplayRunner::tapAt(Vec2 point) {
    sendTouch(InputEvent::Type::TouchBegan, point);
    sendTouch(InputEvent::Type::TouchEnded, point);
}

std::string ReplayRunner::wait(const Args& a) {
    const double seconds = real(a[0]);
    if (window_ && realClock_) {
        // Real seconds, however the loop paces: a still screen runs fewer frames a second.
        const double end = realClock_->now() + seconds;
        // Stopping within half a frame of the end picks the nearest frame, much as the rounding
        // below does, where always running past the end would make waits too long on average.
        constexpr double kHalfFrame = engine::testing::Harness::kFrameSeconds / 2;
        while (realClock_->now() + kHalfFrame < end && !Director::getInstance()->isEnded()) step();
        return {};
    }
    // With frames of 1/60 s, 0.5 s is 30 frames and 0.01 s is 0.6, rounded to 1; 0.005 s is 0.3
    // and runs no frame at all.
    step(static_cast<int>(std::lround(seconds / engine::testing::Harness::kFrameSeconds)));
    return {};
}

// The clock moved must be the one the Director uses: the real-time clock in a windowed run, the
// harness's otherwise. No frame runs here, so the game sees the new time at the next line that
// runs one.
std::string ReplayRunner::clock(const Args& a) {
    if (realClock_)
        realClock_->advanceWallClock(integer(a[0]));
    else
        harness_->advanceWallClock(integer(a[0]));
    return {};
}

std::string ReplayRunner::background(const Args&) {
    InputEvent e;
    e.type = InputEvent::Type::AppBackground;
    send(e);
    return {};
}

std::string ReplayRunner::focusLost(const Args&) {
    InputEvent e;
    e.type = InputEvent::Type::FocusLost;
    send(e);
    return {};
}

std::string ReplayRunner::foreground(const Args&) {
    InputEvent e;
    e.type = InputEvent::Type::AppForeground;
    send(e);
    return {};
}

std::string ReplayRunner::tap(const Args& a) {
    tapAt(Vec2{static_cast<float>(real(a[0])), static_cast<float>(real(a[1]))});
    return {};
}

// Takes twelve frames: the press, ten moves and the release. From (100, 200) to (300, 200) the
// moves land at x = 120, 140 and so on to 300, so the release comes at the point of the last move.
std::string ReplayRunner::swipe(const Args& a) {
    constexpr int kMoves = 10;
    const Vec2 from{static_cast<float>(real(a[0])), static_cast<float>(real(a[1]))};
    const Vec2 to{static_cast<float>(real(a[2])), static_cast<float>(real(a[3]))};
    sendTouch(InputEvent::Type::TouchBegan, from);
    for (int i = 1; i <= kMoves; ++i)
        sendTouch(InputEvent::Type::TouchMoved,
                  from + (to - from) * (static_cast<float>(i) / kMoves));
    sendTouch(InputEvent::Type::TouchEnded, to);
    return {};
}

// The optional second word picks among several matches, counting from 1 in the order the finder
// gave. With two found and 3 asked for, the reason reads "only 2 nodes on screen show ..., not a
// 3rd", and nothing is tapped.
std::string ReplayRunner::tapNth(const std::vector<Node*>& found, const Args& a,
                                 const std::string& what) {
    const long long k = a.size() > 1 ? integer(a[1]) : 1;
    if (found.size() < static_cast<std::size_t>(k)) {
        if (found.empty()) return "nothing on screen shows " + what;
        return "only " + std::to_string(found.size()) + " nodes on screen show " + what +
               ", not a " + ordinal(k);
    }
    tapAt(NodeFinder::centreOf(*found[static_cast<std::size_t>(k - 1)]));
    return {};
}

std::string ReplayRunner::tapFrame(const Args& a) {
    const auto why = tapNth(NodeFinder::findFrames(a[0]), a, "the frame " + inQuotes(a[0]));
    // The list is made only on failure, when no tap has been sent, so it shows the same screen
    // that was searched.
    return why.empty() ? why : why + "; frames shown: " + shownList(&Node::getDisplayName);
}

std::string ReplayRunner::tapLabel(const Args& a) {
    const auto why = tapNth(NodeFinder::findLabels(a[0]), a, "the label " + inQuotes(a[0]));
    return why.empty() ? why : why + "; labels shown: " + shownList(&Node::getDescriptionText);
}

std::string ReplayRunner::text(const Args& a) {
    // One event per UTF-8 character, each with its frame.
    const std::string& utf8 = a[0];
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The first byte tells the length of the character: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives
        // 3 and 0xF0 gives 4. Cutting elsewhere would send the game broken pieces of a character.
        const std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        InputEvent e;
        e.type = InputEvent::Type::TextEntered;
        e.text = utf8.substr(i, len);
        send(e);
        i += len;
    }
    return {};
}

std::string ReplayRunner::backspace(const Args&) {
    InputEvent e;
    e.type = InputEvent::Type::DeleteBackward;
    send(e);
    return {};
}

std::string ReplayRunner::key(const Args& a) {
    InputEvent e;
    // A name that is no known key falls back to the back key. The same event is sent twice, so the
    // release carries the key code of the press.
    e.keyCode = ScriptValue::keyCode(a[0]).value_or(engine::kKeyCodeBack);
    e.type = InputEvent::Type::KeyPressed;
    send(e);
    e.type = InputEvent::Type::KeyReleased;
    send(e);
    return {};
}

// Each way of getting the picture has its own reason for failing, and the file is written only
// once an image is there.
std::string ReplayRunner::shot(const Args& a) {
    engine::Image image;
    if (window_) {
        // What the window shows is not read back; the scene is drawn again, at the size a
        // headless run's shots have.
        if (!Director::getInstance()->getRunningScene())
            return "nothing has been drawn yet; wait a frame first";
        if (!engine::captureRunningScene(image)) return "cannot draw the scene for a shot";
    } else {
        if (!screen_->isValid()) return "the software renderer could not start; no screenshots";
        if (!screen_->hasFrame()) return "nothing has been drawn yet; wait a frame first";
        if (!screen_->readPixels(image)) return "cannot read the frame back";
    }
    const auto path = outPath(a[0], ".png");
    return engine::writePng(image, path) ? "" : "cannot write " + path;
}

std::string ReplayRunner::tree(const Args& a) {
    auto* running = Director::getInstance()->getRunningScene();
    std::string dump = engine::testing::dumpTree(running);
    // During a fade the running scene is the transition itself, so the scene coming in is dumped
    // after it.
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(running); fade && fade->getInScene())
        dump += engine::testing::dumpTree(fade->getInScene());
    const auto file = ScriptValue::withExtension(a[0], ".txt");
    // Checked before writing, since the dump would overwrite a file the run is still adding to:
    // "tree log" would land on log.txt.
    if (records_->has(file)) return file + " is a record of the run; name the dump otherwise";
    const auto path = outPath(a[0], ".txt");
    return writeFile(path, dump) ? "" : "cannot write " + path;
}

std::string ReplayRunner::settings(const Args& a) {
    std::string dump;
    for (const auto& [key, value] : engine::SettingsStore::getInstance()->allEntries())
        dump += key + "=" + value + "\n";
    const auto path = outPath(a[0], ".settings");
    return writeFile(path, dump) ? "" : "cannot write " + path;
}

// The name compared is the class of the scene's main layer, not that of the scene, so a script has
// to name the layer's class.
std::string ReplayRunner::expectScene(const Args& a) {
    auto* scene = NodeFinder::currentScene();
    if (!scene) return "expected " + a[0] + ", but no scene is running";
    const Node* layer = NodeFinder::mainLayer(scene);
    if (!layer)
        return "expected " + a[0] + ", but the " + NodeFinder::className(*scene) +
               " running has no layer";
    const auto shown = NodeFinder::className(*layer);
    return shown == a[0] ? "" : "expected " + a[0] + ", but the scene shows " + shown;
}

std::string ReplayRunner::expectLabel(const Args& a) {
    if (!NodeFinder::findLabels(a[0]).empty()) return {};
    return "no label " + inQuotes(a[0]) +
           " is shown; labels shown: " + shownList(&Node::getDescriptionText);
}

namespace {

std::string shownAt(const Node& node) {
    const Vec2 at = NodeFinder::centreOf(node);
    char where[64];
    std::snprintf(where, sizeof where, " is shown at (%.0f, %.0f)", at.x, at.y);
    return where;
}

}  // namespace

// Succeeds when nothing matches. On failure only the first match is reported, with its centre,
// though there may be more.
std::string ReplayRunner::expectNoLabel(const Args& a) {
    const auto found = NodeFinder::findLabels(a[0]);
    if (found.empty()) return {};
    return "the label " + inQuotes(a[0]) + shownAt(*found.front());
}

std::string ReplayRunner::expectNoFrame(const Args& a) {
    const auto found = NodeFinder::findFrames(a[0]);
    if (found.empty()) return {};
    return "the frame " + inQuotes(a[0]) + shownAt(*found.front());
}

std::string ReplayRunner::expectFrame(const Args& a) {
    if (!NodeFinder::findFrames(a[0]).empty()) return {};
    return "no frame " + inQuotes(a[0]) +
           " is shown; frames shown: " + shownList(&Node::getDisplayName);
}

std::string ReplayRunner::expectNode(const Args& a) {
    if (!NodeFinder::findNamed(a[0]).empty()) return {};
    return "no node named " + inQuotes(a[0]) +
           " is shown; named nodes shown: " + shownList(&Node::getName);
}

std::string ReplayRunner::expectNoNode(const Args& a) {
    const auto found = NodeFinder::findNamed(a[0]);
    if (found.empty()) return {};
    return "the node named " + inQuotes(a[0]) + shownAt(*found.front());
}

// Values are compared as text, so "1" and "1.0" differ. A key that is not stored fails with a
// message of its own, even when the expected value is empty.
std::string ReplayRunner::expectSetting(const Args& a) {
    const auto entries = engine::SettingsStore::getInstance()->allEntries();
    const auto it = entries.find(a[0]);
    if (it == entries.end()) return a[0] + " is not set (expected " + inQuotes(a[1]) + ")";
    if (it->second == a[1]) return {};
    return a[0] + " is " + inQuotes(it->second) + ", expected " + inQuotes(a[1]);
}

// An unknown name fails with the list of registered ones. Without a running scene the new one is
// started and no frame is run here; otherwise it replaces the running one and a frame follows, so
// that the next line finds the change under way.
std::string ReplayRunner::gotoScene(const Args& a) {
    auto* registry = engine::SceneRegistry::getInstance();
    if (!registry->hasScene(a[0])) {
        std::string known;
        for (const auto& name : registry->getSceneNames())
            known += (known.empty() ? "" : ", ") + name;
        return "no scene factory for " + a[0] + "; the game registers " +
               (known.empty() ? "none" : known);
    }
    auto scene = registry->createScene(a[0]);
    if (!scene) return "the scene factory for " + a[0] + " built no scene";
    auto* director = Director::getInstance();
    if (!director->getRunningScene()) {
        director->runWithScene(scene);
        return {};
    }
    director->replaceScene(scene);
    step();
    return {};
}

// The game's answer is used as the handler's own: empty means that the line held, and other text
// is printed as the reason.
std::string ReplayRunner::gameCommand(const std::string& name, const Args& a) {
    return engine::SceneRegistry::getInstance()->runCommand(name, a);
}

std::string ReplayRunner::measureStart(const Args& a) {
    if (presentLog_) {
        // Read while the run goes on (a typist waits for it), so written at once.
        std::fprintf(presentLog_.get(), "mark %s %lld\n", a[0].c_str(),
                     static_cast<long long>(monotonicNs()));
        std::fflush(presentLog_.get());
    }
    return measurements_.start(a[0]) ? "" : "measure-start " + a[0] + " is already open";
}

// The text returned by Measurements is passed on as the line's result, so a reason given there
// fails the script.
std::string ReplayRunner::measureStop(const Args& a) {
    return measurements_.stop(a[0]);
}

}  // namespace replay
