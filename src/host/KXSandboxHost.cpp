#include "host/KXSandboxHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "host/SandboxPictureServer.h"
#include "host/SandboxPurchaseBox.h"
#include "host/SandboxSpinner.h"
#include "social/KXHostCallbacks.h"
#include "social/KXSocialAPIController.h"

namespace fs = std::filesystem;

namespace {

using Items = std::vector<std::string>;
using CloudCopy = KXHostCallbacks::CloudCopy;

constexpr const char* kHeader = "quillmoor-sandbox 1";
constexpr const char* kCloudHeader = "quillmoor-cloud 1";
constexpr const char* kSpinnerWatch = "sandbox spinner";

struct Friend {
    std::string id;
    std::string name;
    int best = 0;  // the friend's best score on a level; results are worked out from it
};

/// A purchase the store has delivered and the game has not yet acknowledged.
struct Delivery {
    std::string productId;
    std::string orderId;
};

/// What the sandbox "server" knows: the player's friends, the friends asking the player for a
/// life, the lives friends have sent that the player has not used yet, the store's last
/// order number and the purchases delivered but not acknowledged.
struct State {
    std::vector<Friend> friends;
    Items requests;
    Items lives;
    long long lastOrder = 0;
    std::vector<Delivery> delivered;
    Items used;  // lives the game used and has not acknowledged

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
    out += "order\t" + std::to_string(s.lastOrder) + "\n";
    for (const auto& id : s.used) out += "used\t" + id + "\n";
    for (const auto& d : s.delivered) out += "delivered\t" + d.productId + "\t" + d.orderId + "\n";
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

std::optional<long long> number(const std::string& text, long long most) {
    char* end = nullptr;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < 0 || n > most) return std::nullopt;
    return n;
}

/// The highest order number in `text`, however damaged the rest is: a fresh state must not
/// hand out an order id the store has given before.
long long salvageOrder(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    long long last = 0;
    while (std::getline(in, line)) {
        const Items f = fields(line);
        if (f.size() == 2 && f[0] == "order")
            last = std::max(last, number(f[1], 1000000000000LL).value_or(0));
    }
    return last;
}

/// False for anything but a well-formed state whose requests and lives name its friends.
/// Lists travel comma-joined, so no id or name may hold a comma. A state from before order
/// numbers has no order line and starts counting at 1.
bool parse(const std::string& text, State& s) {
    std::istringstream in(text);
    std::string line;
    bool ordered = false;
    if (!std::getline(in, line) || line != kHeader) return false;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const Items f = fields(line);
        if (f[0] == "friend" && f.size() == 4 && !f[1].empty() && !f[3].empty()) {
            if (s.find(f[1]) || f[1].find(',') != std::string::npos ||
                f[3].find(',') != std::string::npos)
                return false;
            const auto best = number(f[2], 1000000000);
            if (!best) return false;
            s.friends.push_back({f[1], f[3], static_cast<int>(*best)});
        } else if ((f[0] == "request" || f[0] == "life") && f.size() == 2) {
            (f[0] == "request" ? s.requests : s.lives).push_back(f[1]);
        } else if (f[0] == "used" && f.size() == 2 && !f[1].empty()) {
            s.used.push_back(f[1]);
        } else if (f[0] == "delivered" && f.size() == 3 && !f[1].empty() && !f[2].empty()) {
            s.delivered.push_back({f[1], f[2]});
        } else if (f[0] == "order" && f.size() == 2 && !ordered) {
            const auto last = number(f[1], 1000000000000LL);
            if (!last) return false;
            s.lastOrder = *last;
            ordered = true;
        } else {
            return false;
        }
    }
    if (s.friends.empty()) return false;
    for (const Items* list : {&s.requests, &s.lives, &s.used})
        for (const auto& id : *list)
            if (!s.find(id)) return false;
    return true;
}

