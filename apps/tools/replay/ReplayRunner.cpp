#include "ReplayRunner.h"

#include <stdlib.h>

#include <algorithm>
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
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/scene/TransitionFade.h"
#include "engine/service/AudioEngine.h"
#include "engine/service/Platform.h"
#include "engine/service/SettingsStore.h"

namespace replay {

namespace fs = std::filesystem;
using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

// The runner whose records a crash flushes.
ReplayRunner* crashing = nullptr;

// How many of the texts on screen a failed expectation lists, to show what was there instead.
constexpr std::size_t kShownTextsListed = 12;

double real(const std::string& word) {
    return ScriptValue::real(word).value_or(0);
}

long long integer(const std::string& word) {
    return ScriptValue::integer(word).value_or(0);
}

bool writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::trunc);
    out << content;
    return static_cast<bool>(out.flush());
}

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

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
    NodeFinder::findShown([&](const Node& n) {
        auto s = describe(n);
        if (!s.empty() && std::find(seen.begin(), seen.end(), s) == seen.end()) seen.push_back(s);
        return false;
    });
    if (seen.empty()) return "none";
    std::string out;
    for (std::size_t i = 0; i < seen.size() && i < kShownTextsListed; ++i)
        out += (i ? ", " : "") + inQuotes(seen[i]);
    if (seen.size() > kShownTextsListed) out += ", ...";
    return out;
}

}  // namespace

ReplayRunner::ReplayRunner(const ReplayOptions& options) : options_(options) {}

ReplayRunner::~ReplayRunner() {
    CrashGuard::setLine(-1);
    if (crashing == this) {
        CrashGuard::setLastWords(nullptr);
        crashing = nullptr;
    }
    // The store closes before a temporary writable folder is removed.
    engine::SettingsStore::getInstance()->close();
    harness_.reset();
    if (hostDirIsTemporary_) {
        std::error_code ignored;
        fs::remove_all(hostDir_, ignored);
    }
}

bool ReplayRunner::start(const Launch& launch, std::string& error) {
    if (!prepareFolders(error)) return false;
    prepareEngine();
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
    addRecords();
    records_->flush();
    return error.empty();
}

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
        options_.dataDir = fs::absolute(options_.dataDir).lexically_normal().string();
        if (!options_.dataDir.ends_with('/')) options_.dataDir += '/';
    }
    if (options_.hostDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "quill-replay-host-XXXXXX").string();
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
    records_ = std::make_unique<RecordWriter>(options_.outDir);
    const bool made = records_->add("log.txt", [] {
        return engine::logbuffer::lines();
    }) && records_->add("sounds.txt", [] {
        return engine::AudioEngine::getInstance()->getRecord();
    }) && records_->add("platform.txt", [] { return engine::Platform::getRecord(); });
    if (!made) error = "cannot write into the output folder " + options_.outDir;
    return made;
}

void ReplayRunner::prepareEngine() {
    // The game's own text, picture and screenshot code; Platform stays headless below.
    engine::installSdlServices();
    harness_ = std::make_unique<engine::testing::Harness>(options_.seed);
    const engine::Size frame = harness_->window().getFrameSize();
    screen_ = std::make_unique<ScreenshotDevice>(static_cast<int>(frame.width),
                                                 static_cast<int>(frame.height));
    if (screen_->isValid()) harness_->window().setRenderDevice(screen_.get());
    harness_->clock().setWallClock(options_.epoch);
    auto* files = engine::FileUtils::getInstance();
    if (!options_.dataDir.empty()) files->setWritablePath(options_.dataDir);
    if (!fs::is_directory(options_.assetRoot))
        engine::log("replay: asset folder %s not found", options_.assetRoot.c_str());
    files->setResourceRoot(options_.assetRoot);
    engine::Platform::setHeadless(true);
    engine::Platform::clearRecord();
    engine::Platform::setEndApplicationHandler([] { Director::getInstance()->end(); });
    engine::AudioEngine::getInstance()->clearRecord();
}

void ReplayRunner::addRecords() {
    for (const auto& [file, record] : engine::SceneRegistry::getInstance()->getRecords())
        if (!records_->has(file) && !records_->add(file, record))
            engine::log("replay: cannot create %s in the output folder", file.c_str());
}

int ReplayRunner::run(const ReplayScript& script) {
    for (const auto& line : script.getLines()) {
        CrashGuard::setLine(line.number);
        std::string why;
        try {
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
            return 1;
        }
    }
    std::printf("quillmoor-replay: %zu lines ran and held\n", script.getLines().size());
    return 0;
}

