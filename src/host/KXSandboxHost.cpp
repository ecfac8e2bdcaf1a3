#include "host/KXSandboxHost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "host/SandboxPictureServer.h"
#include "host/SandboxPurchaseBox.h"
#include "host/SandboxSpinner.h"
#include "host/SandboxState.h"
#include "social/KXHostCallbacks.h"
#include "social/KXSocialAPIController.h"

namespace fs = std::filesystem;

namespace {

using Items = quill::sandbox::Items;
using CloudCopy = KXHostCallbacks::CloudCopy;
using quill::sandbox::Delivery;
using quill::sandbox::Friend;
using quill::sandbox::parse;
using quill::sandbox::salvageOrder;
using quill::sandbox::seeded;
using quill::sandbox::serialize;
using quill::sandbox::State;

constexpr const char* kSpinnerWatch = "sandbox spinner";

KXSandboxHost::FileBoundaryHook& fileBoundaryHook() {
    static KXSandboxHost::FileBoundaryHook hook;
    return hook;
}

void passBoundary(const char* operation, const std::string& file) {
    if (fileBoundaryHook()) fileBoundaryHook()(operation, file);
}

/// Which version of a file is on the disk: a write renames a new file into place, so each
/// one has its own inode, and an edit in place moves the size or the modification time.
struct Stamp {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long seconds = 0;
    long nanoseconds = 0;