/// The cloud copy as a file: a header, then the four strings one to a line, each named.
std::optional<std::string> serialize(const CloudCopy& c) {
    const std::pair<const char*, const std::string*> parts[] = {{"stars", &c.stars},
                                                                {"stages", &c.stages},
                                                                {"levels", &c.levels},
                                                                {"powerups", &c.powerups}};
    std::string out = std::string(kCloudHeader) + "\n";
    for (const auto& [name, value] : parts) {
        // A line break inside would cut the copy short when it is read back.
        if (value->find_first_of("\n\r") != std::string::npos) return std::nullopt;
        out += std::string(name) + "\t" + *value + "\n";
    }
    return out;
}

bool parse(const std::string& text, CloudCopy& c) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kCloudHeader) return false;
    std::pair<const char*, std::string*> parts[] = {{"stars", &c.stars},
                                                    {"stages", &c.stages},
                                                    {"levels", &c.levels},
                                                    {"powerups", &c.powerups}};
    for (auto& [name, value] : parts) {
        const std::string prefix = std::string(name) + "\t";
        if (!std::getline(in, line) || line.rfind(prefix, 0) != 0) return false;
        *value = line.substr(prefix.size());
    }
    while (std::getline(in, line))
        if (!line.empty()) return false;
    return true;
}

KXSandboxHost::FileBoundaryHook& fileBoundaryHook() {
    static KXSandboxHost::FileBoundaryHook hook;
    return hook;
}

void passBoundary(const char* operation, const std::string& file) {
    if (fileBoundaryHook()) fileBoundaryHook()(operation, file);
}

/// Write to a temporary file, flush it to the disk, then rename it over the old one: a crash
/// at any point leaves either the old state or the new one, never half of one.
bool writeAtomically(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    passBoundary("create", temp);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        passBoundary("write", temp);
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) ok = false;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    if (ok) passBoundary("sync", temp);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (ok) passBoundary("rename", path);
    if (ok) fs::rename(temp, path, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return false;
    }
    // The rename itself is durable only once the directory entry reaches the disk.
    const int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        passBoundary("sync the directory of", path);
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The scene the game will go on showing: during a cross-fade, the one coming in.
engine::Scene* sceneForBox() {
    auto* running = engine::Director::getInstance()->getRunningScene();
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(running); fade && fade->getInScene())
        return fade->getInScene();
    return running;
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

std::string joined(const Items& items) {
    return KXSocialAPIController::joinIds(items);
}

/// The friend with the best score, and the score they would have on this stage and level.
std::pair<const Friend*, std::string> bestResult(const State& s, int stage, int level) {
    const Friend* best = &s.friends.front();
    for (const auto& f : s.friends)
        if (f.best > best->best) best = &f;
    return {best, std::to_string(best->best + stage * 100 + level * 10)};
}

}  // namespace

class KXSandboxHost::Core : public engine::Ref {
public:
    explicit Core(std::string folder) : folder_(std::move(folder)) {}
    ~Core() override { dismissOverlays(); }

    std::string path() const { return (fs::path(folder_) / kStateFileName).string(); }
    std::string cloudPath() const { return (fs::path(folder_) / kCloudFileName).string(); }

    /// Read afresh for every reply, so another host on the folder is seen at once. The
    /// friends it names are the ones with pictures.
    State load() {
        State s = loadState();
        if (pictures_) pictures_->setFriends(friendIds(s));
        return s;
    }

    /// The friends the state names, or the ones a first load would seed; reads only.
    Items peekFriends() const {
        State s;
        const auto text = readFile(path());
        return friendIds(text && parse(*text, s) ? s : seeded());
    }

    State loadState() {
        State s;
        const auto text = readFile(path());
        if (text && parse(*text, s)) return s;
        engine::log("Sandbox host: %s at %s; starting from the sandbox friends",
                    text ? "damaged state" : "no state", path().c_str());
        s = seeded();
        if (text) s.lastOrder = salvageOrder(*text);
        save(s);
        return s;
    }

    bool save(const State& s) { return write(path(), serialize(s), "its state"); }

    /// Takes the entries `joined` names out of the state's `list` and keeps the state; false
    /// (logged, nothing changed) when one of them is not there or none is named.
    bool takeOut(Items State::*list, const std::string& joined, const char* call) {
        State s = load();
        Items ids;
        if (!takeIds(joined, s.*list, call, ids)) return false;
        removeAll(s.*list, ids);
        return save(s);
    }

