/*
 * Follows a friend's picture from social id to texture: the id is checked, built into a URL on the
 * configured endpoint, requested from the fixture's server, and the reply decoded or turned into
 * null. Fetching is asynchronous: fetch returns whether it took the id, and the answer comes
 * through the callback while the harness is stepped. Tests therefore set up the server first, then
 * fetch, step and look. The server's record of requests shows what went out and what did not.
 */
#include <optional>
#include <string>
#include <vector>

#include "FriendsFixture.h"
#include "screens/FriendPictures.h"

namespace {

using quill::encodePathSegment;
using quill::isFetchableSocialId;
using quill::pictureUrl;

/// Host and path of an absolute http(s) URL, read the way a client reads it.
struct UrlParts {
    std::string authority;
    std::string path;
};
UrlParts split(const std::string& url) {
    const auto afterScheme = url.find("://") + 3;
    const auto pathStart = url.find_first_of("/?#", afterScheme);
    UrlParts parts;
    parts.authority = url.substr(afterScheme, pathStart - afterScheme);
    const auto pathEnd = url.find_first_of("?#", pathStart);
    parts.path = url.substr(pathStart, pathEnd - pathStart);
    return parts;
}

class FriendPicturesTest : public FriendsFixture {};

// Ids are text from the network. Only the network's own form is fetched, and whatever an id
// holds, encoded as a segment it cannot reach another host or path.
TEST_F(FriendPicturesTest, HostileIdsNeverLeaveTheEndpointsHostAndPath) {
    // The id with a NUL inside needs its explicit length of 5, or the string would stop at "sb".
    // The last id is plain digits, so its length alone, one over the maximum, gets it refused.
    const std::string hostile[] = {"",
                                   "../admin",
                                   "..",
                                   ".",
                                   "a/b",
                                   "/evil",
                                   "sb-1?type=small",
                                   "sb-1#x",
                                   "user@evil.example",
                                   "@evil.example",
                                   "//evil.example/x",
                                   "http://evil.example/",
                                   "a b",
                                   "sb-1\r\nHost: evil.example",
                                   std::string("sb\0-1", 5),
                                   "\t",
                                   "%2e%2e",
                                   "%2F",
                                   "sb-1\\..\\x",
                                   "Ren\xC3\xA9",
                                   "\xFF\xFE",
                                   std::string(quill::kMaxSocialIdLength + 1, '1')};
    servePictures({});
    const UrlParts endpoint = split(pictureUrl("sb-1"));
    ASSERT_EQ(endpoint.path, "/sb-1/picture");
    for (const auto& id : hostile) {
        SCOPED_TRACE(testing::PrintToString(id));
        EXPECT_FALSE(isFetchableSocialId(id));
        EXPECT_EQ(pictureUrl(id), "");
        // A refused id must not be answered at all, not even with null, so the callback itself is
        // a failure.
        quill::PictureFetcher fetcher;
        EXPECT_FALSE(fetcher.fetch(id, [](auto) { ADD_FAILURE() << "answered"; }));

        // Encoded anyway, the id stays one segment of the endpoint's path on its host.
        const std::string segment = encodePathSegment(id);
        // Letters, digits, - _ . ~ and the % of an escape: no character that could end the host,
        // the segment or the path.
        EXPECT_EQ(segment.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789-_.~%"),
                  std::string::npos);
        const UrlParts parts =
            split(quill::pictureEndpoint() + "/" + segment + "/picture?type=large");
        EXPECT_EQ(parts.authority, endpoint.authority);
        EXPECT_EQ(parts.path, "/" + segment + "/picture");
        // The slash after the leading one must come right behind the segment, so none is inside
        // it. The empty id shows the arithmetic: the path is "//picture" and the next slash is at
        // 0 + 1.
        EXPECT_EQ(parts.path.find('/', 1), segment.size() + 1);
    }
    // Gives a request sent by mistake time to reach the server before the count is read.
    h.step(2);
    EXPECT_EQ(server().requestCount(), 0);
}

TEST_F(FriendPicturesTest, TheNetworksIdsAndTheSandboxsAreFetchedAsTheyAre) {
    servePictures({});
    for (const std::string& id :
         {std::string("100004123456789"), std::string("sb-1"), std::string("Sb_12"),
          std::string(quill::kMaxSocialIdLength, '7')}) {
        EXPECT_TRUE(isFetchableSocialId(id)) << id;
        EXPECT_EQ(pictureUrl(id), quill::pictureEndpoint() + "/" + id + "/picture?type=large");
    }
}

TEST_F(FriendPicturesTest, TheEndpointSettingIsASchemeAndHostOrTheDefault) {
    struct Case {
        const char* stored;
        const char* used;
    };
    // A value with a path, user, query, empty host or malformed port is replaced whole by the
    // default, not trimmed to its usable part.
    const Case cases[] = {
        {"", quill::kDefaultPictureEndpoint},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://pictures.example", "https://pictures.example"},
        {"ftp://pictures.example", quill::kDefaultPictureEndpoint},
        {"http://", quill::kDefaultPictureEndpoint},
        {"http://pictures.example/path", quill::kDefaultPictureEndpoint},
        {"http://user@pictures.example", quill::kDefaultPictureEndpoint},
        {"http://pictures.example?x=1", quill::kDefaultPictureEndpoint},
        {"http://pictures.example:", quill::kDefaultPictureEndpoint},
        {"http://pictures.example:8o", quill::kDefaultPictureEndpoint},
        {"javascript:alert(1)", quill::kDefaultPictureEndpoint},
    };
    for (const Case& c : cases) {
        settings().setStringForKey(quill::kPictureEndpointKey, c.stored);
        EXPECT_EQ(quill::pictureEndpoint(), c.used) << c.stored;
    }
}

struct ReplyCase {
    // Serves as request target, as part of the log text and as the test's name, so it must be
    // unique and made of letters and digits.
    const char* id;
    FriendsFixture::Server::Reply reply;
    int side;             // of the texture handed over; 0 for none
    const char* logPart;  // within a log line when none
};
void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.id;
}

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the fixture's.
class PictureReplies : public FriendsFixture, public ::testing::WithParamInterface<ReplyCase> {};

