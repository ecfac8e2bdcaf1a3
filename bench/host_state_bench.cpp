// One sandbox host reply, request to delivery, with 50,000 friends in the host's state: a
// list read from the state kept in memory, the same after another host changed the file (so
// it is read and parsed again), and a change written back to the disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "host/KXSandboxHost.h"
#include "social/KXSocialAPIController.h"

namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;

constexpr int kFriends = 50000;

class Counter : public KXSocialAPIDelegate {
public:
    std::size_t friends = 0;
    int answers = 0;
    void onFriendListAchieved(bool, const Items& ids, const Items&) override {
        friends = ids.size();
        ++answers;
    }
    void onRequestsSent(bool ok) override { answers += ok ? 1 : 0; }
};

std::string bigState() {
    std::string text = "quillmoor-sandbox 1\n";
    for (int i = 0; i < kFriends; ++i)
        text += "friend\tf-" + std::to_string(i) + "\t" + std::to_string(i % 3000) + "\tFriend " +
                std::to_string(i) + "\n";
    return text + "request\tf-7\nlife\tf-49999\norder\t3\n";
}

/// A harness, a host on a folder holding the big state, and the controller it answers.
struct Setup {
    engine::testing::Harness h;
    std::string folder = h.writablePath() + "host";
    std::string state = folder + "/" + KXSandboxHost::kStateFileName;
    std::string text = bigState();
    Counter counter;

    Setup() {
        fs::create_directories(folder);
        std::ofstream(state, std::ios::binary) << text;
        KXSocialAPIController::purgeSharedInstance();
        social()->setHost(std::make_unique<KXSandboxHost>(folder));
    }
    ~Setup() { KXSocialAPIController::purgeSharedInstance(); }
    static KXSocialAPIController* social() { return KXSocialAPIController::getSharedInstance(); }
    /// Until every reply asked for has arrived.
    void settle() { h.stepSeconds(KXSandboxHost::kReplyDelay + 0.05); }
};

void BM_FriendListReply(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        Setup::social()->getFriendList(&s.counter);
        s.settle();
    }
    if (s.counter.friends != kFriends) state.SkipWithError("the friends did not all come");
}

void BM_FriendListReplyAfterAnotherHostWrote(benchmark::State& state) {
    Setup s;
    const std::string other = s.state + ".other";
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(other, std::ios::binary) << s.text;
        fs::rename(other, s.state);
        state.ResumeTiming();
        Setup::social()->getFriendList(&s.counter);
        s.settle();
    }
    if (s.counter.friends != kFriends) state.SkipWithError("the friends did not all come");
}

void BM_LifeRequestReplyWrittenToDisk(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        Setup::social()->sendFriendRequest({"f-123"}, {"f-123"}, &s.counter);
        s.settle();
    }
    if (s.counter.answers != static_cast<int>(state.iterations()))
        state.SkipWithError("a request failed");
}

BENCHMARK(BM_FriendListReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FriendListReplyAfterAnotherHostWrote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LifeRequestReplyWrittenToDisk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