    bool write(const std::string& file, const std::string& text, const char* what) {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        if (writeAtomically(file, text)) return true;
        engine::log("Sandbox host: could not write %s to %s", what, file.c_str());
        return false;
    }

    // --- The record ---
    void add(std::string line) { calls_.push_back(std::move(line)); }
    void reply(const std::string& line) {
        engine::logVerbose("Host reply: %s", line.c_str());
        add("reply " + line);
    }

    /// A list reply as the host sends it: ids and names, each comma-joined.
    void replyList(const char* name, const State& s, const Items& ids,
                   void (*deliver)(const char*, const char*, unsigned), unsigned token) {
        const std::string idText = joined(ids);
        const std::string names = joined(s.namesOf(ids));
        reply(std::string(name) + " " + quoted(idText) + " " + quoted(names));
        deliver(idText.c_str(), names.c_str(), token);
    }

    void replyStatus(const char* name, bool ok, void (*deliver)(int, unsigned), unsigned token) {
        reply(std::string(name) + (ok ? " 1" : " 0"));
        deliver(ok ? 1 : 0, token);
    }

    void replyResult(const char* name, int stage, int level,
                     void (*deliver)(int, const char*, const char*, const char*, unsigned),
                     unsigned token) {
        const State s = load();
        const auto [best, score] = bestResult(s, stage, level);
        reply(std::string(name) + " 1 " + quoted(best->id) + " " + quoted(best->name) + " " +
              score);
        deliver(1, best->id.c_str(), best->name.c_str(), score.c_str(), token);
    }

    // --- The cloud copy ---
    void saveCloud(const CloudCopy& copy, const char* done) {
        const auto text = serialize(copy);
        if (!text) {
            engine::log("Sandbox host: the progress holds a line break; cloud copy not written");
            return;
        }
        if (write(cloudPath(), *text, "the cloud copy")) add(std::string("cloud ") + done);
    }

    /// What the last upload left, or nothing (logged) when it is missing or damaged.
    std::optional<CloudCopy> loadCloud() {
        const auto text = readFile(cloudPath());
        CloudCopy copy;
        if (text && parse(*text, copy)) return copy;
        engine::log("Sandbox host: %s cloud copy at %s; nothing merged", text ? "damaged" : "no",
                    cloudPath().c_str());
        add(text ? "cloud damaged" : "cloud missing");
        return std::nullopt;
    }

    // --- The confirmation box ---
    void showBox(const std::string& productId, unsigned token) {
        // A second purchase while one box shows: the first is over (the controller would drop
        // its answer anyway, as it no longer answers the latest request).
        if (box_) closeBox("superseded", token_);
        engine::Scene* scene = sceneForBox();
        if (!scene) {
            engine::log("Sandbox host: no scene to show the purchase of '%s' on; failed",
                        productId.c_str());
            failPurchase(token);
            return;
        }
        token_ = token;
        box_ = quill::SandboxPurchaseBox::create(
            productId, [this, productId, token](quill::SandboxPurchaseBox::Answer a) {
                answerBox(a, productId, token);
            });
        scene->addChild(box_.get(), kOverlayZ);
        add("box shown " + quoted(productId));
    }

    void answerBox(quill::SandboxPurchaseBox::Answer a, const std::string& productId,
                   unsigned token) {
        using Answer = quill::SandboxPurchaseBox::Answer;
        box_ = nullptr;
        if (a == Answer::kBuy) {
            add("box Buy");
            buy(productId, token);
        } else if (a == Answer::kCancel) {
            add("box Cancel");
            failPurchase(token);
        } else {
            // Answered on the next frame, never from inside the scene change.
            engine::log("Sandbox host: the scene went while the purchase of '%s' waited; failed",
                        productId.c_str());
            add("box gone with its scene");
            engine::Director::getInstance()->getScheduler()->schedule(
                [this, token](float) { failPurchase(token); }, this,
                "sandbox box gone " + std::to_string(nextReply_++), 0, 0, 0, false);
        }
    }

