/*
 * Listens on a loopback socket and answers one connection at a time on its own thread, from accept
 * through request and reply to close. Pictures are drawn pixel by pixel from a hash of the id,
 * wrapped as a PNG by the helpers here and kept for later requests. One mutex guards the friends,
 * the received targets and the drawn pictures, which callers and the thread share. Both polls
 * watch the wake pipe, so destroying the server does not wait for a client. Routing is a separate
 * step after construction, once the port is known.
 */
#include "host/SandboxPictureServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/service/HttpClient.h"
#include "engine/service/SettingsStore.h"

namespace quill {

namespace {

// Reading stops once this size is reached, checked between reads of up to 2048 bytes, so a request
// can grow to 8191 + 2048 = 10239 bytes.
constexpr std::size_t kMaxRequestBytes = 8192;
// A client that stops sending or reading holds the server this long at most.
constexpr int kSocketTimeoutSeconds = 2;

// The server whose route the HTTP client has; only it may take the route away.
const SandboxPictureServer* routed = nullptr;

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

// PNG numbers are stored high byte first; 128 becomes 00 00 00 80.
std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The length counts the body alone, while the checksum covers the type as well, so even the empty
// IEND chunk has one.
std::string pngChunk(const std::string& type, const std::string& body) {
    return be32(std::uint32_t(body.size())) + type + body + be32(crc32(type + body));
}

/// An RGBA PNG of `rows` (a filter byte, then 4 bytes a pixel, per row), in stored deflate
/// blocks: small pictures need no compressor.
std::string encodePng(int width, int height, const std::string& rows) {
    std::string z = "\x78\x01";
    std::size_t at = 0;
    do {
        // A stored block's length has 16 bits. A picture of side 128 has 128 * (1 + 128 * 4) =
        // 65664 bytes, so it takes two blocks, of 65535 and 129 bytes.
        const std::size_t n = std::min<std::size_t>(rows.size() - at, 65535);
        z += char(at + n == rows.size() ? 1 : 0);
        // The length and its complement go low byte first, unlike the PNG fields: 129 is written
        // as 81 00 7e ff.
        z += char(n & 0xff);
        z += char(n >> 8);
        z += char(~n & 0xff);
        z += char((~n >> 8) & 0xff);
        z.append(rows, at, n);
        at += n;
    } while (at < rows.size());
    // The zlib stream ends with the Adler-32 of the uncompressed bytes, not of the blocks.
    // Reducing at each step keeps both sums below 65521, so they fit the two halves of the result.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : rows) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    z += be32(b << 16 | a);
    const std::string header =
        be32(std::uint32_t(width)) + be32(std::uint32_t(height)) + std::string("\x08\x06\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", z) +
           pngChunk("IEND", "");
}

// Unsigned arithmetic wraps the same way everywhere, so an id gives the same number in every run,
// which std::hash does not promise.
std::uint32_t hashOf(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

using Rgb = std::array<float, 3>;

Rgb fromHue(float hue, float saturation, float value) {
    const float c = value * saturation;
    const float h = std::fmod(hue, 360.0f) / 60.0f;
    const float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
    Rgb rgb{};
    if (h < 1)
        rgb = {c, x, 0};
    else if (h < 2)
        rgb = {x, c, 0};
    else if (h < 3)
        rgb = {0, c, x};
    else if (h < 4)
        rgb = {0, x, c};
    else if (h < 5)
        rgb = {x, 0, c};
    else
        rgb = {c, 0, x};
    for (float& v : rgb) v = (v + value - c) * 255;
    return rgb;
}

/// How much of the pixel at (x, y) a disc covers, with one pixel of soft edge.
float disc(float x, float y, float cx, float cy, float r) {
    // A pixel centre right on the rim is covered by half; half a pixel further in it is covered
    // fully, half a pixel further out not at all.
    const float d = std::hypot(x - cx, y - cy);
    return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

std::string decodedSegment(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A percent sign without two hex digits after it is copied as it stands, so std::stoi sees
        // only valid digits. "sb%2D1" becomes "sb-1".
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string httpReply(int status, const char* reason, const char* type, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

}  // namespace

SandboxPictureServer::SandboxPictureServer() {
#ifdef __EMSCRIPTEN__
    // A page cannot listen on a port: friends keep their placeholders.
    engine::logVerbose("Sandbox pictures: not served in the browser");
    return;
#endif
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so bind picks a free one, and getsockname then writes the chosen port
    // back into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    const bool ok = listener_ >= 0 &&
                    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                    ::listen(listener_, 16) == 0 &&
                    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
                    ::pipe2(wake_, O_CLOEXEC) == 0;
    if (!ok) {
        engine::log(
            "Sandbox pictures: cannot listen on 127.0.0.1; friends keep their "
            "placeholders");
        return;
    }
    port_ = ntohs(addr.sin_port);
    // Started last: the thread reads listener_ and wake_ without a lock, so both must be set
    // before it runs.
    thread_ = std::thread([this] { serve(); });
}

SandboxPictureServer::~SandboxPictureServer() {
    if (routed == this) {
        engine::HttpClient::getInstance()->removeConnectTo(kHost, 80);
        routed = nullptr;
    }
    // The join comes before the descriptors are closed and the members go, since serve() uses them
    // until it returns. A server that failed to start has no thread, but may still hold
    // descriptors for the loop below to close.
    if (thread_.joinable()) {
        const char stop = 1;
        (void)!::write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0) ::close(fd);
}

void SandboxPictureServer::route() {
    if (!isServing()) return;
    engine::HttpClient::getInstance()->setConnectTo(kHost, 80, "127.0.0.1", port_);
    // `routed` has no lock, so route() and the destructor belong on the same thread.
    routed = this;
    auto* settings = engine::SettingsStore::getInstance();
    if (settings->getStringForKey(kEndpointKey, "") != kEndpoint)
        settings->setStringForKey(kEndpointKey, kEndpoint);
}

void SandboxPictureServer::setFriends(const std::vector<std::string>& ids) {
    std::lock_guard lock(mutex_);
    // Replaces the whole set. Pictures already drawn stay, but an id no longer listed gets a 404,
    // because the set is checked before them.
    friends_ = std::set<std::string>(ids.begin(), ids.end());
}

std::vector<std::string> SandboxPictureServer::getTargets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

void SandboxPictureServer::serve() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Checked before the listener, so a stop wins over a waiting client. The byte is never
        // read out of the pipe, so a stop that ready() met in the middle of a reply is seen again
        // here.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        answer(fd);
        ::close(fd);
    }
}

/// Waits until `fd` is ready for `events`; false when the server is stopping or the client
/// took longer than kSocketTimeoutSeconds.
bool SandboxPictureServer::ready(int fd, short events) const {
    pollfd fds[2] = {{fd, events, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, kSocketTimeoutSeconds * 1000) <= 0) return false;
    // A hang-up or socket error also counts as ready; the recv or send that follows then reports
    // it.
    return !fds[1].revents && fds[0].revents;
}

void SandboxPictureServer::answer(int fd) {
    std::string request;
    char buf[2048];
    // The whole request is searched each time, so a blank line split between two reads is still
    // found.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
        if (!ready(fd, POLLIN)) return;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, std::size_t(n));
    }
    const std::string response = responseFor(request);
    std::size_t sent = 0;
    while (sent < response.size()) {
        if (!ready(fd, POLLOUT)) return;
        // One send may take only part of the picture, hence the loop. MSG_NOSIGNAL makes a client
        // that has gone an error here instead of a SIGPIPE that would end the process.
        const ssize_t n =
            ::send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;
        if (n > 0) sent += std::size_t(n);
    }
}

std::string SandboxPictureServer::responseFor(const std::string& request) {
    const std::string line = request.substr(0, request.find("\r\n"));
    const auto firstSpace = line.find(' ');
    // Without a first space this search starts again at index 0 and finds none either, so the line
    // is refused below.
    const auto secondSpace = line.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos ||
        line.compare(0, firstSpace, "GET") != 0)
        return httpReply(400, "Bad Request", "text/plain", "only GET is served\n");
    const std::string target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    std::string id;
    {
        // Held to the end of the block, so setFriends and getTargets wait while a picture is drawn
        // for the first time. The target is recorded even when the answer is a 404.
        std::lock_guard lock(mutex_);
        targets_.push_back(target);
        // "/ID/picture", with or without "?type=large".
        const std::string path = target.substr(0, target.find('?'));
        const std::string suffix = "/picture";
        // Leaves room for at least one character of id: "/sb-1/picture" has 13 characters, so 13 -
        // 8 - 1 = 4 of them are the segment "sb-1".
        if (path.size() > suffix.size() + 1 && path[0] == '/' &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            const std::string segment = path.substr(1, path.size() - suffix.size() - 1);
            // Slashes are looked for before decoding, so an id may contain one if it is sent as
            // %2F.
            if (segment.find('/') == std::string::npos) id = decodedSegment(segment);
        }
        if (id.empty() || !friends_.count(id))
            return httpReply(404, "Not Found", "text/plain", "no such picture\n");
        auto it = pictures_.find(id);
        if (it == pictures_.end()) it = pictures_.emplace(id, pictureFor(id)).first;
        return httpReply(200, "OK", "image/png", it->second);
    }
}

