/*
 * Carries the game's social requests to a Parse server over HTTP and hands the answers back
 * through KXHostCallbacks with the token each request came with. All traffic goes through
 * Core::send; Core::function adds the form of a server function, and the reply helpers record an
 * answer before delivering it. Progress copies and lives to forget go through a queue kept in the
 * settings, sent one call at a time from the front. The stored session token decides whether the
 * player counts as signed in. Purchases, products, vibration, progress display and interstitials
 * are passed to the sandbox host.
 */
#include "host/KXOnlineHost.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <utility>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/service/HttpClient.h"
#include "engine/service/SettingsStore.h"
#include "host/KXSandboxHost.h"
#include "host/OnlineJson.h"
#include "host/OnlineSignInForm.h"
#include "social/KXHostCallbacks.h"
#include "social/KXSocialAPIController.h"

namespace {

using quill::json::Value;
using CloudCopy = KXHostCallbacks::CloudCopy;

constexpr int kDuplicateRequest = 159;
// This code makes facebookSignin forget the stored session and show the form, and makes the queue
// keep its front call instead of dropping it.
constexpr int kInvalidSession = 209;
constexpr const char* kRetryKey = "online queue retry";

/// What came back for one call.
struct Reply {
    // Needs a JSON body as well as a successful response, so a success status with a web page as
    // its body is a failure.
    bool ok = false;
    long status = 0;
    int code = 0;  // Parse's error code, 0 for none
    Value data;    // the whole answer, or its "result" for a function
    std::string error;
};

/// An idempotency key: it must differ between players and devices, so it is drawn from the
/// system's entropy, not from the game's seeded chance.
std::string newKey() {
    static std::random_device device;
    char text[40];
    // Four groups of eight hex digits and three hyphens make 35 characters, which with the closing
    // null fit the 40 bytes. No tab can occur in a key, which the queue's line format relies on.
    std::snprintf(text, sizeof text, "%08x-%08x-%08x-%08x", device(), device(), device(), device());
    return text;
}

Value idsValue(const std::string& ids) {
    std::vector<Value> items;
    for (const auto& id : KXSocialAPIController::splitList(ids)) items.push_back(Value::string(id));
    return Value::array(std::move(items));
}

std::string joined(const Value& list) {
    return KXSocialAPIController::joinIds(list.strings());
}

// The four field names must stay the same as those copyOf reads.
Value copyValue(const CloudCopy& c) {
    return Value::object({{"stars", Value::string(c.stars)},
                          {"stages", Value::string(c.stages)},
                          {"levels", Value::string(c.levels)},
                          {"powerups", Value::string(c.powerups)}});
}

// All or nothing: if one field is missing or is not a string, `c` is left as it was and the caller
// falls back to the local progress.
bool copyOf(const Value& v, CloudCopy& c) {
    if (!v["stars"].isString() || !v["stages"].isString() || !v["levels"].isString() ||
        !v["powerups"].isString())
        return false;
    c = {v["stars"].text, v["stages"].text, v["levels"].text, v["powerups"].text};
    return true;
}

engine::SettingsStore* settings() {
    return engine::SettingsStore::getInstance();
}

}  // namespace

// Reference counted because a request under way holds it, so it can outlive the host that made it.
// The callbacks can therefore capture a plain pointer to it: the request keeps it alive until they
// have run.
class KXOnlineHost::Core : public engine::Ref {
public:
    /// A call kept until the server has taken it.
    struct Queued {
        // Sent as the request id, and compared when the answer arrives to tell whether the front
        // of the queue is still the call that was sent.
        std::string key;
        std::string function;
        std::string params;  // JSON, one line
    };

    // The paths given to send start with a slash, so the ones ending the address are removed:
    // "base//" with "/login" gives "base/login".
    explicit Core(std::string url) : url_(std::move(url)) {
        while (!url_.empty() && url_.back() == '/') url_.pop_back();
    }

