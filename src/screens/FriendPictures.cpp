/*
 * Turns a friend's id into a picture URL, downloads the picture and hands the decoded texture to
 * the callbacks waiting for it. The id is checked first, then joined to the endpoint from the
 * settings, so a refused id never reaches the network. A shared State holds the finished textures
 * and the callbacks of transfers under way. Answers hold it weakly, so they can tell whether the
 * fetcher still exists.
 */
#include "screens/FriendPictures.h"

#include <utility>

#include "engine/backend/ImageCodec.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/service/HttpClient.h"
#include "engine/service/SettingsStore.h"

namespace quill {

namespace {

// Written out by ranges so that the result does not depend on the locale, and a negative `char` is
// simply false.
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
            // Where `char` is signed, a byte above 0x7F would be negative and index before kHex.
            // As an example, '/' is 0x2F, so its halves 2 and 15 give "%2F".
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
    // The stored text is used unchanged, so it must not end in '/': pictureUrl adds that itself.
    if (isEndpoint(stored)) return stored;
    engine::log("Picture endpoint \"%s\" is not a scheme and host; using %s", stored.c_str(),
                kDefaultPictureEndpoint);
    return kDefaultPictureEndpoint;
}

std::string pictureUrl(const std::string& socialId) {
    if (!isFetchableSocialId(socialId)) {
        // Logs the length and not the id, which is unchecked text from the network.
        engine::log("Picture not fetched: the friend id (%zu bytes) is not of the network's form",
                    socialId.size());
        return {};
    }
    // Encoding a fetchable id changes nothing; it is what keeps the id one segment regardless.
    return pictureEndpoint() + "/" + encodePathSegment(socialId) + "/picture?type=large";
}

PictureFetcher::PictureFetcher() : state_(std::make_shared<State>()) {}

PictureFetcher::~PictureFetcher() {
    // The flag is needed besides the weak pointers: an answer that is running holds the State
    // itself, and a callback in it may destroy the fetcher.
    state_->alive = false;
}

bool PictureFetcher::fetch(const std::string& socialId, Done done) {
    const std::string url = pictureUrl(socialId);
    if (url.empty()) return false;
    std::weak_ptr<State> weak = state_;
    // A friend already shown here (the stage's and the level's best may be one friend) is
    // neither fetched nor decoded again; the answer still comes on a later frame.
    if (auto known = state_->pictures.find(socialId); known != state_->pictures.end()) {
        // Posted rather than called here, so `done` never runs inside fetch, whether or not the
        // texture was known.
        engine::Director::getInstance()->getTaskQueue().post(
            [weak, picture = known->second, done = std::move(done)] {
                if (const auto state = weak.lock(); state && state->alive) done(picture);
            });
        return true;
    }
    // Callers asking for one id share a list, and the first of them starts the transfer. A second
    // request for "sb-1" makes the size 2 and returns without another download.
    auto& waiting = state_->waiting[socialId];
    waiting.push_back(std::move(done));
    if (waiting.size() > 1) return true;  // on its way already
    auto* http = engine::HttpClient::getInstance();
    // Sets the game loop's queue where the client has none, leaving one that is already set in
    // place.
    if (!http->getMainThreadQueue())
        http->setMainThreadQueue(&engine::Director::getInstance()->getTaskQueue());
    http->get(
        url,
        [weak, socialId](const engine::HttpResponse& response) {
            const auto state = weak.lock();
            if (!state || !state->alive) return;
            auto answer = [&](engine::RefPtr<engine::Texture2D> picture) {
                if (picture) state->pictures[socialId] = picture;
                // The list is taken out and its entry erased before a callback runs. A callback
                // may then ask for the same id again without changing the vector being walked, and
                // after a failure that request starts a new transfer, since null is not stored in
                // `pictures`.
                auto waiting = std::move(state->waiting[socialId]);
                state->waiting.erase(socialId);
                for (auto& done : waiting) {
                    done(picture);
                    if (!state->alive) return;  // a callback closed the screen
                }
            };
            if (!response.succeeded) {
                engine::log("connention error (picture of %s: %s)", socialId.c_str(),
                            response.error.c_str());
                answer(nullptr);
                return;
            }
            if (response.body.empty()) {
                engine::log("data not downloaded (picture of %s: empty reply)", socialId.c_str());
                answer(nullptr);
                return;
            }
            engine::Image image;
            // The codec logs why a picture does not decode.
            if (!engine::ImageCodec::installed().decode(response.body, image,
                                                        "picture of " + socialId) ||
                image.empty()) {
                answer(nullptr);
                return;
            }
            answer(engine::Texture2D::create(std::move(image)));
        },
        kPictureTimeoutSeconds, kMaxPictureBytes);
    return true;
}

}  // namespace quill
