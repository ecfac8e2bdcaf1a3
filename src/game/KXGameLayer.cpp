#include "game/KXGameLayer.h"

engine::RefPtr<engine::Scene> KXGameLayer::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

engine::RefPtr<KXGameLayer> KXGameLayer::create() {
    engine::RefPtr<KXGameLayer> layer(new KXGameLayer);
    layer->init();
    return layer;
}
