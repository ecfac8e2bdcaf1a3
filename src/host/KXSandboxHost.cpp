#include "host/KXSandboxHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/service/SettingsStore.h"
#include "social/KXSocialAPIController.h"

namespace fs = std::filesystem;

namespace {

using Items = std::vector<std::string>;

constexpr const char* kHeader = "quillmoor-sandbox 1";

struct Friend {
    std::string id;
    std::string name;
    int best = 0;  // the friend's best score on a level; results are worked out from it
};

/// What the sandbox "server" knows: the player's friends, the friends asking the player for a
/// life, and the lives friends have sent that the player has not used yet.
struct State {
    std::vector<Friend> friends;
    Items requests;
    Items lives;

    const Friend* find(const std::string& id) const {
        for (const auto& f : friends)
            if (f.id == id) return &f;
        return nullptr;
    }
    Items namesOf(const Items& ids) const {
        Items names;
        for (const auto& id : ids) names.push_back(find(id)->name);
        return names;
    }
};

State seeded() {
    State s;
    s.friends = {{"sb-1", "Renée Fontaine", 1840},
                 {"sb-2", "Jürgen Weiß", 2310},
                 {"sb-3", "Inès Côté", 1975},
                 {"sb-4", "Søren Ødegård", 1420},
                 {"sb-5", "Mika \xF0\x9F\xA6\x8A Tanaka", 2050}};
    s.requests = {"sb-2", "sb-4"};
    s.lives = {"sb-1"};
    return s;
}

std::string serialize(const State& s) {
    std::string out = std::string(kHeader) + "\n";
    for (const auto& f : s.friends)
        out += "friend\t" + f.id + "\t" + std::to_string(f.best) + "\t" + f.name + "\n";
    for (const auto& id : s.requests) out += "request\t" + id + "\n";
    for (const auto& id : s.lives) out += "life\t" + id + "\n";
    return out;
}

Items fields(const std::string& line) {
    Items out;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

/// False for anything but a well-formed state whose requests and lives name its friends.
bool parse(const std::string& text, State& s) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return false;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const Items f = fields(line);
        if (f[0] == "friend" && f.size() == 4 && !f[1].empty() && !f[3].empty()) {
            if (s.find(f[1])) return false;
            char* end = nullptr;
            const long best = std::strtol(f[2].c_str(), &end, 10);
            if (f[2].empty() || *end != '\0' || best < 0 || best > 1000000000) return false;
            s.friends.push_back({f[1], f[3], static_cast<int>(best)});
        } else if ((f[0] == "request" || f[0] == "life") && f.size() == 2) {
            (f[0] == "request" ? s.requests : s.lives).push_back(f[1]);
        } else {
            return false;
        }
    }
    if (s.friends.empty()) return false;
    for (const Items* list : {&s.requests, &s.lives})
        for (const auto& id : *list)
            if (!s.find(id)) return false;
    return true;
}

/// Write to a temporary file, flush it to the disk, then rename it over the old one: a crash
/// at any point leaves either the old state or the new one, never half of one.
bool writeAtomically(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) ok = false;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(temp, path, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return false;
    }
    // The rename itself is durable only once the directory entry reaches the disk.
    const int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

const char* okText(bool ok) {
    return ok ? "ok" : "failed";
}

}  // namespace

class KXSandboxHost::Core : public engine::Ref {
public:
    explicit Core(std::string folder) : folder_(std::move(folder)) {}

    std::string path() const { return (fs::path(folder_) / kStateFileName).string(); }

    /// Read afresh for every reply, so another host on the folder is seen at once.
    State load() {
        std::ifstream in(path(), std::ios::binary);
        State s;
        if (!in) {
            engine::log("Sandbox host: no state at %s; starting from the sandbox friends",
                        path().c_str());
        } else {
            std::ostringstream text;
            text << in.rdbuf();
            if (parse(text.str(), s)) return s;
            engine::log("Sandbox host: state at %s is damaged; starting from the sandbox friends",
                        path().c_str());
        }
        s = seeded();
        save(s);
        return s;
    }

    bool save(const State& s) {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        if (writeAtomically(path(), serialize(s))) return true;
        engine::log("Sandbox host: could not write its state to %s", path().c_str());
        return false;
    }

    std::string folder_;
    std::vector<std::string> calls_;
    bool purchasesFail_ = false;
    bool neverAnswers_ = false;
    unsigned nextReply_ = 0;
};

