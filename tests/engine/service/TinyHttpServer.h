#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::testsupport {

/// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, enough to drive a client. Each
/// request target (path and query) gets a canned reply, on a thread of its own, so a slow or
/// silent answer holds up no other:
///
///     TinyHttpServer server({{"/a", TinyHttpServer::reply(200, "OK", "hi")},
///                            {"/slow", TinyHttpServer::Reply::slow(reply(...), 300ms)},
///                            {"/huge", TinyHttpServer::Reply::streamed(64 << 20)}});
///
/// A target mapped to an empty string is read and never answered. Unknown targets get 404.
/// Picture bodies for image clients: png(), zeroSizedPng(), truncated().
class TinyHttpServer {
public:
    struct Reply {
        std::string bytes;                   // the status line, headers and body as sent
        std::chrono::milliseconds delay{0};  // waited before anything is sent
        std::size_t streamBytes = 0;         // then this many more body bytes, in chunks
        bool hold = false;                   // never answered

        Reply(std::string raw = {}) : bytes(std::move(raw)), hold(bytes.empty()) {}  // NOLINT
        static Reply slow(std::string raw, std::chrono::milliseconds delay) {
            Reply r(std::move(raw));
            r.delay = delay;
            return r;
        }
        /// A 200 whose body is `size` filler bytes, sent until done or the client hangs up;
        /// with `declareLength` false the body runs to the end of the connection.
        static Reply streamed(std::size_t size, bool declareLength = false) {
            Reply r("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" +
                    (declareLength ? "Content-Length: " + std::to_string(size) + "\r\n"
                                   : std::string()) +
                    "Connection: close\r\n\r\n");
            r.streamBytes = size;
            return r;
        }
    };

    explicit TinyHttpServer(std::map<std::string, std::string> replies) {
        for (auto& [target, raw] : replies) replies_.emplace(target, Reply(std::move(raw)));
        listen();
    }
    explicit TinyHttpServer(std::map<std::string, Reply> replies) : replies_(std::move(replies)) {
        listen();
    }
    ~TinyHttpServer() {
        stop_ = true;
        thread_.join();
        for (auto& t : connections_) t.join();
        ::close(listener_);
    }

    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    int port() const { return port_; }
    int requestCount() const { return requests_; }
    /// Every request target received, in order.
    std::vector<std::string> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    /// Filler body bytes streamed replies got out before they ended.
    std::size_t bytesStreamed() const { return streamed_; }

    static std::string reply(int status, const std::string& reason, const std::string& body,
                             const std::string& extraHeaders = "") {
        return "HTTP/1.1 " + std::to_string(status) + " " + reason +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
               extraHeaders + "\r\n" + body;
    }

    /// A URL on which nothing listens: connecting to it is refused.
    static std::string refusedUrl() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    }

    // --- Picture bodies ---

    /// A valid RGBA PNG of one colour, its pixel data in stored (uncompressed) deflate blocks.
    static std::string png(int width, int height,
                           std::array<std::uint8_t, 4> rgba = {200, 120, 40, 255}) {
        std::string raw;
        for (int y = 0; y < height; ++y) {
            raw += '\0';  // no filter
            for (int x = 0; x < width; ++x) raw.append(reinterpret_cast<char*>(rgba.data()), 4);
        }
        return pngWithPixels(width, height, raw);
    }
    /// A PNG whose header declares 0 x 0 pixels.
    static std::string zeroSizedPng() { return pngWithPixels(0, 0, ""); }
    /// The first `keep` bytes of `bytes`.
    static std::string truncated(const std::string& bytes, std::size_t keep) {
        return bytes.substr(0, keep);
    }

private:
    void listen() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd >= 0) connections_.emplace_back([this, fd] { answer(fd); });
        }
    }

    /// Sleeps up to `ms` in small steps; false when the server is stopping.
    bool pause(std::chrono::milliseconds ms) {
        const auto end = std::chrono::steady_clock::now() + ms;
        while (!stop_ && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !stop_;
    }

    bool sendAll(int fd, const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= std::size_t(n);
        }
        return true;
    }

    void answer(int fd) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, std::size_t(n));
        }
        const auto start = request.find(' ') + 1;
        const std::string target = request.substr(start, request.find(' ', start) - start);
        {
            std::lock_guard lock(mutex_);
            targets_.push_back(target);
        }
        ++requests_;
        auto it = replies_.find(target);
        const Reply reply404(reply(404, "Not Found", "no such page"));
        const Reply& r = it == replies_.end() ? reply404 : it->second;
        if (r.hold) {
            pause(std::chrono::hours(1));  // keep the client waiting until the server goes
        } else if (pause(r.delay) && sendAll(fd, r.bytes.data(), r.bytes.size())) {
            const std::string chunk(64 * 1024, 'x');
            std::size_t left = r.streamBytes;
            while (left > 0 && !stop_) {
                const std::size_t n = std::min(left, chunk.size());
                if (!sendAll(fd, chunk.data(), n)) break;
                streamed_ += n;
                left -= n;
            }
        }
        ::close(fd);
    }

    static std::uint32_t crc(const std::string& bytes) {
        std::uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    }
    static std::string be32(std::uint32_t v) {
        return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    }
    static std::string chunk(const std::string& type, const std::string& body) {
        return be32(std::uint32_t(body.size())) + type + body + be32(crc(type + body));
    }
    static std::string pngWithPixels(int width, int height, const std::string& raw) {
        std::string z = "\x78\x01";
        std::size_t at = 0;
        do {
            const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
            const bool last = at + n == raw.size();
            z += char(last ? 1 : 0);
            z += char(n & 0xff);
            z += char(n >> 8);
            z += char(~n & 0xff);
            z += char((~n >> 8) & 0xff);
            z += raw.substr(at, n);
            at += n;
        } while (at < raw.size());
        std::uint32_t a = 1, b = 0;
        for (unsigned char c : raw) {
            a = (a + c) % 65521;
            b = (b + a) % 65521;
        }
        z += be32(b << 16 | a);
        const std::string ihdr = be32(std::uint32_t(width)) + be32(std::uint32_t(height)) +
                                 std::string("\x08\x06\0\0\0", 5);
        return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) +
               chunk("IEND", "");
    }

    std::map<std::string, Reply> replies_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::atomic<std::size_t> streamed_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    std::vector<std::thread> connections_;  // touched by the accepting thread only
    std::thread thread_;
};

}  // namespace engine::testsupport
