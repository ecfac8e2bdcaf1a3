#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Measurements.h"
#include "RealTimeClock.h"
#include "RecordWriter.h"
#include "ReplayOptions.h"
#include "ReplayScript.h"
#include "ScreenshotDevice.h"
#include "ScriptedWindow.h"
#include "engine/runtime/SteadyFrameClock.h"
#include "engine/testing/Harness.h"

namespace replay {

/// Runs the game headless and plays a parsed script against it, one line at a time.
///
///     ReplayRunner runner(options);
///     if (!runner.start(launchTheGame, error)) ...
///     return runner.run(script);  // 0 every line held, 1 the first that did not
///
/// The engine runs on the headless window with the fake clock (wall clock at the chosen
/// epoch, frames of 1/60 s) and a seeded random source; the writable directory is fresh or the
/// one given, and so is the host's folder (getHostDir), which the launch hands to the host it
/// installs. OUTDIR gets log.txt, sounds.txt, platform.txt and every record the game
/// registers (host.txt), kept current after each line.
///
/// With ReplayOptions::window the game runs on a real desktop window instead, with the real
/// clock: every frame a line runs is a real frame, paced and skipped when unchanged as the
/// desktop program's main loop does, and input still comes only from the script. When the
/// script is done the run prints what it measured (Measurements).
class ReplayRunner {
public:
    /// Starts the game as the desktop program does, on the window already installed.
    using Launch = std::function<void()>;

    explicit ReplayRunner(const ReplayOptions& options);
    ~ReplayRunner();
    ReplayRunner(const ReplayRunner&) = delete;
    ReplayRunner& operator=(const ReplayRunner&) = delete;

    /// Sets up the folders and the engine, then launches. False, with why, when OUTDIR or the
    /// data folder cannot be made or the launch throws. The asset root is taken as given.
    bool start(const Launch& launch, std::string& error);
    /// Plays every line; on the first failure prints "quillmoor-replay: line N: why" on
    /// standard error and returns 1, else returns 0. Either way the figures measured so far
    /// follow on standard output.
    int run(const ReplayScript& script);
    /// Writes what the records gained since the last flush (also done after every line).
    void flushRecords() {
        if (records_) records_->flush();
    }
    /// The host's folder, absolute: the one given, or a fresh one removed with the runner.
    const std::string& getHostDir() const { return hostDir_; }

private:
    using Args = std::vector<std::string>;
    using Handler = std::string (ReplayRunner::*)(const Args&);

    bool prepareFolders(std::string& error);
    void prepareEngine();
    void addRecords();
    bool openWindow(std::string& error);
    void printMeasurements() const;
    std::string runLine(const ScriptLine& line);
    std::string outPath(const std::string& name, const char* extension) const;

    // The script's input, each event delivered by a frame of its own, as the Harness does,
    // but through step(), which a windowed run paces.
    void step(int frames = 1);
    void send(const engine::InputEvent& event);
    void sendTouch(engine::InputEvent::Type type, engine::Vec2 point);
    void tapAt(engine::Vec2 point);

    std::string wait(const Args& a);
    std::string clock(const Args& a);
    std::string background(const Args& a);
    std::string foreground(const Args& a);
    std::string focusLost(const Args& a);
    std::string tap(const Args& a);
    std::string swipe(const Args& a);
    std::string tapFrame(const Args& a);
    std::string tapLabel(const Args& a);
    std::string text(const Args& a);
    std::string backspace(const Args& a);
    std::string key(const Args& a);
    std::string shot(const Args& a);
    std::string tree(const Args& a);
    std::string settings(const Args& a);
    std::string expectScene(const Args& a);
    std::string expectLabel(const Args& a);
    std::string expectNoLabel(const Args& a);
    std::string expectFrame(const Args& a);
    std::string expectNoFrame(const Args& a);
    std::string expectNode(const Args& a);
    std::string expectNoNode(const Args& a);
    std::string expectSetting(const Args& a);
    std::string gotoScene(const Args& a);
    std::string gameCommand(const std::string& name, const Args& a);
    std::string setStage(const Args& a) { return gameCommand("set-stage", a); }
    std::string setLevel(const Args& a) { return gameCommand("set-level", a); }
    std::string setStars(const Args& a) { return gameCommand("set-stars", a); }
    std::string loadout(const Args& a) { return gameCommand("loadout", a); }
    std::string coach(const Args& a) { return gameCommand("coach", a); }
    std::string host(const Args& a) { return gameCommand("host", a); }
    std::string hostMode(const Args& a) { return gameCommand("host-mode", a); }
    std::string ask(const Args& a) { return gameCommand("ask", a); }
    std::string expectHost(const Args& a) { return gameCommand("expect-host", a); }
    std::string measureStart(const Args& a);
    std::string measureStop(const Args& a);
    std::string tapNth(const std::vector<engine::Node*>& found, const Args& a,
                       const std::string& what);

    static const std::map<std::string, Handler>& handlers();

    ReplayOptions options_;
    std::string hostDir_;
    bool hostDirIsTemporary_ = false;
    // Declared before the harness so it outlives the textures the game's scenes still hold
    // while the harness tears the engine down.
    std::unique_ptr<ScreenshotDevice> screen_;
    // A windowed run's window, clock and pacing; the window outlives the harness too.
    std::unique_ptr<ScriptedWindow> window_;
    std::shared_ptr<RealTimeClock> realClock_;
    std::optional<engine::SteadyFrameClock> pacer_;  // made at the first frame a line runs
    // --present-log: "present NS START_NS TEXTS" a present, "input START_NS KEYS" a frame that
    // took a key pressed on the window and "mark NAME NS" a measure-start, times on
    // CLOCK_MONOTONIC, as another program reading them keeps its own.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> presentLog_{nullptr, &std::fclose};
    std::int64_t frameStartNs_ = 0;
    std::unique_ptr<engine::testing::Harness> harness_;
    std::unique_ptr<RecordWriter> records_;
    Measurements measurements_;
};

}  // namespace replay
