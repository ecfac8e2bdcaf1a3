#pragma once

#include <memory>
#include <string>

namespace replay {

/// The host side of a replay: the desktop sandbox host on the run's host folder, host.txt as
/// its record of every call and reply, and the script commands that drive it, registered
/// with engine::SceneRegistry (docs/replay.md):
///
///     host METHOD ARGS...   a callback of the script's own, made as a host makes it
///     host-mode MODE        never-answers, answers, purchases-fail, purchases-succeed
///     ask REQUEST ARGS...   a request through the social controller by a stand-in screen,
///                           whose replies join host.txt as "screen ..." lines
///     expect-host "TEXT"    holds when a line of host.txt starts with TEXT
///
///     replay::HostScripting hostScripting;  // after the runner, so it goes first
///     runner.start([&] { hostScripting.install(runner.getHostDir()); registerScreens(); ... });
///
/// Its end lets the controller go of the stand-in and takes the host (and what it shows)
/// away while the engine still runs.
class HostScripting {
public:
    HostScripting();
    ~HostScripting();
    HostScripting(const HostScripting&) = delete;
    HostScripting& operator=(const HostScripting&) = delete;

    /// Installs the sandbox host on `folder` (the online host on `server` when one is named,
    /// with the sandbox on `folder` for what has no server side) and registers the commands
    /// and host.txt. Called by the launch, before the screens register theirs.
    void install(const std::string& folder, const std::string& server = {});

    class StandIn;

private:
    std::unique_ptr<StandIn> standIn_;
    bool installed_ = false;
};

}  // namespace replay