// Every way a picture can fail to come ends in null and a log line, never a crash or a texture
// that cannot be scaled.
TEST_P(PictureReplies, APictureOrNullWithALogLine) {
    const ReplyCase& c = GetParam();
    servePictures({{target(c.id), c.reply}});
    // The optional tells "not answered yet" from "answered with null".
    std::optional<engine::RefPtr<engine::Texture2D>> got;
    quill::PictureFetcher fetcher;
    ASSERT_TRUE(fetcher.fetch(c.id, [&](engine::RefPtr<engine::Texture2D> t) { got = t; }));
    h.step(2);
    ASSERT_TRUE(got.has_value()) << "no answer";
    if (c.side) {
        ASSERT_NE(*got, nullptr);
        EXPECT_EQ(got->get()->getPixelsWide(), c.side);
        EXPECT_EQ(got->get()->getPixelsHigh(), c.side);
    } else {
        EXPECT_EQ(*got, nullptr);
        EXPECT_TRUE(h.logContains(c.logPart)) << c.logPart;
    }
    // One request, whatever the outcome: a failed picture is not asked for again by itself.
    EXPECT_EQ(fetched(), std::vector<std::string>{target(c.id)});
}

const std::string kGoodPng = FriendsFixture::Server::png(40, 40);

// Log parts are matched letter for letter, so "connention" has to stay as the logger writes it.
// Status 200 is not enough: empty, HTML, half-cut and 0x0 bodies all end in null. The streamed
// bodies are 8u << 20 = 8388608 bytes, eight times the 1048576 limit in the message.
INSTANTIATE_TEST_SUITE_P(
    Replies, PictureReplies,
    ::testing::Values(
        ReplyCase{"ok", FriendsFixture::picture(50), 50, ""},
        ReplyCase{
            "slow",
            FriendsFixture::Server::Reply::slow(FriendsFixture::Server::reply(200, "OK", kGoodPng),
                                                std::chrono::milliseconds(300)),
            40, ""},
        ReplyCase{"missing", FriendsFixture::Server::reply(404, "Not Found", "no"), 0,
                  "connention error (picture of missing: HTTP status 404)"},
        ReplyCase{"failing", FriendsFixture::Server::reply(500, "Server Error", ""), 0,
                  "connention error (picture of failing"},
        ReplyCase{"empty", FriendsFixture::Server::reply(200, "OK", ""), 0,
                  "data not downloaded (picture of empty"},
        ReplyCase{"html", FriendsFixture::Server::reply(200, "OK", "<html>hello</html>"), 0,
                  "picture of html: not a PNG or JPEG picture"},
        ReplyCase{"cut",
                  FriendsFixture::Server::reply(
                      200, "OK", FriendsFixture::Server::truncated(kGoodPng, kGoodPng.size() / 2)),
                  0, "picture of cut: PNG"},
        ReplyCase{"zero",
                  FriendsFixture::Server::reply(200, "OK", FriendsFixture::Server::zeroSizedPng()),
                  0, "picture of zero: PNG declares 0x0 pixels"},
        ReplyCase{"huge", FriendsFixture::Server::Reply::streamed(8u << 20), 0,
                  "larger than 1048576 bytes"},
        ReplyCase{"hugeDeclared", FriendsFixture::Server::Reply::streamed(8u << 20, true), 0,
                  "larger than 1048576 bytes"}),
    [](const auto& info) { return std::string(info.param.id); });

TEST_F(FriendPicturesTest, AFriendAskedForAgainIsFetchedAndDecodedOnce) {
    servePictures({{target("sb-1"), picture()}});
    quill::PictureFetcher fetcher;
    std::vector<engine::RefPtr<engine::Texture2D>> got;
    auto keep = [&](engine::RefPtr<engine::Texture2D> t) { got.push_back(t); };
    ASSERT_TRUE(fetcher.fetch("sb-1", keep));
    ASSERT_TRUE(fetcher.fetch("sb-1", keep));  // while the first is on its way
    h.step(2);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_NE(got[0], nullptr);
    // The same pointer, not just an equal picture: both callers share one decoded texture.
    EXPECT_EQ(got[1], got[0]);

    ASSERT_TRUE(fetcher.fetch("sb-1", keep));  // once it is here
    EXPECT_EQ(got.size(), 2u) << "still answered on a later frame";
    h.step();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], got[0]);
    EXPECT_EQ(fetched(), std::vector<std::string>{target("sb-1")});
}

TEST_F(FriendPicturesTest, AnAnswerAfterTheFetcherWentIsDropped) {
    servePictures({{target("sb-1"), picture()}});
    // Declared outside the block so that a late callback would still write to a live variable.
    bool called = false;
    {
        quill::PictureFetcher fetcher;
        ASSERT_TRUE(fetcher.fetch("sb-1", [&](auto) { called = true; }));
    }
    h.step(3);
    EXPECT_FALSE(called);
}

}  // namespace
