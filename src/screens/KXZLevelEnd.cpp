#include "screens/KXZLevelEnd.h"

engine::RefPtr<engine::Scene> KXZLevelEnd::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

engine::RefPtr<KXZLevelEnd> KXZLevelEnd::create() {
    engine::RefPtr<KXZLevelEnd> layer(new KXZLevelEnd);
    layer->init();
    return layer;
}