    // --- Calls ---
    void send(const std::string& method, const std::string& path, const Value* body,
              std::function<void(const Reply&)> done, const std::string& requestId = {}) {
        engine::HttpRequest r;
        r.method = method;
        r.url = url_ + path;
        r.timeoutSeconds = timeLimit_;
        // Caps the answer's body at 1,048,576 bytes.
        r.maxBodyBytes = 1 << 20;
        r.headers = {std::string("X-Parse-Application-Id: ") + kAppId,
                     "Content-Type: application/json"};
        // Read from the settings for each request, so signing in or out takes effect from the next
        // call without telling Core.
        const std::string session = settings()->getStringForKey(kSessionKey);
        if (!session.empty()) r.headers.push_back("X-Parse-Session-Token: " + session);
        // Parse recognises a repeated request by this id. Calls made without one, such as the
        // plain queries, are never taken for duplicates.
        if (!requestId.empty()) r.headers.push_back("X-Parse-Request-Id: " + requestId);
        if (body) r.body = quill::json::write(*body);
        auto* http = engine::HttpClient::getInstance();
        // A queue set by someone else is left in place; otherwise answers run through the
        // Director's task queue, since they touch the scene and the settings.
        if (!http->getMainThreadQueue())
            http->setMainThreadQueue(&engine::Director::getInstance()->getTaskQueue());
        // Keeps Core alive until the answer has been handled, even if the host is destroyed
        // meanwhile.
        engine::RefPtr<Core> self(this);
        http->send(
            std::move(r), [self, path, done = std::move(done)](const engine::HttpResponse& h) {
                // The host is gone: neither the record nor the game hears of this answer.
                if (self->gone_) return;
                Reply reply;
                reply.status = h.statusCode;
                const auto parsed = quill::json::parse(std::string(h.body.begin(), h.body.end()));
                if (parsed) {
                    // Taken from the top of the answer here, because function() later narrows
                    // `data` to the "result" part.
                    reply.code = static_cast<int>((*parsed)["code"].number);
                    reply.error = (*parsed)["error"].text;
                    reply.data = *parsed;
                }
                reply.ok = h.succeeded && parsed.has_value();
                // The server's own message is preferred to the transport's. The sign-in form shows
                // this text to the player.
                if (!reply.ok && reply.error.empty())
                    reply.error = h.error.empty() ? "no JSON" : h.error;
                if (!reply.ok)
                    engine::log("Online host: %s failed (%ld, %s)", path.c_str(), h.statusCode,
                                reply.error.c_str());
                done(reply);
            });
    }

    // Posts to a server function and unwraps "result" on success. After a failure `data` stays the
    // whole answer, while code, status and error are passed on unchanged.
    void function(const std::string& name, Value params, std::function<void(const Reply&)> done,
                  const std::string& requestId = {}) {
        // `params` may be passed by address because send writes it into the request body before
        // returning.
        send(
            "POST", "/functions/" + name, &params,
            [done = std::move(done)](const Reply& r) {
                Reply out = r;
                if (r.ok) out.data = r.data["result"];
                done(out);
            },
            requestId);
    }

    // --- The record ---
    void add(std::string line) { calls_.push_back(std::move(line)); }
    // The line is recorded before the game's callback runs, so a reply stands in the record ahead
    // of whatever calls it sets off.
    void reply(const std::string& line) {
        engine::logVerbose("Host reply: %s", line.c_str());
        add("reply " + line);
    }

    // A failed call still answers, with two empty lists, so the game is not left waiting. The
    // pointers given to `deliver` belong to local strings and are good only during that call.
    void replyList(const char* name, const Reply& r,
                   void (*deliver)(const char*, const char*, unsigned), unsigned token) {
        const std::string ids = r.ok ? joined(r.data["ids"]) : "";
        const std::string names = r.ok ? joined(r.data["names"]) : "";
        reply(std::string(name) + " " + KXSandboxHost::quoted(ids) + " " +
              KXSandboxHost::quoted(names));
        deliver(ids.c_str(), names.c_str(), token);
    }