    void closeBox(const char* why, unsigned token) {
        auto box = std::move(box_);
        box->dismiss();
        add(std::string("box ") + why);
        failPurchase(token);
    }

    void buy(const std::string& productId, unsigned token) {
        State s = load();
        ++s.lastOrder;
        const std::string order = orderId(s.lastOrder);
        // Kept until the game acknowledges it: a game killed before its own save finds the
        // purchase delivered again. A line break or tab in the id could not be read back.
        if (productId.find_first_of("\t\n\r") == std::string::npos)
            s.delivered.push_back({productId, order});
        if (!save(s)) {
            engine::log("Sandbox host: purchase of '%s' failed: its order was not kept",
                        productId.c_str());
            failPurchase(token);
            return;
        }
        reply("productPurchasedWithOrder " + quoted(productId) + " " + order);
        KXHostCallbacks::productPurchasedWithOrder(productId.c_str(), order.c_str(), token);
    }

    // The count alone restarts with a lost state file, and the player's data has credited
    // those ids: the wall clock and a random draw make every id new for ever.
    static std::string orderId(long long count) {
        auto* director = engine::Director::getInstance();
        char tail[48];
        std::snprintf(tail, sizeof tail, "%lld-%lld-%08x", count,
                      director->getClock()->nowSeconds(),
                      static_cast<unsigned>(director->getRandom()->next()));
        return kOrderPrefix + std::string(tail);
    }

    /// Delivers again, a moment later, every purchase not acknowledged, as a store does when
    /// the game next asks for its products.
    void redeliver() {
        const State s = load();
        for (const auto& d : s.delivered) {
            const std::string key = "sandbox redelivery " + std::to_string(nextReply_++);
            engine::Director::getInstance()->getScheduler()->schedule(
                [this, d](float) {
                    reply("productPurchasedWithOrder " + quoted(d.productId) + " " + d.orderId);
                    KXHostCallbacks::productPurchasedWithOrder(d.productId.c_str(),
                                                               d.orderId.c_str(), 0);
                },
                this, key, 0, 0, kReplyDelay, false);
        }
    }

    void acknowledge(const std::string& orderId) {
        State s = load();
        const auto gone = std::remove_if(s.delivered.begin(), s.delivered.end(),
                                         [&](const Delivery& d) { return d.orderId == orderId; });
        if (gone == s.delivered.end()) return;
        s.delivered.erase(gone, s.delivered.end());
        save(s);
    }

    void failPurchase(unsigned token) {
        reply("productPurchaseFailed");
        KXHostCallbacks::productPurchaseFailed(token);
    }

    // --- The busy indicator ---
    void showSpinner() {
        if (!spinner_) spinner_ = quill::SandboxSpinner::create();
        followScene();
        // Checked every frame: a scene change takes the indicator off with the old scene.
        engine::Director::getInstance()->getScheduler()->schedule([this](float) { followScene(); },
                                                                  this, kSpinnerWatch, 0,
                                                                  engine::kRepeatForever, 0, false);
    }

    void followScene() {
        auto* running = engine::Director::getInstance()->getRunningScene();
        if (!spinner_ || !running || spinner_->getParent() == running) return;
        spinner_->removeFromParentAndCleanup(false);
        running->addChild(spinner_.get(), kOverlayZ + 1);
    }

    void removeSpinner() {
        engine::Director::getInstance()->getScheduler()->unschedule(kSpinnerWatch, this);
        if (auto spinner = std::move(spinner_)) spinner->removeFromParent();
    }

    void dismissOverlays() {
        removeSpinner();
        if (auto box = std::move(box_)) box->dismiss();
    }

    std::string folder_;
    std::vector<std::string> calls_;
    bool purchasesFail_ = false;
    bool neverAnswers_ = false;
    unsigned nextReply_ = 0;
    engine::RefPtr<quill::SandboxPurchaseBox> box_;
    unsigned token_ = 0;  // the purchase the box asks about
    engine::RefPtr<quill::SandboxSpinner> spinner_;
    std::unique_ptr<quill::SandboxPictureServer> pictures_;
};

