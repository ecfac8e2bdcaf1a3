/*
 * Builds screens by name through the SceneRegistry and hands them to the Director. open, fadeTo
 * and firstScene all go through scene, which holds the requested form in a static while the
 * factory runs, so the factory can read it with openingForm; fadeTo and firstScene use form 0.
 */
#include "app/Navigation.h"

#include "app/MemoryReport.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/scene/TransitionFade.h"

namespace quill {

namespace {

int& currentForm() {
    static int form = 0;
    return form;
}

std::string& firstScreenName() {
    static std::string name;
    return name;
}

}  // namespace

void Navigation::addFactory(const std::string& name, Factory factory) {
    engine::SceneRegistry::getInstance()->registerScene(name, std::move(factory));
}

engine::RefPtr<engine::Scene> Navigation::scene(const std::string& name, int form) {
    // Restoring the previous value rather than 0 keeps nested builds apart: a factory running in
    // form 2 that calls scene with form 1 reads 2 again afterwards.
    const int outer = currentForm();
    currentForm() = form;
    auto built = engine::SceneRegistry::getInstance()->createScene(name);
    currentForm() = outer;
    reportMemorySoon(name);
    if (built) return built;
    engine::log("Navigation: no screen named %s is registered; showing an empty scene",
                name.c_str());
    return engine::Scene::create();
}

void Navigation::open(const std::string& name, int form) {
    engine::Director::getInstance()->replaceScene(scene(name, form));
}

void Navigation::fadeTo(const std::string& name, float seconds) {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(seconds, scene(name)));
}

int Navigation::openingForm() {
    return currentForm();
}

void Navigation::setFirstScreen(const std::string& name) {
    firstScreenName() = name;
}

engine::RefPtr<engine::Scene> Navigation::firstScene() {
    return scene(firstScreenName());
}

}  // namespace quill
