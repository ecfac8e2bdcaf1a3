// libFuzzer target for the sandbox host's two files, its state and the cloud copy, as a damaged
// or hostile file might hold them. Reading never crashes; what reads as a state writes and reads
// back to the same state, whose lists name its friends; the order number salvaged from any text
// is the one a good state holds; a cloud copy read is one that can be written back unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/SandboxState.h"

namespace sandbox = quill::sandbox;
using CloudCopy = KXHostCallbacks::CloudCopy;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool same(const sandbox::State& a, const sandbox::State& b) {
    if (a.friends.size() != b.friends.size()) return false;
    for (std::size_t i = 0; i < a.friends.size(); ++i) {
        const auto &x = a.friends[i], &y = b.friends[i];
        if (x.id != y.id || x.name != y.name || x.best != y.best) return false;
    }
    if (a.delivered.size() != b.delivered.size()) return false;
    for (std::size_t i = 0; i < a.delivered.size(); ++i)
        if (a.delivered[i].productId != b.delivered[i].productId ||
            a.delivered[i].orderId != b.delivered[i].orderId)
            return false;
    return a.requests == b.requests && a.lives == b.lives && a.used == b.used &&
           a.lastOrder == b.lastOrder;
}

bool same(const CloudCopy& a, const CloudCopy& b) {
    return a.stars == b.stars && a.stages == b.stages && a.levels == b.levels &&
           a.powerups == b.powerups;
}

void checkState(const std::string& text) {
    const long long salvaged = sandbox::salvageOrder(text);
    check(salvaged >= 0);
    sandbox::State s;
    if (!sandbox::parse(text, s)) return;
    check(!s.friends.empty() && s.index.size() == s.friends.size());
    check(salvaged == s.lastOrder);
    for (const auto* list : {&s.requests, &s.lives, &s.used})
        for (const auto& id : *list) check(s.find(id) != nullptr);
    for (const auto& f : s.friends)
        check(f.id.find(',') == std::string::npos && f.name.find(',') == std::string::npos);
    const std::string written = sandbox::serialize(s);
    sandbox::State again;
    check(sandbox::parse(written, again) && same(s, again));
    check(sandbox::serialize(again) == written);
}

void checkCloud(const std::string& text) {
    CloudCopy c;
    if (sandbox::parse(text, c)) {
        const auto written = sandbox::serialize(c);
        check(written.has_value());
        CloudCopy again;
        check(sandbox::parse(*written, again) && same(c, again));
    }
    // Any four strings: written when none holds a line break, and then read back the same.
    CloudCopy any;
    std::string* parts[] = {&any.stars, &any.stages, &any.levels, &any.powerups};
    std::size_t start = 0;
    for (std::size_t i = 0; i < 4 && start <= text.size(); ++i) {
        const std::size_t end = std::min(text.find('\x1f', start), text.size());
        *parts[i] = text.substr(start, end - start);
        start = end + 1;
    }
    if (const auto written = sandbox::serialize(any)) {
        CloudCopy again;
        check(sandbox::parse(*written, again) && same(any, again));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkState(text);
    checkCloud(text);
    return 0;
}
