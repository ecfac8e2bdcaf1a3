/*
 * Holds the one codec the whole engine shares, behind a pointer that install() never leaves null,
 * so installed() can dereference it unchecked.
 */
#include "engine/backend/ImageCodec.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

// What an engine without a backend has: nothing decodes, and the log says why once.
class NoImageCodec : public ImageCodec {
public:
    bool decode(const std::vector<std::uint8_t>&, Image&, const std::string& name) override {
        explain();
        if (!name.empty()) log("ImageCodec: %s is not decoded", name.c_str());
        return false;
    }
    bool writePng(const Image&, const std::string&) override {
        explain();
        return false;
    }

private:
    void explain() {
        if (explained_) return;
        explained_ = true;
        log("ImageCodec: no image codec installed (the backend installs one); pictures are "
            "neither decoded nor written");
    }
    bool explained_ = false;
};

// The function-local static is built on first use, so even another file's static initialiser can
// install a codec.
std::unique_ptr<ImageCodec>& current() {
    static std::unique_ptr<ImageCodec> codec = std::make_unique<NoImageCodec>();
    return codec;
}

}  // namespace

// Destroys the previous codec, so a reference from installed() must not be kept across this call.
void ImageCodec::install(std::unique_ptr<ImageCodec> codec) {
    current() = codec ? std::move(codec) : std::make_unique<NoImageCodec>();
}

ImageCodec& ImageCodec::installed() {
    return *current();
}

}  // namespace engine
