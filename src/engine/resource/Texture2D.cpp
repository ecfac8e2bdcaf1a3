/*
 * Ties a picture's lifetime to its engine id: construction registers the shared pixels with the
 * TextureCache singleton, and destruction takes that id out again.
 */
#include "engine/resource/Texture2D.h"

#include <utility>

#include "engine/resource/TextureCache.h"

namespace engine {

RefPtr<Texture2D> Texture2D::create(Image image) {
    return RefPtr<Texture2D>(new Texture2D(std::move(image)));
}

Texture2D::Texture2D(Image image) : image_(std::make_shared<const Image>(std::move(image))) {
    id_ = TextureCache::getInstance()->registerTexture(image_);
}

Texture2D::~Texture2D() {
    TextureCache::getInstance()->unregisterTexture(id_);
}

}  // namespace engine