    void replyStatus(const char* name, bool ok, void (*deliver)(int, unsigned), unsigned token) {
        reply(std::string(name) + (ok ? " 1" : " 0"));
        deliver(ok ? 1 : 0, token);
    }

    void replyResult(const char* name, const Reply& r,
                     void (*deliver)(int, const char*, const char*, const char*, unsigned),
                     unsigned token) {
        // A failed call and a result the server did not find look the same to the game: 0, empty
        // id, empty name and "0".
        const bool found = r.ok && r.data["found"].boolean;
        const std::string id = found ? r.data["id"].text : "";
        const std::string who = found ? r.data["name"].text : "";
        // The speed is rounded to a whole number, halves away from zero: 61.5 is delivered as
        // "62".
        const std::string score =
            found ? std::to_string(static_cast<long long>(std::lround(r.data["wpm"].number))) : "0";
        reply(std::string(name) + (found ? " 1 " : " 0 ") + KXSandboxHost::quoted(id) + " " +
              KXSandboxHost::quoted(who) + " " + score);
        deliver(found ? 1 : 0, id.c_str(), who.c_str(), score.c_str(), token);
    }

    // --- Signing in ---
    void signedIn(const Value& user, const std::string& name) {
        // An answer without a token leaves the stored one alone. The name kept is the one the
        // player entered, not one read from the answer.
        if (user["sessionToken"].isString())
            settings()->setStringForKey(kSessionKey, user["sessionToken"].text);
        settings()->setStringForKey(kUserKey, name);
        add("signed in " + KXSandboxHost::quoted(name));
    }

    /// After a sign-in: the server's copy merged into the local progress as one unit, the
    /// result queued to go up, then the game told.
    void mergeAndAnswer(unsigned token) {
        function("loadProgress", Value::object({}), [this, token](const Reply& r) {
            // The sign-in is reported as failed, but the session stays stored, so the next
            // facebookSignin checks it with the server instead of showing the form again.
            if (!r.ok) {
                replyStatus("onFacebookSignin", false, &KXHostCallbacks::onFacebookSignin, token);
                return;
            }
            CloudCopy cloud;
            // With no complete copy on the server, for example for a new account, the local
            // progress goes up as it is.
            const CloudCopy merged = copyOf(r.data, cloud) ? KXHostCallbacks::mergeCloudCopy(cloud)
                                                           : KXHostCallbacks::progressForCloud();
            add(r.data.kind == Value::kObject ? "cloud merged" : "cloud missing");
            // Queued before the game is told: the merged copy is already in the settings if the
            // game closes right after the answer.
            queueCopy(merged);
            replyStatus("onFacebookSignin", true, &KXHostCallbacks::onFacebookSignin, token);
        });
    }