KXSandboxHost::KXSandboxHost(std::string folder) : core_(engine::makeRef<Core>(std::move(folder))) {
    core_->pictures_ = std::make_unique<quill::SandboxPictureServer>();
    // Known from the start, so a friend's picture can be asked for before any reply.
    core_->pictures_->setFriends(core_->peekFriends());
    core_->pictures_->route();
}

KXSandboxHost::~KXSandboxHost() {
    // Replies still in flight go with the host, as a real host's would with its connection.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(core_.get());
    core_->dismissOverlays();
    core_->pictures_.reset();
}

void KXSandboxHost::setFileBoundaryHook(FileBoundaryHook hook) {
    fileBoundaryHook() = std::move(hook);
}

const quill::SandboxPictureServer* KXSandboxHost::getPictureServer() const {
    return core_->pictures_.get();
}

std::string KXSandboxHost::quoted(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"\\") == std::string::npos) return word;
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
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

void KXSandboxHost::record(std::string line) {
    core_->add(std::move(line));
}

void KXSandboxHost::clear() {
    core_->calls_.clear();
}

std::string KXSandboxHost::getStatePath() const {
    return core_->path();
}

std::string KXSandboxHost::getCloudPath() const {
    return core_->cloudPath();
}

void KXSandboxHost::request(std::string call, std::function<void(Core&)> answer) {
    engine::logVerbose("Host call: %s", call.c_str());
    core_->add(std::move(call));
    if (core_->neverAnswers_) return;
    Core* core = core_.get();  // the scheduler keeps its target alive while the reply runs
    const std::string key = "sandbox reply " + std::to_string(core->nextReply_++);
    engine::Director::getInstance()->getScheduler()->schedule(
        [core, answer = std::move(answer)](float) { answer(*core); }, core, key, 0, 0, kReplyDelay,
        false);
}

void KXSandboxHost::notice(std::string call) {
    engine::log("Sandbox host: %s", call.c_str());
    core_->add(std::move(call));
}

// --- Requests ---

void KXSandboxHost::facebookSignin(unsigned token) {
    request("facebookSignin", [token](Core& core) {
        // The cloud copy comes back before the game hears it is signed in, as one unit.
        if (const auto cloud = core.loadCloud())
            core.saveCloud(KXHostCallbacks::mergeCloudCopy(*cloud), "merged");
        core.reply("onFacebookSignin 1");
        KXHostCallbacks::onFacebookSignin(1, token);
    });
}

void KXSandboxHost::facebookSignout(unsigned token) {
    request("facebookSignout", [token](Core& core) {
        core.reply("onFacebookSignout 1");
        KXHostCallbacks::onFacebookSignout(1, token);
    });
}

void KXSandboxHost::getUserFriends(unsigned token) {
    request("getUserFriends", [token](Core& core) {
        const State s = core.load();
        core.replyList("onFriendListAchieved", s, friendIds(s),
                       &KXHostCallbacks::onFriendListAchieved, token);
    });
}

void KXSandboxHost::sendLifeRequest(const std::string& ids, unsigned token) {
    request("sendLifeRequest " + ids, [ids, token](Core& core) {
        State s = core.load();
        Items asked;
        bool ok = takeIds(ids, friendIds(s), "sendLifeRequest", asked);
        if (ok) {
            // Sandbox friends are generous: each one asked sends a life straight back.
            for (const auto& id : asked)
                if (std::find(s.lives.begin(), s.lives.end(), id) == s.lives.end())
                    s.lives.push_back(id);
            ok = core.save(s);
        }
        core.replyStatus("onRequestSent", ok, &KXHostCallbacks::onRequestSent, token);
    });
}

void KXSandboxHost::getLifeRequests(unsigned token) {
    request("getLifeRequests", [token](Core& core) {
        const State s = core.load();
        core.replyList("onRequestListAchieved", s, s.requests,
                       &KXHostCallbacks::onRequestListAchieved, token);
    });
}

