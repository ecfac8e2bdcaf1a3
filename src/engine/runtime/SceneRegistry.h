#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Scene;

/// Names the game gives its screens and hooks, so tools that know nothing of the game (the
/// replay runner) can reach them: scene factories by layer class name, named commands that
/// change game state (choosing a stage, filling the powerup list) and named text records
/// (the host calls) to write out. The game fills it at launch; the engine never reads it.
/// Main thread only.
///
///     auto* r = engine::SceneRegistry::getInstance();
///     r->registerScene("KXZMainMenuLayer", [] { return KXZMainMenuLayer::createScene(); });
///     r->registerCommand("set-stage", [](const std::vector<std::string>& args) {
///         KXZSessionController::sharedInstence()->setCurrentStage(std::stoi(args.at(0)));
///         return std::string{};
///     });
class SceneRegistry {
public:
    using SceneFactory = std::function<RefPtr<Scene>()>;
    /// Gets the command's arguments as typed; returns "" on success, else why it failed.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;
    /// The record's lines so far, oldest first.
    using Record = std::function<std::vector<std::string>()>;

    static SceneRegistry* getInstance();

    /// A later registration under the same name replaces the earlier one.
    void registerScene(const std::string& className, SceneFactory factory);
    bool hasScene(const std::string& className) const;
    /// A new scene from the named factory; null when none is registered (or it built none).
    RefPtr<Scene> createScene(const std::string& className) const;
    std::vector<std::string> getSceneNames() const;

    void registerCommand(const std::string& name, Command command);
    bool hasCommand(const std::string& name) const;
    /// Runs the named command; a missing one reports "no game hook for NAME".
    std::string runCommand(const std::string& name, const std::vector<std::string>& args) const;

    /// `fileName` is what the replay runner writes the record to ("host.txt").
    void registerRecord(const std::string& fileName, Record record);
    const std::map<std::string, Record>& getRecords() const { return records_; }

    /// Forgets every registration (tests).
    void clear();

private:
    SceneRegistry() = default;

    std::map<std::string, SceneFactory> scenes_;
    std::map<std::string, Command> commands_;
    std::map<std::string, Record> records_;
};

}  // namespace engine