namespace {

KXSocialAPIController* controller() {
    return KXSocialAPIController::getSharedInstance();
}

/// The ids of a request, or none (logged) when the list is empty or names someone the state
/// does not allow for: `allowed` is the friends for a request, the waiting entries otherwise.
bool takeIds(const std::string& joined, const Items& allowed, const char* call, Items& ids) {
    ids = KXSocialAPIController::splitList(joined);
    for (const auto& id : ids) {
        if (std::find(allowed.begin(), allowed.end(), id) == allowed.end()) {
            engine::log("Sandbox host: %s names %s, which it cannot take; failed", call,
                        id.c_str());
            return false;
        }
    }
    if (ids.empty()) engine::log("Sandbox host: %s names nobody; failed", call);
    return !ids.empty();
}

Items friendIds(const State& s) {
    Items ids;
    for (const auto& f : s.friends) ids.push_back(f.id);
    return ids;
}

void removeAll(Items& list, const Items& ids) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::string& id) {
                                  return std::find(ids.begin(), ids.end(), id) != ids.end();
                              }),
               list.end());
}

std::string listLine(const char* reply, bool ok, const Items& ids) {
    return std::string(reply) + " " + okText(ok) + " " + KXSocialAPIController::joinIds(ids);
}

/// The friend with the best score, and the score they would have on this stage and level.
std::pair<const Friend*, std::string> bestResult(const State& s, int stage, int level) {
    const Friend* best = &s.friends.front();
    for (const auto& f : s.friends)
        if (f.best > best->best) best = &f;
    return {best, std::to_string(best->best + stage * 100 + level * 10)};
}

}  // namespace

KXSandboxHost::KXSandboxHost(std::string folder)
    : core_(engine::makeRef<Core>(std::move(folder))) {}

KXSandboxHost::~KXSandboxHost() {
    // Replies still in flight go with the host, as a real host's would with its connection.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(core_.get());
}

void KXSandboxHost::setPurchasesFail(bool fail) {
    core_->purchasesFail_ = fail;
}

void KXSandboxHost::setNeverAnswers(bool never) {
    core_->neverAnswers_ = never;
}

const std::vector<std::string>& KXSandboxHost::getCalls() const {
    return core_->calls_;
}

void KXSandboxHost::clear() {
    core_->calls_.clear();
}

std::string KXSandboxHost::getStatePath() const {
    return core_->path();
}

void KXSandboxHost::request(std::string call, std::function<std::string(Core&)> answer) {
    engine::logVerbose("Host call: %s", call.c_str());
    core_->calls_.push_back(std::move(call));
    if (core_->neverAnswers_) return;
    Core* core = core_.get();  // the scheduler keeps its target alive while the reply runs
    const std::string key = "sandbox reply " + std::to_string(core->nextReply_++);
    engine::Director::getInstance()->getScheduler()->schedule(
        [core, answer = std::move(answer)](float) {
            std::string line = answer(*core);
            engine::logVerbose("Host reply: %s", line.c_str());
            core->calls_.push_back(std::move(line));
        },
        core, key, 0, 0, kReplyDelay, false);
}

void KXSandboxHost::notice(std::string call) {
    engine::log("Sandbox host: %s", call.c_str());
    core_->calls_.push_back(std::move(call));
}

// --- Requests ---

void KXSandboxHost::facebookSignin(unsigned token) {
    request("facebookSignin", [token](Core&) {
        engine::SettingsStore::getInstance()->setBoolForKey("IS_USER_LOGGED_IN", true);
        controller()->onfacebookSignIn(token, true);
        return std::string("onfacebookSignIn ok");
    });
}

void KXSandboxHost::facebookSignout(unsigned token) {
    request("facebookSignout", [token](Core&) {
        engine::SettingsStore::getInstance()->setBoolForKey("IS_USER_LOGGED_IN", false);
        controller()->onFacebookSignout(token, true);
        return std::string("onFacebookSignout ok");
    });
}

void KXSandboxHost::getUserFriends(unsigned token) {
    request("getUserFriends", [token](Core& core) {
        const State s = core.load();
        const Items ids = friendIds(s);
        controller()->onFriendListAchieved(token, true, ids, s.namesOf(ids));
        return listLine("onFriendListAchieved", true, ids);
    });
}