    static Stamp of(const struct stat& st) {
        return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    }
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? Stamp::of(st) : Stamp{};
}

/// Write to a temporary file, flush it to the disk, then rename it over the old one: a crash
/// at any point leaves either the old state or the new one, never half of one. The temporary
/// file is made new under a name of its own (mkstemp: O_CREAT | O_EXCL, so never through a
/// link someone left in the folder, nor into another host's half-written file). On success,
/// `written` is the new file's stamp.
bool writeAtomically(const std::string& path, const std::string& text, Stamp& written) {
    std::string temp = path + ".tmp-XXXXXX";
    passBoundary("create", temp);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    std::size_t done = 0;
    // mkstemp makes it for its owner alone; the state was always readable by others.
    bool ok = ::fchmod(fd, 0644) == 0;
    while (ok && done < text.size()) {
        passBoundary("write", temp);
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) ok = false;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    if (ok) passBoundary("sync", temp);
    ok = ok && ::fsync(fd) == 0;
    struct stat st {};
    ok = ok && ::fstat(fd, &st) == 0;
    ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (ok) passBoundary("rename", path);
    if (ok) fs::rename(temp, path, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return false;
    }
    written = Stamp::of(st);  // a rename moves neither the inode nor the modification time
    // The rename itself is durable only once the directory entry reaches the disk.
    const int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        passBoundary("sync the directory of", path);
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

/// A file's text, read whole.
struct Read {
    enum Result { kText, kMissing, kUnreadable } result = kMissing;
    std::string text;
    Stamp stamp;
    int error = 0;
};

Read readFile(const std::string& path) {
    Read r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.error = errno;
        r.result = errno == ENOENT ? Read::kMissing : Read::kUnreadable;
        return r;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        r.stamp = Stamp::of(st);
        if (st.st_size > 0) r.text.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) r.error = errno;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        r.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    r.result = ok ? Read::kText : Read::kUnreadable;
    return r;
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
bool takeIds(const std::string& joined, const std::function<bool(const std::string&)>& allowed,
             const char* call, Items& ids) {
    ids = KXSocialAPIController::splitList(joined);
    for (const auto& id : ids) {
        if (!allowed(id)) {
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

using IdSet = std::unordered_set<std::string>;

IdSet setOf(const Items& ids) {
    return IdSet(ids.begin(), ids.end());
}

void removeAll(Items& list, const Items& ids) {
    const IdSet gone = setOf(ids);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::string& id) { return gone.count(id) != 0; }),
               list.end());
}

/// Adds each of `ids` that `list` does not hold yet, in order.
void addMissing(Items& list, const Items& ids) {
    IdSet held = setOf(list);
    for (const auto& id : ids)
        if (held.insert(id).second) list.push_back(id);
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

    /// The state as it stands on the disk, so another host on the folder is seen at once; it
    /// is parsed again only when the file has changed since it was last read or written, and
    /// shared, so a reply holds the version it began with. The friends it names are the ones
    /// with pictures.
    std::shared_ptr<const State> load() {
        if (!state_ || stampOf(path()) != stamp_) adopt(loadState());
        return state_;
    }

    /// Makes `s` the state in memory; the pictures follow when its friends are others.
    void adopt(std::shared_ptr<const State> s) {
        const auto sameIds = [](const Friend& a, const Friend& b) { return a.id == b.id; };
        const bool sameFriends =
            state_ && std::equal(s->friends.begin(), s->friends.end(), state_->friends.begin(),
                                 state_->friends.end(), sameIds);
        state_ = std::move(s);
        if (pictures_ && !sameFriends) pictures_->setFriends(friendIds(*state_));
    }

    /// The friends the state names, or the ones a first load would seed; reads only.
    Items peekFriends() const {
        State s;
        const Read r = readFile(path());
        return friendIds(r.result == Read::kText && parse(r.text, s) ? s : seeded());
    }

    std::shared_ptr<const State> loadState() {
        auto s = std::make_shared<State>();
        Read r = readFile(path());
        stamp_ = r.stamp;
        if (r.result == Read::kText && parse(r.text, *s)) return s;
        *s = seeded();
        if (r.result == Read::kMissing) {
            engine::logVerbose("Sandbox host: no state at %s; starting from the sandbox friends",
                               path().c_str());
        } else {
            s->lastOrder = salvageOrder(r.text);
            // Whatever it holds may still be worth something to someone: never written over.
            const std::string aside = setAside(r);
            if (aside.empty()) {
                // The seed stays in memory; writing it would put the damaged file out of reach.
                stamp_ = stampOf(path());
                return s;
            }
        }
        save(*s);
        return s;
    }

    /// Moves a damaged or unreadable state file out of the way as `.broken-<time>`, with one
    /// log line; empty when it cannot be moved.
    std::string setAside(const Read& r) {
        const std::string why =
            r.result == Read::kText
                ? std::string("damaged state")
                : "unreadable state (" + std::string(std::strerror(r.error)) + ")";
        const std::string stamp = path() + ".broken-" + std::to_string(std::time(nullptr));
        std::error_code ec;
        std::string target = stamp;
        for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n)
            target = stamp + "-" + std::to_string(n);
        passBoundary("rename", target);
        fs::rename(path(), target, ec);
        if (ec) {
            engine::log(
                "Sandbox host: %s at %s, which cannot be moved aside (%s); starting from "
                "the sandbox friends without saving them",
                why.c_str(), path().c_str(), ec.message().c_str());
            return {};
        }
        syncFolder();
        engine::log("Sandbox host: %s at %s moved to %s; starting from the sandbox friends",
                    why.c_str(), path().c_str(), target.c_str());
        return target;
    }

    void syncFolder() {
        const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return;
        passBoundary("sync the directory of", path());
        ::fsync(dir);
        ::close(dir);
    }

    /// Writes `s` as the state; on success it is also what the next load returns, unread.
    bool save(State s) {
        Stamp written;
        if (!write(path(), serialize(s), "its state", &written)) return false;
        adopt(std::make_shared<const State>(std::move(s)));
        stamp_ = written;
        return true;
    }

    /// Takes the entries `joined` names out of the state's `list` and keeps the state; false
    /// (logged, nothing changed) when one of them is not there or none is named.
    bool takeOut(Items State::*list, const std::string& joined, const char* call) {
        State s = *load();
        Items ids;
        const IdSet there = setOf(s.*list);
        if (!takeIds(
                joined, [&](const std::string& id) { return there.count(id) != 0; }, call, ids))
            return false;
        removeAll(s.*list, ids);
        return save(std::move(s));
    }

    bool write(const std::string& file, const std::string& text, const char* what,
               Stamp* written = nullptr) {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        Stamp ignored;
        if (writeAtomically(file, text, written ? *written : ignored)) return true;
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
        replyList(name, ids, s.namesOf(ids), deliver, token);
    }
    void replyList(const char* name, const Items& ids, const Items& namesOf,
                   void (*deliver)(const char*, const char*, unsigned), unsigned token) {
        const std::string idText = joined(ids);
        const std::string names = joined(namesOf);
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
        const auto s = load();
        const auto [best, score] = bestResult(*s, stage, level);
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
        const Read r = readFile(cloudPath());
        const bool there = r.result != Read::kMissing;
        CloudCopy copy;
        if (r.result == Read::kText && parse(r.text, copy)) return copy;
        // A first sign-in has no cloud copy yet: only a damaged one is news to the player.
        if (there)
            engine::log("Sandbox host: damaged cloud copy at %s; nothing merged",
                        cloudPath().c_str());
        else
            engine::logVerbose("Sandbox host: no cloud copy at %s; nothing merged",
                               cloudPath().c_str());
        add(there ? "cloud damaged" : "cloud missing");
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
        State s = *load();
        ++s.lastOrder;
        const std::string order = orderId(s.lastOrder);
        // Kept until the game acknowledges it: a game killed before its own save finds the
        // purchase delivered again. A line break or tab in the id could not be read back.
        if (productId.find_first_of("\t\n\r") == std::string::npos)
            s.delivered.push_back({productId, order});
        if (!save(std::move(s))) {
            engine::log("Sandbox host: purchase of '%s' failed: its order was not kept",
                        productId.c_str());
            failPurchase(token);
            return;
        }
        handOver(productId, order, token, true);
    }

    /// Hands the order to the game, once the order check (if any) lets it.
    void handOver(const std::string& productId, const std::string& order, unsigned token,
                  bool failIfWithheld) {
        const auto hand = [this, productId, order, token, failIfWithheld](bool credit) {
            if (!credit) {
                add("order withheld " + order);
                if (failIfWithheld) failPurchase(token);
                return;
            }
            reply("productPurchasedWithOrder " + quoted(productId) + " " + order);
            KXHostCallbacks::productPurchasedWithOrder(productId.c_str(), order.c_str(), token);
        };
        if (!orderCheck_) return hand(true);
        engine::RefPtr<Core> self(this);
        orderCheck_(productId, order, [self, hand](bool credit) { hand(credit); });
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
        const auto s = load();
        for (const auto& d : s->delivered) {
            const std::string key = "sandbox redelivery " + std::to_string(nextReply_++);
            engine::Director::getInstance()->getScheduler()->schedule(
                [this, d](float) { handOver(d.productId, d.orderId, 0, false); }, this, key, 0, 0,
                kReplyDelay, false);
        }
    }

    void acknowledge(const std::string& orderId) {
        const auto now = load();
        const auto matches = [&](const Delivery& d) { return d.orderId == orderId; };
        // The state is copied only when there is something to take out of it.
        if (std::none_of(now->delivered.begin(), now->delivered.end(), matches)) return;
        State s = *now;
        const auto gone = std::remove_if(s.delivered.begin(), s.delivered.end(),
                                         [&](const Delivery& d) { return d.orderId == orderId; });
        if (gone == s.delivered.end()) return;
        s.delivered.erase(gone, s.delivered.end());
        save(std::move(s));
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
    OrderCheck orderCheck_;
    bool purchasesFail_ = false;
    bool neverAnswers_ = false;
    unsigned nextReply_ = 0;
    engine::RefPtr<quill::SandboxPurchaseBox> box_;
    unsigned token_ = 0;  // the purchase the box asks about
    engine::RefPtr<quill::SandboxSpinner> spinner_;
    std::unique_ptr<quill::SandboxPictureServer> pictures_;
    std::shared_ptr<const State> state_;  // as last read or written
    Stamp stamp_;                         // the file that was then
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

void KXSandboxHost::setOrderCheck(OrderCheck check) {
    core_->orderCheck_ = std::move(check);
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
    engine::logVerbose("Sandbox host: %s", call.c_str());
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
        const auto s = core.load();
        Items ids, names;
        ids.reserve(s->friends.size());
        names.reserve(s->friends.size());
        for (const auto& f : s->friends) {
            ids.push_back(f.id);
            names.push_back(f.name);
        }
        core.replyList("onFriendListAchieved", ids, names, &KXHostCallbacks::onFriendListAchieved,
                       token);
    });
}

void KXSandboxHost::sendLifeRequest(const std::string& ids, unsigned token) {
    request("sendLifeRequest " + ids, [ids, token](Core& core) {
        State s = *core.load();
        Items asked;
        bool ok = takeIds(
            ids, [&](const std::string& id) { return s.find(id) != nullptr; }, "sendLifeRequest",
            asked);
        if (ok) {
            // Sandbox friends are generous: each one asked sends a life straight back.
            addMissing(s.lives, asked);
            ok = core.save(std::move(s));
        }
        core.replyStatus("onRequestSent", ok, &KXHostCallbacks::onRequestSent, token);
    });
}

void KXSandboxHost::getLifeRequests(unsigned token) {
    request("getLifeRequests", [token](Core& core) {
        const auto s = core.load();
        core.replyList("onRequestListAchieved", *s, s->requests,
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
        const auto s = core.load();
        core.replyList("onAcceptedLivesAchieved", *s, s->lives,
                       &KXHostCallbacks::onAcceptedLivesAchieved, token);
    });
}

void KXSandboxHost::userUsedLives(const std::string& ids, unsigned token) {
    request("userUsedLives " + ids, [ids, token](Core& core) {
        // Lives used but not acknowledged may be asked for again: a game killed before its
        // own save asks again, and they are still its.
        State s = *core.load();
        IdSet allowed = setOf(s.lives);
        allowed.insert(s.used.begin(), s.used.end());
        Items taken;
        bool ok = takeIds(
            ids, [&](const std::string& id) { return allowed.count(id) != 0; }, "userUsedLives",
            taken);
        if (ok) {
            removeAll(s.lives, taken);
            addMissing(s.used, taken);
            ok = core.save(std::move(s));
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
            engine::logVerbose("Sandbox host: purchase of '%s' failed", productId.c_str());
            core.failPurchase(token);
            return;
        }
        core.showBox(productId, token);
    });
}

// The sandbox player has no account to invite friends to: each invitation call fails.
void KXSandboxHost::inviteFriend(const std::string& name, unsigned token) {
    request("inviteFriend " + name, [token](Core& core) {
        core.replyStatus("onFriendInvited", false, &KXHostCallbacks::onFriendInvited, token);
    });
}

void KXSandboxHost::getFriendInvites(unsigned token) {
    request("getFriendInvites", [token](Core& core) {
        core.reply("onFriendInvitesAchieved 0 \"\" \"\"");
        KXHostCallbacks::onFriendInvitesAchieved(0, "", "", token);
    });
}

void KXSandboxHost::answerFriendInvites(const std::string& ids, int accept, unsigned token) {
    request("answerFriendInvites " + ids + " " + std::to_string(accept), [token](Core& core) {
        core.replyStatus("onFriendInvitesAnswered", false,
                         &KXHostCallbacks::onFriendInvitesAnswered, token);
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
    const auto now = core_->load();
    const Items acknowledged = KXSocialAPIController::splitList(ids);
    Items used = now->used;
    removeAll(used, acknowledged);
    if (used.size() == now->used.size()) return;
    // The state is copied only when there is something to take out of it.
    State s = *now;
    s.used = std::move(used);
    core_->save(std::move(s));
}

void KXSandboxHost::acknowledgePurchase(const std::string& orderId) {
    engine::logVerbose("Host call: acknowledgePurchase %s", orderId.c_str());
    core_->add("acknowledgePurchase " + orderId);
    core_->acknowledge(orderId);
}
