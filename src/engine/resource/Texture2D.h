#pragma once

#include <memory>

#include "engine/backend/DrawList.h"
#include "engine/backend/Image.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

/// A decoded picture that draw lists refer to by id. The pixels stay on the CPU side and each
/// render device gets them when it first draws the texture (a copy in SDL's textures, the
/// picture itself for the raster device), so the id keeps working when rendering moves to
/// another device (a screenshot surface, a new window).
///
///     auto tex = Texture2D::create(std::move(image));
///     DrawCommand cmd; cmd.texture = tex->getId();
class Texture2D : public Ref {
public:
    /// An empty image gives a valid 0 x 0 texture that draws nothing.
    static RefPtr<Texture2D> create(Image image);

    /// Engine-wide id; stays the same for the texture's whole life, on every device.
    TextureId getId() const { return id_; }
    int getPixelsWide() const { return image_->width; }
    int getPixelsHigh() const { return image_->height; }
    Size getContentSize() const {
        return {static_cast<float>(image_->width), static_cast<float>(image_->height)};
    }
    const Image& getImage() const { return *image_; }

private:
    explicit Texture2D(Image image);
    ~Texture2D() override;

    std::shared_ptr<const Image> image_;
    TextureId id_ = 0;
};

}  // namespace engine