void KXSandboxHost::acceptLifeRequest(const std::string& ids, unsigned token) {
    request("acceptLifeRequest " + ids, [ids, token](Core& core) {
        const bool ok = core.takeOut(&State::requests, ids, "acceptLifeRequest");
        core.replyStatus("onRequestAccepted", ok, &KXHostCallbacks::onRequestAccepted, token);
    });
}

void KXSandboxHost::getAcceptedLives(unsigned token) {
    request("getAcceptedLives", [token](Core& core) {
        const State s = core.load();
        core.replyList("onAcceptedLivesAchieved", s, s.lives,
                       &KXHostCallbacks::onAcceptedLivesAchieved, token);
    });
}

void KXSandboxHost::userUsedLives(const std::string& ids, unsigned token) {
    request("userUsedLives " + ids, [ids, token](Core& core) {
        // Lives used but not acknowledged may be asked for again: a game killed before its
        // own save asks again, and they are still its.
        State s = core.load();
        Items allowed = s.lives;
        allowed.insert(allowed.end(), s.used.begin(), s.used.end());
        Items taken;
        bool ok = takeIds(ids, allowed, "userUsedLives", taken);
        if (ok) {
            removeAll(s.lives, taken);
            for (const auto& id : taken)
                if (std::find(s.used.begin(), s.used.end(), id) == s.used.end())
                    s.used.push_back(id);
            ok = core.save(s);
        }
        core.replyStatus("onLivesUsed", ok, &KXHostCallbacks::onLivesUsed, token);
    });
}

void KXSandboxHost::getStageResults(int stage, unsigned token) {
    request("getStageResults " + std::to_string(stage), [stage, token](Core& core) {
        core.replyResult("onStageResultsAchieved", stage, 0,
                         &KXHostCallbacks::onStageResultsAchieved, token);
    });
}

void KXSandboxHost::getLevelResults(const std::string& stage, const std::string& level,
                                    unsigned token) {
    request("getLevelResults " + stage + " " + level, [stage, level, token](Core& core) {
        core.replyResult("onLevelResultsAchieved", std::atoi(stage.c_str()),
                         std::atoi(level.c_str()), &KXHostCallbacks::onLevelResultsAchieved, token);
    });
}

void KXSandboxHost::purchaseProducts(const std::string& productId, unsigned token) {
    request("purchaseProducts " + productId, [productId, token](Core& core) {
        if (core.purchasesFail_ || productId.empty()) {
            engine::log("Sandbox host: purchase of '%s' failed", productId.c_str());
            core.failPurchase(token);
            return;
        }
        core.showBox(productId, token);
    });
}

// --- Calls without a reply ---

void KXSandboxHost::updateDataOnParse() {
    core_->add("updateDataOnParse");
    if (!isUserLoggedIn()) {
        engine::logVerbose("Host call: updateDataOnParse while signed out; cloud copy kept");
        core_->add("cloud kept: signed out");
        return;
    }
    engine::logVerbose("Host call: updateDataOnParse");
    core_->saveCloud(KXHostCallbacks::progressForCloud(), "saved");
}

void KXSandboxHost::showProgress() {
    engine::logVerbose("Host call: showProgress");
    core_->add("showProgress");
    core_->showSpinner();
}

void KXSandboxHost::removePorgress() {
    engine::logVerbose("Host call: removePorgress");
    core_->add("removePorgress");
    core_->removeSpinner();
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
    if (!core_->neverAnswers_) core_->redeliver();
}

void KXSandboxHost::acknowledgeLives(const std::string& ids) {
    engine::logVerbose("Host call: acknowledgeLives %s", ids.c_str());
    core_->add("acknowledgeLives " + ids);
    State s = core_->load();
    const std::size_t before = s.used.size();
    removeAll(s.used, KXSocialAPIController::splitList(ids));
    if (s.used.size() != before) core_->save(s);
}

void KXSandboxHost::acknowledgePurchase(const std::string& orderId) {
    engine::logVerbose("Host call: acknowledgePurchase %s", orderId.c_str());
    core_->add("acknowledgePurchase " + orderId);
    core_->acknowledge(orderId);
}