std::string SandboxPictureServer::pictureFor(const std::string& id) {
    const std::uint32_t h = hashOf(id);
    const Rgb back = fromHue(float(h % 360), 0.45f, 0.85f);
    const Rgb body = fromHue(float(h % 360), 0.6f, 0.45f);
    const Rgb skins[] = {{246, 214, 182}, {222, 178, 138}, {176, 122, 84}, {120, 82, 56}};
    // Skin and hair use different bits of the hash, so one does not fix the other.
    const Rgb skin = skins[(h >> 9) % 4];
    const Rgb hairs[] = {{60, 40, 30}, {200, 160, 80}, {30, 30, 36}, {150, 70, 40}};
    const Rgb hair = hairs[(h >> 13) % 4];
    const Rgb dark{40, 30, 30};
    const float s = kPictureSide;
    std::string rows;
    rows.reserve(std::size_t(kPictureSide) * (kPictureSide * 4 + 1));
    for (int y = 0; y < kPictureSide; ++y) {
        // Each row begins with its PNG filter byte; 0 means the bytes are stored unfiltered.
        rows += '\0';
        for (int x = 0; x < kPictureSide; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            Rgb c = back;
            auto paint = [&](const Rgb& colour, float cover) {
                for (int k = 0; k < 3; ++k) c[k] += (colour[k] - c[k]) * cover;
            };
            // Later shapes cover earlier ones, so the order matters: the skin disc is smaller and
            // lower than the hair disc, which leaves a rim of hair about 9 pixels high at the top.
            paint(body, disc(px, py, s / 2, s * 1.05f, s * 0.42f));
            paint(hair, disc(px, py, s / 2, s * 0.40f, s * 0.23f));
            paint(skin, disc(px, py, s / 2, s * 0.44f, s * 0.2f));
            paint(dark, disc(px, py, s * 0.43f, s * 0.42f, s * 0.025f));
            paint(dark, disc(px, py, s * 0.57f, s * 0.42f, s * 0.025f));
            // A smile: the lower half of a thin ring.
            const float ring = std::hypot(px - s / 2, py - s * 0.48f);
            // The ring's radius is 128 * 0.08 = 10.24 pixels; the line is solid within half a
            // pixel of it and fades out at 1.5.
            if (py > s * 0.5f)
                paint(dark, std::clamp(1.5f - std::fabs(ring - s * 0.08f), 0.0f, 1.0f));
            for (float v : c) rows += static_cast<char>(std::clamp(v, 0.0f, 255.0f));
            rows += static_cast<char>(255);
        }
    }
    return encodePng(kPictureSide, kPictureSide, rows);
}

}  // namespace quill