const std::map<std::string, ReplayRunner::Handler>& ReplayRunner::handlers() {
    static const std::map<std::string, Handler> table = {
        {"wait", &ReplayRunner::wait},
        {"clock", &ReplayRunner::clock},
        {"background", &ReplayRunner::background},
        {"foreground", &ReplayRunner::foreground},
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
        {"loadout", &ReplayRunner::loadout},
        {"coach", &ReplayRunner::coach},
        {"host", &ReplayRunner::host},
        {"host-mode", &ReplayRunner::hostMode},
        {"ask", &ReplayRunner::ask},
        {"expect-host", &ReplayRunner::expectHost},
    };
    return table;
}

std::string ReplayRunner::runLine(const ScriptLine& line) {
    const auto it = handlers().find(line.command);
    if (it == handlers().end()) return "the runner cannot do " + line.command + " yet";
    return (this->*(it->second))(line.args);
}

std::string ReplayRunner::outPath(const std::string& name, const char* extension) const {
    return (fs::path(options_.outDir) / ScriptValue::withExtension(name, extension)).string();
}

std::string ReplayRunner::wait(const Args& a) {
    harness_->stepSeconds(real(a[0]));
    return {};
}

std::string ReplayRunner::clock(const Args& a) {
    harness_->advanceWallClock(integer(a[0]));
    return {};
}

std::string ReplayRunner::background(const Args&) {
    harness_->enterBackground();
    return {};
}

std::string ReplayRunner::foreground(const Args&) {
    harness_->enterForeground();
    return {};
}

std::string ReplayRunner::tap(const Args& a) {
    harness_->tap(Vec2{static_cast<float>(real(a[0])), static_cast<float>(real(a[1]))});
    return {};
}

std::string ReplayRunner::swipe(const Args& a) {
    const Vec2 from{static_cast<float>(real(a[0])), static_cast<float>(real(a[1]))};
    const Vec2 to{static_cast<float>(real(a[2])), static_cast<float>(real(a[3]))};
    harness_->swipe(from, to, 10);
    return {};
}

std::string ReplayRunner::tapNth(const std::vector<Node*>& found, const Args& a,
                                 const std::string& what) {
    const long long k = a.size() > 1 ? integer(a[1]) : 1;
    if (found.size() < static_cast<std::size_t>(k)) {
        if (found.empty()) return "nothing on screen shows " + what;
        return "only " + std::to_string(found.size()) + " nodes on screen show " + what +
               ", not a " + ordinal(k);
    }
    harness_->tap(NodeFinder::centreOf(*found[static_cast<std::size_t>(k - 1)]));
    return {};
}

std::string ReplayRunner::tapFrame(const Args& a) {
    const auto why = tapNth(NodeFinder::findFrames(a[0]), a, "the frame " + inQuotes(a[0]));
    return why.empty() ? why : why + "; frames shown: " + shownList(&Node::getDisplayName);
}

std::string ReplayRunner::tapLabel(const Args& a) {
    const auto why = tapNth(NodeFinder::findLabels(a[0]), a, "the label " + inQuotes(a[0]));
    return why.empty() ? why : why + "; labels shown: " + shownList(&Node::getDescriptionText);
}

std::string ReplayRunner::text(const Args& a) {
    harness_->typeText(a[0]);
    return {};
}

std::string ReplayRunner::backspace(const Args&) {
    harness_->deleteBackward();
    return {};
}

std::string ReplayRunner::key(const Args&) {
    harness_->pressBack();
    return {};
}

std::string ReplayRunner::shot(const Args& a) {
    if (!screen_->isValid()) return "the software renderer could not start; no screenshots";
    if (!screen_->hasFrame()) return "nothing has been drawn yet; wait a frame first";
    engine::Image image;
    if (!screen_->readPixels(image)) return "cannot read the frame back";
    const auto path = outPath(a[0], ".png");
    return engine::writePng(image, path) ? "" : "cannot write " + path;
}

std::string ReplayRunner::tree(const Args& a) {
    auto* running = Director::getInstance()->getRunningScene();
    std::string dump = engine::testing::dumpTree(running);
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(running); fade && fade->getInScene())
        dump += engine::testing::dumpTree(fade->getInScene());
    const auto file = ScriptValue::withExtension(a[0], ".txt");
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

std::string ReplayRunner::expectSetting(const Args& a) {
    const auto entries = engine::SettingsStore::getInstance()->allEntries();
    const auto it = entries.find(a[0]);
    if (it == entries.end()) return a[0] + " is not set (expected " + inQuotes(a[1]) + ")";
    if (it->second == a[1]) return {};
    return a[0] + " is " + inQuotes(it->second) + ", expected " + inQuotes(a[1]);
}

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
    harness_->runScene(scene);
    return {};
}

std::string ReplayRunner::gameCommand(const std::string& name, const Args& a) {
    return engine::SceneRegistry::getInstance()->runCommand(name, a);
}

}  // namespace replay
