/*
 * Keeps three maps of callables by name: scene factories, commands and records. Registration
 * refuses an empty callable with a log line, so whatever a later lookup finds can be called
 * without another check. Lookups never insert, and a missing name yields null or a message.
 */
#include "engine/runtime/SceneRegistry.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneRegistry* SceneRegistry::getInstance() {
    static SceneRegistry instance;
    return &instance;
}

void SceneRegistry::registerScene(const std::string& className, SceneFactory factory) {
    if (!factory) {
        log("SceneRegistry: empty factory for %s; ignored", className.c_str());
        return;
    }
    // Assigning through [] replaces an earlier factory of this name, where emplace would keep the
    // old one.
    scenes_[className] = std::move(factory);
}

bool SceneRegistry::hasScene(const std::string& className) const {
    return scenes_.contains(className);
}

RefPtr<Scene> SceneRegistry::createScene(const std::string& className) const {
    const auto it = scenes_.find(className);
    if (it == scenes_.end()) return nullptr;
    return it->second();
}

// The names come out sorted, not in registration order, because the map is ordered by key.
std::vector<std::string> SceneRegistry::getSceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, factory] : scenes_) names.push_back(name);
    return names;
}

void SceneRegistry::registerCommand(const std::string& name, Command command) {
    if (!command) {
        log("SceneRegistry: empty command %s; ignored", name.c_str());
        return;
    }
    commands_[name] = std::move(command);
}

bool SceneRegistry::hasCommand(const std::string& name) const {
    return commands_.contains(name);
}

std::string SceneRegistry::runCommand(const std::string& name,
                                      const std::vector<std::string>& args) const {
    const auto it = commands_.find(name);
    if (it == commands_.end()) return "no game hook for " + name;
    // Whatever the command throws, such as args.at on a missing argument, passes straight to the
    // caller.
    return it->second(args);
}

void SceneRegistry::registerRecord(const std::string& fileName, Record record) {
    if (!record) {
        log("SceneRegistry: empty record %s; ignored", fileName.c_str());
        return;
    }
    records_[fileName] = std::move(record);
}

void SceneRegistry::clear() {
    scenes_.clear();
    commands_.clear();
    records_.clear();
}

}  // namespace engine