    // --- The durable queue ---
    // Read at the first use, once the game has opened its settings store.
    void loadQueue() {
        // The methods that use the queue call this first. Saving before the stored lines were read
        // would overwrite the calls still waiting from an earlier run.
        if (loaded_) return;
        loaded_ = true;
        std::istringstream in(settings()->getStringForKey(kQueueKey));
        std::string line;
        while (std::getline(in, line)) {
            const auto a = line.find('\t');
            // The test for npos matters: npos + 1 wraps to 0, and the search would start again at
            // the beginning of the line.
            const auto b = a == std::string::npos ? a : line.find('\t', a + 1);
            // flush uses the parse result of the parameters without testing it, so a line whose
            // JSON does not parse must not get into the queue.
            if (b == std::string::npos || !quill::json::parse(line.substr(b + 1))) {
                engine::log("Online host: a damaged line of the queue was dropped");
                continue;
            }
            // With a 35 character key the first tab is at 35; "forgetLives" then puts the second
            // at 47, and 47 - 35 - 1 gives its 11 characters.
            queue_.push_back(
                {line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
        }
    }

    // One settings write replaces the whole queue: it is the old one or the new one.
    void saveQueue() {
        std::string text;
        for (const auto& q : queue_) text += q.key + "\t" + q.function + "\t" + q.params + "\n";
        settings()->setStringForKey(kQueueKey, text);
    }

    // Saves before sending, so a call survives a crash or a lost connection. The key is drawn here
    // and saved along with the call, so later attempts, even after a restart, carry the same one.
    void enqueue(const std::string& function, const Value& params) {
        loadQueue();
        queue_.push_back({newKey(), function, quill::json::write(params)});
        saveQueue();
        flush();
    }

    /// The latest copy holds everything an older one waiting does (a merge keeps the better of
    /// each field), so it takes the place of one not yet sent.
    void queueCopy(const CloudCopy& copy) {
        loadQueue();
        // While a call is under way it is the front one, and it has to stay there until its answer
        // is dealt with.
        const std::size_t from = sending_ ? 1 : 0;
        // Runs backwards so that erasing does not move entries still to be looked at: with three
        // entries and the front one under way, it visits 2, then 1. Calls to other functions keep
        // their order.
        for (std::size_t i = queue_.size(); i-- > from;)
            if (queue_[i].function == "saveProgress") queue_.erase(queue_.begin() + long(i));
        // enqueue does the saving, so the removed copies and their replacement reach the settings
        // in a single write.
        enqueue("saveProgress", Value::object({{"copy", copyValue(copy)}}));
    }

    // Sends the front call and, once that is settled, calls itself for the next until the queue is
    // empty. It can be called at any time: it does nothing while a call is under way or the player
    // is signed out.
    void flush() {
        loadQueue();
        if (sending_ || queue_.empty() || gone_) return;
        if (settings()->getStringForKey(kSessionKey).empty()) return;
        sending_ = true;
        // A copy, because the queue can grow or lose entries before the answer arrives.
        const Queued q = queue_.front();
        function(
            q.function, *quill::json::parse(q.params),
            [this, q](const Reply& r) {
                // Cleared first, or the flush calls below would return at once and the queue would
                // stand still.
                sending_ = false;
                // The server keeps a request id even when the call failed inside it, so a
                // duplicate may never have been done. The queued calls are merges (the better
                // of each field, lives forgotten), safe to make twice: it goes again under a
                // new key rather than being dropped.
                if (r.code == kDuplicateRequest && !queue_.empty() && queue_.front().key == q.key) {
                    // The new key is saved before the call goes out again, so a restart in between
                    // does not return to the one already refused.
                    queue_.front().key = newKey();
                    saveQueue();
                    add("queue sends again: " + q.function);
                    flush();
                    return;
                }
                // Taken, or refused for what it holds: done with, either way.
                const bool taken = r.ok || (r.status == 400 && r.code != kInvalidSession &&
                                            r.code != 100 && r.code != 0);
                // A 400 with code 142 counts as settled and the call is dropped, since sending it
                // again would change nothing. A timeout, a 500, an expired session or a 400 with
                // code 0 or 100 leaves it at the front for another try.
                if (!taken) {
                    add("queue waits: " + q.function);
                    // The timer belongs to this Core, so the host's destructor can cancel it.
                    // Since `sending_` is already false, a call queued in the meantime can set off
                    // the next attempt earlier.
                    engine::Director::getInstance()->getScheduler()->schedule(
                        [this](float) { flush(); }, this, kRetryKey, 0, 0, kRetryDelay, false);
                    return;
                }
                if (!r.ok)
                    engine::log("Online host: the server refused %s (%s); dropped",
                                q.function.c_str(), r.error.c_str());
                // Removed only after the server has answered. A crash before the save below sends
                // the call once more, under the same key.
                if (!queue_.empty() && queue_.front().key == q.key) queue_.erase(queue_.begin());
                saveQueue();
                add("queue sent: " + q.function);
                flush();
            },
            q.key);
    }

    // --- The sign-in form ---
    void showForm(KXOnlineHost* host, unsigned token) {
        // At most one form is up at a time.
        dismissForm();
        auto* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) {
            engine::log("Online host: no scene to show the sign-in form on; not signed in");
            replyStatus("onFacebookSignin", false, &KXHostCallbacks::onFacebookSignin, token);
            return;
        }
        // Runs for each press on the form, not just once: after a refused attempt the form stays
        // up and the player can try again with the same token.
        form_ = quill::OnlineSignInForm::create([this, host,
                                                 token](const quill::OnlineSignInForm::Entry& e) {
            if (e.cancelled) {
                dismissForm();
                add("form Cancel");
                replyStatus("onFacebookSignin", false, &KXHostCallbacks::onFacebookSignin, token);
                return;
            }
            add(e.create ? "form Make account" : "form Sign in");
            // From here the request is with the server, and its time limit runs.
            KXHostCallbacks::signInWaitsOnPlayer(0, token);
            host->signIn(e.name, e.password, e.create,
                         [this, token](bool ok, const std::string& message) {
                             if (!ok) {
                                 // The form may have been cancelled while the request was out. The
                                 // game has then had its answer, and there is nowhere to show the
                                 // message.
                                 if (form_) {
                                     form_->setMessage(message);
                                     // The form waits on the player again, so the game's time
                                     // limit is lifted once more.
                                     KXHostCallbacks::signInWaitsOnPlayer(1, token);
                                 }
                                 return;
                             }
                             // The form goes away now, but the game hears of the sign-in only
                             // after the progress has been loaded and merged.
                             dismissForm();
                             mergeAndAnswer(token);
                         });
        });
        // Above the busy indicator the game shows while it waits for the sign-in.
        scene->addChild(form_.get(), KXSandboxHost::kOverlayZ + 2);
        add("form shown");
        // The player types at their own pace: no time limit while the form waits on them.
        KXHostCallbacks::signInWaitsOnPlayer(1, token);
    }

    void dismissForm() {
        // `form_` is emptied before dismiss runs, so a call that comes back here meanwhile finds
        // nothing to dismiss.
        if (auto form = std::move(form_)) form->dismiss();
    }

    std::string url_;
    std::vector<std::string> calls_;
    // Oldest first; the front entry is the one that is sent.
    std::vector<Queued> queue_;
    double timeLimit_ = kTimeout;
    bool loaded_ = false;
    // True from the sending of the front call until its answer; queueCopy must not remove that
    // entry meanwhile.
    bool sending_ = false;
    // Set once by the host's destructor and never cleared.
    bool gone_ = false;
    engine::RefPtr<quill::OnlineSignInForm> form_;
};

KXOnlineHost::KXOnlineHost(std::string serverUrl, std::string sandboxFolder)
    : core_(engine::makeRef<Core>(std::move(serverUrl))),
      sandbox_(std::make_unique<KXSandboxHost>(std::move(sandboxFolder))) {
    engine::log("Online host: playing on %s", core_->url_.c_str());
    // Each store order is recorded on the server before the game credits it, so a second
    // device (or a report replayed) cannot credit it again. Signed out it cannot be recorded
    // and is credited as the sandbox would; unanswered, it waits for the store's next delivery.
    Core* core = core_.get();
    sandbox_->setOrderCheck([core](const std::string& productId, const std::string& orderId,
                                   std::function<void(bool)> answer) {
        if (settings()->getStringForKey(kSessionKey).empty()) return answer(true);
        // Drawn once and then kept in the settings, so a report of the same order repeated on this
        // device carries the same key.
        std::string device = settings()->getStringForKey(kDeviceKey);
        if (device.empty()) {
            device = newKey();
            settings()->setStringForKey(kDeviceKey, device);
        }
        core->add("creditOrder " + orderId);
        core->function("creditOrder",
                       Value::object({{"order", Value::string(orderId)},
                                      {"product", Value::string(productId)},
                                      {"key", Value::string(device)}}),
                       [core, answer](const Reply& r) {
                           // A failed call answers false, just like an order the server declines,
                           // so nothing is credited on a doubtful answer.
                           const bool credit = r.ok && r.data["credit"].boolean;
                           core->reply(std::string("creditOrder ") + (credit ? "1" : "0"));
                           answer(credit);
                       });
    });
}

KXOnlineHost::~KXOnlineHost() {
    // Set first, so that answers still to come stop in send. The timer has to be cancelled as
    // well: it holds a plain pointer to Core and does not keep it alive.
    core_->gone_ = true;
    core_->dismissForm();
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(core_.get());
}

const std::vector<std::string>& KXOnlineHost::getCalls() const {
    return core_->calls_;
}

KXSandboxHost& KXOnlineHost::getSandbox() {
    return *sandbox_;
}

void KXOnlineHost::setTimeLimit(double seconds) {
    // Applies to requests sent from now on; those under way keep the limit they started with.
    core_->timeLimit_ = seconds;
}

std::string KXOnlineHost::getUserName() const {
    // Signing out clears the session but leaves the name stored, so the session has to be checked
    // first.
    if (settings()->getStringForKey(kSessionKey).empty()) return {};
    return settings()->getStringForKey(kUserKey);
}

std::size_t KXOnlineHost::getQueuedCount() const {
    // The count includes a call under way, as it leaves the queue only when settled.
    core_->loadQueue();
    return core_->queue_.size();
}

void KXOnlineHost::signIn(const std::string& name, const std::string& password, bool create,
                          Done done) {
    Core* core = core_.get();
    // Used only for an existing account. Creating one returns a session token in the same answer,
    // so no login follows it.
    auto login = [core, name, password, done] {
        const Value body = Value::object(
            {{"username", Value::string(name)}, {"password", Value::string(password)}});
        core->send("POST", "/login", &body, [core, name, done](const Reply& r) {
            if (r.ok) core->signedIn(r.data, name);
            done(r.ok, r.ok ? "" : r.error);
        });
    };
    if (!create) {
        login();
        return;
    }
    const Value body =
        Value::object({{"username", Value::string(name)}, {"password", Value::string(password)}});
    core->send("POST", "/users", &body, [core, name, done](const Reply& r) {
        if (r.ok) core->signedIn(r.data, name);
        done(r.ok, r.ok ? "" : r.error);
    });
}

void KXOnlineHost::askFriend(const std::string& name, Done done) {
    core_->add("askFriend " + KXSandboxHost::quoted(name));
    core_->function("askFriend", Value::object({{"name", Value::string(name)}}),
                    [done](const Reply& r) { done(r.ok, r.error); });
}

void KXOnlineHost::getFriendRequests(
    std::function<void(bool, const std::vector<std::string>&, const std::vector<std::string>&)>
        done) {
    core_->add("getFriendRequests");
    // Asks the same server function as getFriendInvites, but gives the caller vectors instead of
    // answering through the game's callbacks.
    core_->function("friendRequests", Value::object({}), [done](const Reply& r) {
        done(r.ok, r.data["ids"].strings(), r.data["names"].strings());
    });
}

void KXOnlineHost::answerFriendRequests(const std::string& ids, bool accept, Done done) {
    core_->add(std::string(accept ? "acceptFriends " : "refuseFriends ") + ids);
    core_->function(
        accept ? "acceptFriends" : "refuseFriends", Value::object({{"ids", idsValue(ids)}}),
        [done](const Reply& r) { done(r.ok, r.error); }, newKey());
}

// --- Requests ---

void KXOnlineHost::facebookSignin(unsigned token) {
    core_->add("facebookSignin");
    if (settings()->getStringForKey(kSessionKey).empty()) {
        core_->showForm(this, token);
        return;
    }
    Core* core = core_.get();
    // A stored token may have expired, so the server is asked whose it is before the player counts
    // as signed in.
    core->send("GET", "/users/me", nullptr, [this, core, token](const Reply& r) {
        if (r.ok) {
            // Calls left from earlier start going out before the merge. If one is still under way
            // when the merged copy is queued, queueCopy leaves it in place.
            core->flush();
            core->mergeAndAnswer(token);
        } else if (r.code == kInvalidSession) {
            // Cleared before the form appears, because send would otherwise attach the expired
            // token to the login request.
            settings()->setStringForKey(kSessionKey, "");
            core->showForm(this, token);
        } else {
            // With no connection, say, the session is kept, and a later try needs no password.
            core->replyStatus("onFacebookSignin", false, &KXHostCallbacks::onFacebookSignin, token);
        }
    });
}

void KXOnlineHost::facebookSignout(unsigned token) {
    core_->add("facebookSignout");
    Core* core = core_.get();
    const Value empty = Value::object({});
    // The stored token must still be there at this point, as send uses it to tell the server which
    // session to end. Calls still queued stay and wait for the next sign-in.
    core->send("POST", "/logout", &empty, [core, token](const Reply&) {
        // Signed out here whatever the server said: the token is forgotten.
        settings()->setStringForKey(kSessionKey, "");
        core->replyStatus("onFacebookSignout", true, &KXHostCallbacks::onFacebookSignout, token);
    });
}

void KXOnlineHost::getUserFriends(unsigned token) {
    core_->add("getUserFriends");
    Core* core = core_.get();
    core->function("friends", Value::object({}), [core, token](const Reply& r) {
        core->replyList("onFriendListAchieved", r, &KXHostCallbacks::onFriendListAchieved, token);
    });
}

void KXOnlineHost::sendLifeRequest(const std::string& ids, unsigned token) {
    core_->add("sendLifeRequest " + ids);
    Core* core = core_.get();
    // The new key makes each tap a request of its own. This call is not queued: if it fails the
    // game is told, and nothing is sent again from here.
    core->function(
        "askLives", Value::object({{"ids", idsValue(ids)}}),
        [core, token](const Reply& r) {
            core->replyStatus("onRequestSent", r.ok, &KXHostCallbacks::onRequestSent, token);
        },
        newKey());
}

void KXOnlineHost::getLifeRequests(unsigned token) {
    core_->add("getLifeRequests");
    Core* core = core_.get();
    core->function("lifeRequests", Value::object({}), [core, token](const Reply& r) {
        core->replyList("onRequestListAchieved", r, &KXHostCallbacks::onRequestListAchieved, token);
    });
}

void KXOnlineHost::acceptLifeRequest(const std::string& ids, unsigned token) {
    core_->add("acceptLifeRequest " + ids);
    Core* core = core_.get();
    core->function(
        "acceptLives", Value::object({{"ids", idsValue(ids)}}),
        [core, token](const Reply& r) {
            core->replyStatus("onRequestAccepted", r.ok, &KXHostCallbacks::onRequestAccepted,
                              token);
        },
        newKey());
}

void KXOnlineHost::getAcceptedLives(unsigned token) {
    core_->add("getAcceptedLives");
    Core* core = core_.get();
    core->function("lives", Value::object({}), [core, token](const Reply& r) {
        core->replyList("onAcceptedLivesAchieved", r, &KXHostCallbacks::onAcceptedLivesAchieved,
                        token);
    });
}

void KXOnlineHost::userUsedLives(const std::string& ids, unsigned token) {
    core_->add("userUsedLives " + ids);
    Core* core = core_.get();
    // Using lives a second time before they are acknowledged succeeds: a retry is safe.
    core->function("useLives", Value::object({{"ids", idsValue(ids)}}),
                   [core, token](const Reply& r) {
                       core->replyStatus("onLivesUsed", r.ok, &KXHostCallbacks::onLivesUsed, token);
                   });
}

void KXOnlineHost::getStageResults(int stage, unsigned token) {
    core_->add("getStageResults " + std::to_string(stage));
    Core* core = core_.get();
    // The stage goes as a JSON number here, whereas levelResults gets its stage and level as
    // strings.
    core->function("stageResults", Value::object({{"stage", Value::num(stage)}}),
                   [core, token](const Reply& r) {
                       core->replyResult("onStageResultsAchieved", r,
                                         &KXHostCallbacks::onStageResultsAchieved, token);
                   });
}

void KXOnlineHost::getLevelResults(const std::string& stage, const std::string& level,
                                   unsigned token) {
    core_->add("getLevelResults " + stage + " " + level);
    Core* core = core_.get();
    core->function(
        "levelResults",
        Value::object({{"stage", Value::string(stage)}, {"level", Value::string(level)}}),
        [core, token](const Reply& r) {
            core->replyResult("onLevelResultsAchieved", r, &KXHostCallbacks::onLevelResultsAchieved,
                              token);
        });
}

void KXOnlineHost::inviteFriend(const std::string& name, unsigned token) {
    Core* core = core_.get();
    // askFriend writes the record line, so an invitation appears there as "askFriend".
    askFriend(name, [core, token](bool ok, const std::string&) {
        core->replyStatus("onFriendInvited", ok, &KXHostCallbacks::onFriendInvited, token);
    });
}

void KXOnlineHost::getFriendInvites(unsigned token) {
    Core* core = core_.get();
    core->add("getFriendInvites");
    core->function("friendRequests", Value::object({}), [core, token](const Reply& r) {
        const std::string ids = r.ok ? joined(r.data["ids"]) : "";
        const std::string names = r.ok ? joined(r.data["names"]) : "";
        // Unlike replyList, this passes on whether the call succeeded, so the game can tell an
        // empty list from a failed request.
        core->reply(std::string("onFriendInvitesAchieved ") + (r.ok ? "1 " : "0 ") +
                    KXSandboxHost::quoted(ids) + " " + KXSandboxHost::quoted(names));
        KXHostCallbacks::onFriendInvitesAchieved(r.ok ? 1 : 0, ids.c_str(), names.c_str(), token);
    });
}

void KXOnlineHost::answerFriendInvites(const std::string& ids, int accept, unsigned token) {
    Core* core = core_.get();
    answerFriendRequests(ids, accept != 0, [core, token](bool ok, const std::string&) {
        core->replyStatus("onFriendInvitesAnswered", ok, &KXHostCallbacks::onFriendInvitesAnswered,
                          token);
    });
}

void KXOnlineHost::purchaseProducts(const std::string& productId, unsigned token) {
    // The sandbox runs the purchase, and the order check set in the constructor brings it back to
    // the server before it is credited.
    sandbox_->purchaseProducts(productId, token);
}

// --- Calls without a reply ---

void KXOnlineHost::updateDataOnParse() {
    core_->add("updateDataOnParse");
    // Nothing is lost by not queueing here: the next sign-in merges the local progress and sends
    // the result.
    if (settings()->getStringForKey(kSessionKey).empty()) {
        core_->add("cloud kept: signed out");
        return;
    }
    core_->queueCopy(KXHostCallbacks::progressForCloud());
}

void KXOnlineHost::showProgress() {
    sandbox_->showProgress();
}

void KXOnlineHost::removePorgress() {
    sandbox_->removePorgress();
}

void KXOnlineHost::vibrateForTime(int seconds) {
    sandbox_->vibrateForTime(seconds);
}

void KXOnlineHost::showInterstitial() {
    sandbox_->showInterstitial();
}

void KXOnlineHost::loadProducts() {
    sandbox_->loadProducts();
}

void KXOnlineHost::acknowledgePurchase(const std::string& orderId) {
    sandbox_->acknowledgePurchase(orderId);
}

void KXOnlineHost::acknowledgeLives(const std::string& ids) {
    core_->add("acknowledgeLives " + ids);
    // An empty list would leave a call in the settings that does nothing.
    if (KXSocialAPIController::splitList(ids).empty()) return;
    // Goes through the durable queue, so it can be called while signed out or offline and is sent
    // after a later sign-in or retry.
    core_->enqueue("forgetLives", Value::object({{"ids", idsValue(ids)}}));
}
