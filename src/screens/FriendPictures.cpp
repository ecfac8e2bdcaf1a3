#include "screens/FriendPictures.h"

#include <utility>

#include "engine/backend/ImageCodec.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/service/HttpClient.h"
#include "engine/service/SettingsStore.h"

namespace quill {

namespace {

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

/// "http://HOST[:PORT]" or "https://HOST[:PORT]", HOST being letters, digits, '.' and '-'.
bool isEndpoint(const std::string& text) {
    std::size_t at = 0;
    if (text.rfind("https://", 0) == 0)
        at = 8;
    else if (text.rfind("http://", 0) == 0)
        at = 7;
    else
        return false;
    const std::size_t hostStart = at;
    while (at < text.size() && (isAsciiAlnum(text[at]) || text[at] == '.' || text[at] == '-')) ++at;
    if (at == hostStart) return false;
    if (at == text.size()) return true;
    if (text[at] != ':' || text.size() - at < 2 || text.size() - at > 6) return false;
    for (++at; at < text.size(); ++at)
        if (text[at] < '0' || text[at] > '9') return false;
    return true;
}

}  // namespace

bool isFetchableSocialId(std::string_view id) {
    if (id.empty() || id.size() > kMaxSocialIdLength) return false;
    for (char c : id)
        if (!isAsciiAlnum(c) && c != '-' && c != '_') return false;
    return true;
}

std::string encodePathSegment(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        if (isAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string pictureEndpoint() {
    const std::string stored =
        engine::SettingsStore::getInstance()->getStringForKey(kPictureEndpointKey, "");
    if (stored.empty()) return kDefaultPictureEndpoint;
    if (isEndpoint(stored)) return stored;
    engine::log("Picture endpoint \"%s\" is not a scheme and host; using %s", stored.c_str(),
                kDefaultPictureEndpoint);
    return kDefaultPictureEndpoint;
}

std::string pictureUrl(const std::string& socialId) {
    if (!isFetchableSocialId(socialId)) {
        engine::log("Picture not fetched: the friend id (%zu bytes) is not of the network's form",
                    socialId.size());
        return {};
    }
    // Encoding a fetchable id changes nothing; it is what keeps the id one segment regardless.
    return pictureEndpoint() + "/" + encodePathSegment(socialId) + "/picture?type=large";
}

PictureFetcher::PictureFetcher() : alive_(std::make_shared<bool>(true)) {}

PictureFetcher::~PictureFetcher() {
    *alive_ = false;
}

bool PictureFetcher::fetch(const std::string& socialId, Done done) {
    const std::string url = pictureUrl(socialId);
    if (url.empty()) return false;
    auto* http = engine::HttpClient::getInstance();
    if (!http->getMainThreadQueue())
        http->setMainThreadQueue(&engine::Director::getInstance()->getTaskQueue());
    std::weak_ptr<bool> alive = alive_;
    http->get(
        url,
        [alive, socialId, done = std::move(done)](const engine::HttpResponse& response) {
            const auto stillWanted = alive.lock();
            if (!stillWanted || !*stillWanted) return;
            if (!response.succeeded) {
                engine::log("connention error (picture of %s: %s)", socialId.c_str(),
                            response.error.c_str());
                done(nullptr);
                return;
            }
            if (response.body.empty()) {
                engine::log("data not downloaded (picture of %s: empty reply)", socialId.c_str());
                done(nullptr);
                return;
            }
            engine::Image image;
            // The codec logs why a picture does not decode.
            if (!engine::ImageCodec::installed().decode(response.body, image,
                                                        "picture of " + socialId) ||
                image.empty()) {
                done(nullptr);
                return;
            }
            done(engine::Texture2D::create(std::move(image)));
        },
        kPictureTimeoutSeconds, kMaxPictureBytes);
    return true;
}

}  // namespace quill