void KXSandboxHost::sendLifeRequest(const std::string& joined, unsigned token) {
    request("sendLifeRequest " + joined, [joined, token](Core& core) {
        State s = core.load();
        Items ids;
        bool ok = takeIds(joined, friendIds(s), "sendLifeRequest", ids);
        if (ok) {
            // Sandbox friends are generous: each one asked sends a life straight back.
            for (const auto& id : ids)
                if (std::find(s.lives.begin(), s.lives.end(), id) == s.lives.end())
                    s.lives.push_back(id);
            ok = core.save(s);
        }
        controller()->onRequestSent(token, ok);
        return std::string("onRequestSent ") + okText(ok);
    });
}

void KXSandboxHost::getLifeRequests(unsigned token) {
    request("getLifeRequests", [token](Core& core) {
        const State s = core.load();
        controller()->onRequestListAchieved(token, true, s.requests, s.namesOf(s.requests));
        return listLine("onRequestListAchieved", true, s.requests);
    });
}

void KXSandboxHost::acceptLifeRequest(const std::string& joined, unsigned token) {
    request("acceptLifeRequest " + joined, [joined, token](Core& core) {
        State s = core.load();
        Items ids;
        bool ok = takeIds(joined, s.requests, "acceptLifeRequest", ids);
        if (ok) {
            removeAll(s.requests, ids);
            ok = core.save(s);
        }
        controller()->onAcceptLifeRequest(token, ok);
        return std::string("onAcceptLifeRequest ") + okText(ok);
    });
}

void KXSandboxHost::getAcceptedLives(unsigned token) {
    request("getAcceptedLives", [token](Core& core) {
        const State s = core.load();
        controller()->onAcceptedLives(token, true, s.lives, s.namesOf(s.lives));
        return listLine("onAcceptedLives", true, s.lives);
    });
}

void KXSandboxHost::userUsedLives(const std::string& joined, unsigned token) {
    request("userUsedLives " + joined, [joined, token](Core& core) {
        State s = core.load();
        Items ids;
        bool ok = takeIds(joined, s.lives, "userUsedLives", ids);
        if (ok) {
            removeAll(s.lives, ids);
            ok = core.save(s);
        }
        controller()->onLivesUsed(token, ok);
        return std::string("onLivesUsed ") + okText(ok);
    });
}

void KXSandboxHost::getStageResults(int stage, unsigned token) {
    request("getStageResults " + std::to_string(stage), [stage, token](Core& core) {
        const State s = core.load();
        const auto [best, score] = bestResult(s, stage, 0);
        controller()->onStageResultsAchieved(token, true, best->id, best->name, score);
        return "onStageResultsAchieved ok " + best->id + " " + score;
    });
}

void KXSandboxHost::getLevelResults(const std::string& stage, const std::string& level,
                                    unsigned token) {
    request("getLevelResults " + stage + " " + level, [stage, level, token](Core& core) {
        const State s = core.load();
        const auto [best, score] =
            bestResult(s, std::atoi(stage.c_str()), std::atoi(level.c_str()));
        controller()->onLevelResultsAchieved(token, true, best->id, best->name, score);
        return "onLevelResultsAchieved ok " + best->id + " " + score;
    });
}

void KXSandboxHost::purchaseProducts(const std::string& productId, unsigned token) {
    request("purchaseProducts " + productId, [productId, token](Core& core) {
        const bool ok = !core.purchasesFail_ && !productId.empty();
        if (!ok) engine::log("Sandbox host: purchase of '%s' failed", productId.c_str());
        controller()->onProductPurchased(token, ok, productId);
        return std::string("onProductPurchased ") + okText(ok) + " " + productId;
    });
}

// --- Calls without a reply ---

void KXSandboxHost::updateDataOnParse() {
    // Only recorded: the sandbox keeps no cloud copy of the progress yet.
    engine::logVerbose("Host call: updateDataOnParse");
    core_->calls_.push_back("updateDataOnParse");
}

void KXSandboxHost::showProgress() {
    notice("showProgress");
}

void KXSandboxHost::removePorgress() {
    notice("removePorgress");
}

void KXSandboxHost::vibrateForTime(int seconds) {
    notice("vibrateForTime " + std::to_string(seconds));
}

void KXSandboxHost::showInterstitial() {
    // Under the level end's name for it, as the recording host writes it.
    notice("showAdd");
}

void KXSandboxHost::loadProducts() {
    notice("loadProducts");
}
