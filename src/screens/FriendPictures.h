#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/resource/Texture2D.h"

namespace quill {

/// The social network's profile-picture endpoint: a setting holding its scheme and host (and a
/// port, if any), to which "/ID/picture?type=large" is added. The desktop sandbox host points
/// it at the pictures it serves itself.
inline constexpr const char* kPictureEndpointKey = "PICTURE_ENDPOINT";
inline constexpr const char* kDefaultPictureEndpoint = "https://graph.facebook.com";
/// Profile pictures are a few dozen kilobytes; nothing bigger is read.
inline constexpr std::size_t kMaxPictureBytes = 1u << 20;
inline constexpr double kPictureTimeoutSeconds = 10;
inline constexpr std::size_t kMaxSocialIdLength = 64;

/// Whether a friend's id, text from the network, may be put into a picture URL: 1 to
/// kMaxSocialIdLength ASCII letters, digits, '-' or '_'. The network's own ids are digits;
/// '-' and '_' let in the sandbox's "sb-1". No '.', so no "..".
bool isFetchableSocialId(std::string_view id);
/// `text` as one URL path segment: every byte but ASCII letters, digits, '-', '_', '.' and '~'
/// percent-encoded, so it can hold no '/', '?', '#', '@' or control character.
std::string encodePathSegment(std::string_view text);
/// The endpoint from the settings store; the default (and one log line) when the stored value
/// is not "http://HOST" or "https://HOST" with at most a port after the host.
std::string pictureEndpoint();
/// The picture URL of `socialId`, or "" (and one log line) when the id is not fetchable.
std::string pictureUrl(const std::string& socialId);

/// Fetches friends' profile pictures with the engine's HTTP client and decodes them through
/// the engine's image codec, which checks a picture's structure before decoding it. The answer
/// comes later on the game loop, a texture or null: a failed or refused transfer, an empty
/// body, one past kMaxPictureBytes and one that is not a picture the codec can show (not an
/// image, cut short, 0 x 0) all give null, each with a log line.
///
///     fetcher_.fetch(id, [this](engine::RefPtr<engine::Texture2D> picture) { ... });
///
/// Answers still on their way when the fetcher goes are dropped. A friend's picture is fetched
/// and decoded once for the fetcher's life: asking again (or while it comes) shares the texture.
class PictureFetcher {
public:
    using Done = std::function<void(engine::RefPtr<engine::Texture2D>)>;

    PictureFetcher();
    ~PictureFetcher();
    PictureFetcher(const PictureFetcher&) = delete;
    PictureFetcher& operator=(const PictureFetcher&) = delete;

    /// Starts the fetch; false, without calling `done`, when the id is not fetchable.
    bool fetch(const std::string& socialId, Done done);

private:
    // Shared with the answers on their way, which find it gone (or not alive) after the fetcher.
    struct State {
        bool alive = true;
        std::unordered_map<std::string, engine::RefPtr<engine::Texture2D>> pictures;
        std::unordered_map<std::string, std::vector<Done>> waiting;
    };
    std::shared_ptr<State> state_;
};

}  // namespace quill
