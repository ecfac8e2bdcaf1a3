#include "screens/StandInScreens.h"

#include "engine/scene/Label.h"

namespace StandInScreens {

engine::RefPtr<engine::Scene> makeStandIn(const std::string& title) {
    auto scene = engine::Scene::create();
    scene->setName(title);
    return scene;
}

engine::RefPtr<engine::Scene> mainMenu() { return makeStandIn("MainMenu"); }
engine::RefPtr<engine::Scene> stageSelection() { return makeStandIn("StageSelection"); }

}  // namespace StandInScreens
